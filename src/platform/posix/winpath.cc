/*
 * Turns Windows path text into a resolved drive or share plus a list of components, formats that
 * back into Windows text, and maps it onto the POSIX folder the drive map gives each drive and
 * share. PlResolveWinPath reads the loaded world's current folder and shares, and splits the text
 * with PlSplitShareName and PlSplitComponents. PlMapResolved then walks the components down from
 * the root on disk, matching names ignoring case for as long as every earlier component exists.
 * PlMapPath runs the two in order and reports failure through errno.
 */
#include "platform/posix/winpath.h"

#include <errno.h>

#include "platform/posix/drivemap.h"
#include "platform/mbcs.h"
#include "platform/posix/posixpath.h"
#include "platform/sys.h"
#include "platform/winworld.h"

namespace {

// Null when the share index is past the map's shares, or when the drive is outside 0..25 or not
// present. A share index, when set, wins over the drive.
const std::string* RootOf(const PlWorld& w, const PlWinPath& p) {
  if (p.share >= 0) {
    if (static_cast<std::size_t>(p.share) >= w.shares.size()) return nullptr;
    return &w.shares[p.share].root;
  }
  if (p.drive < 0 || p.drive >= 26 || !w.drives[p.drive].present) return nullptr;
  return &w.drives[p.drive].root;
}

// Finds `name` (UTF-8) in `dir` ignoring case; the smallest match wins when
// several names differ only in case.
bool FindNoCase(const std::string& dir, const std::string& name, std::string* found) {
  std::vector<std::string> names;
  if (plsys::ListFolder(dir.c_str(), &names) != 0) return false;
  bool any = false;
  for (const std::string& n : names) {
    // The first match is taken without comparison and later ones only when they sort before it, so
    // with "Readme" and "README" both listed the byte-wise smaller "README" wins whatever the
    // listing order.
    if (PlSameNameNoCase(n, name) && (!any || n < *found)) {
      *found = n;
      any = true;
    }
  }
  return any;
}

}  // namespace

void PlSplitComponents(std::string_view text, std::vector<std::string>* parts) {
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    const std::size_t start = i;
    while (i < n && !PlIsPathSep(text[i])) i += PlCharLen(text.data(), i, n);
    std::string_view part = text.substr(start, i - start);
    // Runs of separators, as in "a\\b", give empty parts; the check below drops them.
    if (i < n) ++i;  // the separator
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // ".." above the root is ignored rather than failing, so "..\..\a" gives just "a".
      if (!parts->empty()) parts->pop_back();
      continue;
    }
    parts->emplace_back(part);
  }
}

bool PlSplitShareName(std::string_view text, std::string* server, std::string* share,
                      std::string_view* rest) {
  const std::size_t n = text.size();
  // text[2] must start the server name, so three leading separators are rejected; a text shorter
  // than three bytes cannot hold a share name.
  if (n < 3 || !PlIsPathSep(text[0]) || !PlIsPathSep(text[1]) || PlIsPathSep(text[2])) return false;
  std::size_t i = 2;
  while (i < n && !PlIsPathSep(text[i])) i += PlCharLen(text.data(), i, n);
  // No separator after the server name: "\\srv" alone names no share.
  if (i >= n) return false;
  server->assign(text.substr(2, i - 2));
  const std::size_t start = ++i;
  while (i < n && !PlIsPathSep(text[i])) i += PlCharLen(text.data(), i, n);
  if (i == start) return false;
  share->assign(text.substr(start, i - start));
  *rest = text.substr(i);
  return true;
}

int PlResolveWinPath(const char* winPath, PlWinPath* out) {
  *out = PlWinPath();
  if (winPath == nullptr || *winPath == '\0') return ENOENT;
  std::string_view s = winPath;
  // Non-ASCII text is converted only to check that it is valid CP932; the components stay in
  // CP932.
  if (!PlIsAscii(s)) {
    std::string utf8;
    if (!PlCp932ToUtf8(s, &utf8)) return EILSEQ;
  }
  const PlWorld& w = PlLoadedWorld();
  if (s.size() >= 2 && PlIsPathSep(s[0]) && PlIsPathSep(s[1])) {
    std::string server, share;
    std::string_view rest;
    if (!PlSplitShareName(s, &server, &share, &rest)) return ENOENT;
    for (std::size_t i = 0; i < w.shares.size(); ++i) {
      if (PlEqualNoCase(w.shares[i].server, server) && PlEqualNoCase(w.shares[i].share, share)) {
        out->share = static_cast<int>(i);
        PlSplitComponents(rest, &out->parts);
        return 0;
      }
    }
    return ENOENT;
  }
  std::string_view rest = s;
  if (s.size() >= 2 && PlIsDriveLetter(s[0]) && s[1] == ':') {
    out->drive = PlDriveIndex(s[0]);
    rest.remove_prefix(2);
    // "C:x" continues from the current folder when C is the current drive,
    // from the drive's root otherwise.
    if ((rest.empty() || !PlIsPathSep(rest[0])) && w.current.share < 0 && w.current.drive == out->drive)
      out->parts = w.current.parts;
  } else {
    out->drive = w.current.drive;
    out->share = w.current.share;
    // A path beginning with a separator starts at the root of the current drive or share; any
    // other path continues from the current folder. s is non-empty here because the empty path
    // returned earlier.
    if (!PlIsPathSep(s[0])) out->parts = w.current.parts;
  }
  PlSplitComponents(rest, &out->parts);
  return 0;
}

std::string PlFormatWinPath(const PlWinPath& p) {
  std::string r;
  const PlWorld& w = PlLoadedWorld();
  if (p.share >= 0 && static_cast<std::size_t>(p.share) < w.shares.size()) {
    r = "\\\\" + w.shares[p.share].server + "\\" + w.shares[p.share].share;
  } else {
    // A drive outside 0..25 formats as C (index 2).
    r += static_cast<char>('A' + (p.drive >= 0 && p.drive < 26 ? p.drive : 2));
    r += ':';
  }
  // A bare root keeps its backslash, as in "C:\" or "\\srv\share\".
  if (p.parts.empty()) return r + "\\";
  for (const std::string& part : p.parts) {
    r += '\\';
    r += part;
  }
  return r;
}

int PlMapResolved(const PlWinPath& p, std::string* posix) {
  const PlWorld& w = PlLoadedWorld();
  const std::string* root = RootOf(w, p);
  if (root == nullptr || root->empty()) return ENOENT;
  std::string cur = *root;
  // Once one component is missing, none below it can exist, so the rest are joined as given
  // without listing folders.
  bool existing = true;  // every component so far exists on disk
  std::string utf8, found;
  for (const std::string& part : p.parts) {
    if (!PlCp932ToUtf8(part, &utf8)) return EILSEQ;
    std::string next = PlJoinPosix(cur, utf8);
    if (existing) {
      plsys::Status st;
      // Links are not followed, so a dangling link still counts as an existing name and is not
      // searched for by case.
      if (plsys::Stat(next.c_str(), false, &st) != 0) {
        if (FindNoCase(cur, utf8, &found))
          next = PlJoinPosix(cur, found);
        else
          existing = false;
      }
    }
    cur = std::move(next);
  }
  *posix = std::move(cur);
  return 0;
}

bool PlMapPath(const char* winPath, std::string* posixPath) {
  PlWinPath p;
  int err = PlResolveWinPath(winPath, &p);
  // Mapping runs only when resolution succeeded; either error ends up in errno.
  if (err == 0) err = PlMapResolved(p, posixPath);
  if (err != 0) {
    errno = err;
    return false;
  }
  return true;
}
