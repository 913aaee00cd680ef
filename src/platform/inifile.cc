/*
 * Parses INI text held in memory. ForEachLine walks the text line by line and hands each line of
 * the first section whose name matches, ignoring case, to a visitor. SplitEntry cuts such a line
 * at its first '=', then trims the two sides and unquotes the value. PlIniSection collects every
 * pair of the section, and PlIniFind stops at the first matching key. PlReadWholeFile loads the
 * size-bounded regular file that the other two parse; their views point into that text, so the
 * text must outlive them.
 */
#include "platform/inifile.h"


#include "platform/mbcs.h"
#include "platform/sys.h"

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  // A trailing '\r' is dropped only at the end, so lines of a CRLF file match like LF ones.
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// Visits the lines of the first section named `section`; stops early when the
// visitor returns false. False when the section is missing.
template <typename Visit>
bool ForEachLine(std::string_view text, std::string_view section, Visit visit) {
  section = Trim(section);
  bool inSection = false;
  bool found = false;
  while (!text.empty()) {
    const std::size_t lf = text.find('\n');
    std::string_view line = Trim(text.substr(0, lf));
    // A last line with no '\n' consumes the rest of the text, which ends the loop.
    text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
    if (!line.empty() && line.front() == '[') {
      // Any header after the matched section ends the walk, so a later section of the same name is
      // never read.
      if (inSection) return true;  // the section has ended
      const std::size_t close = line.find(']');
      // The name runs to the first ']', or to the line's end when there is none: "[Drives" still
      // names "Drives".
      std::string_view name =
          Trim(line.substr(1, close == std::string_view::npos ? line.size() - 1 : close - 1));
      inSection = PlEqualNoCase(name, section);
      found = found || inSection;
      continue;
    }
    // Lines before the first matching header, and those of other sections, never reach the
    // visitor.
    if (inSection && !visit(line)) return true;
  }
  return found;
}

bool SplitEntry(std::string_view line, std::string_view* key, std::string_view* value) {
  const std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) return false;
  *key = Trim(line.substr(0, eq));
  std::string_view v = Trim(line.substr(eq + 1));
  // Quotes go only as a matching pair of at least two characters: "\"x\"" gives x, while a lone
  // "\"" stays as it is.
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
  *value = v;
  return true;
}

}  // namespace

bool PlIniSection(std::string_view text, std::string_view section, PlIniEntries* entries) {
  entries->clear();
  return ForEachLine(text, section, [&](std::string_view line) {
    std::string_view k, v;
    if (SplitEntry(line, &k, &v)) entries->emplace_back(k, v);
    return true;
  });
}

bool PlIniFind(std::string_view text, std::string_view section, std::string_view key,
               std::string_view* value) {
  key = Trim(key);
  bool found = false;
  ForEachLine(text, section, [&](std::string_view line) {
    std::string_view k, v;
    if (SplitEntry(line, &k, &v) && PlEqualNoCase(k, key)) {
      *value = v;
      found = true;
      // Returning false stops ForEachLine, so the first line of a key wins over later duplicates.
      return false;
    }
    return true;
  });
  return found;
}

bool PlReadWholeFile(const std::string& posixPath, std::string* out) {
  // Settings files are small: a regular file up to this size is read; a
  // pipe, a device (a link to one) or anything larger is not, and never
  // waited on.
  constexpr std::size_t kMaxBytes = 16 * 1024 * 1024;
  out->clear();
  int fd;
  if (plsys::Open(posixPath.c_str(), plsys::kOpenRead | plsys::kOpenNoWait, 0, &fd) != 0) return false;
  plsys::Status st;
  // The checks run on the descriptor already opened, so they describe the very file that will be
  // read.
  if (plsys::StatOpen(fd, &st) != 0 || !st.isFile || st.size > kMaxBytes) {
    plsys::Close(fd);
    return false;
  }
  char chunk[16384];
  for (;;) {
    std::size_t got;
    // The size is checked again per chunk because the file may grow after the stat.
    if (plsys::Read(fd, chunk, sizeof chunk, &got) != 0 || out->size() + got > kMaxBytes) {
      plsys::Close(fd);
      out->clear();
      return false;
    }
    if (got == 0) break;
    out->append(chunk, got);
  }
  // A failed close returns false even though *out already holds the whole text.
  return plsys::Close(fd) == 0;
}
