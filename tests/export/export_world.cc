/*
 * Gives the export tests a fresh temporary home, a fixed date and an initialized host database,
 * and removes it all again afterwards. SetUp points QUILL_HOME and QUILL_TODAY at the new state
 * before the platform and host reload. TearDown clears armed faults and the host before deleting
 * the folder. The file helpers turn Windows-style paths into POSIX ones through PlMapPath, and the
 * text helpers split exported files into CRLF lines and comma fields. ImportLedger and
 * ReadDataFile read fixtures under QUILL_SOURCE_DIR, so that variable must be set.
 */
#include "export_world.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "hoststub/admin.h"
#include "platform/fault.h"
#include "platform/fileapi.h"
#include "platform/mbcs.h"
#include "platform/winworld.h"

void ExportWorld::SetUp() {
  // mkdtemp replaces the XXXXXX in place, so the pattern must be a writable array, and afterwards
  // it holds the created folder's path.
  char pattern[] = "/tmp/quill-export-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  home_ = pattern;
  setenv("QUILL_HOME", home_.c_str(), 1);
  setenv("QUILL_TODAY", "20210405", 1);
  // The reload comes after both setenv calls, so it sees the new home and date.
  PlWorldReload();
  HostReset();
  ClHostAdmin admin(home_);
  const StHostStatus s = admin.Init(true);
  ASSERT_TRUE(s.ok()) << s.message();
  PlFaultReset();
  HostFaultReset();
}

void ExportWorld::TearDown() {
  PlFaultReset();
  HostFaultReset();
  HostReset();
  std::filesystem::remove_all(home_);
}

std::string ExportWorld::Posix(const std::string& winPath) {
  std::string posix;
  // An unmapped path becomes an empty string; MakeFolder and WriteWinFile assert on it, and
  // ReadWinFile reports it as "<missing>".
  if (!PlMapPath(winPath.c_str(), &posix)) return "";
  return posix;
}

void ExportWorld::MakeFolder(const std::string& winPath) {
  std::string posix = Posix(winPath);
  ASSERT_FALSE(posix.empty()) << winPath;
  std::filesystem::create_directories(posix);
}

void ExportWorld::WriteWinFile(const std::string& winPath, const std::string& content) {
  std::string posix = Posix(winPath);
  ASSERT_FALSE(posix.empty()) << winPath;
  std::ofstream f(posix, std::ios::binary);
  f << content;
  ASSERT_TRUE(f.good());
}

std::string ExportWorld::ReadWinFile(const std::string& winPath) {
  std::string posix = Posix(winPath);
  std::ifstream f(posix, std::ios::binary);
  // An unmapped or unreadable file both yield the "<missing>" marker rather than an empty string,
  // so an existing empty file can still be told apart.
  if (posix.empty() || !f) return "<missing>";
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

std::vector<std::string> ExportWorld::ListFolder(const std::string& winPath) {
  std::vector<std::string> names;
  PlListFolder(winPath.c_str(), &names);
  return names;
}

void ExportWorld::ImportLedger(const std::string& fileName, int dataNo) {
  ClHostAdmin admin(home_);
  std::string path = std::string(getenv("QUILL_SOURCE_DIR")) + "/tests/export/data/" + fileName;
  StHostStatus s = admin.ImportFile(path);
  ASSERT_TRUE(s.ok()) << s.message();
  s = admin.Login("tester", dataNo);
  ASSERT_TRUE(s.ok()) << s.message();
  HostReset();
}

std::string ReadDataFile(const std::string& name) {
  std::string path = std::string(getenv("QUILL_SOURCE_DIR")) + "/tests/export/data/" + name;
  std::ifstream f(path, std::ios::binary);
  // The marker names the full path, so a failed comparison shows which fixture was absent.
  if (!f) return "<missing " + path + ">";
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

std::string Utf8(const std::string& cp932) {
  std::string out;
  // A failed conversion gives a marker instead of partial text.
  if (!PlCp932ToUtf8(cp932, &out)) return "<not CP932>";
  return out;
}

// Splits on every comma without quoting. For example, "a,,b" gives "a", "", "b", a trailing comma
// adds an empty last field, and an empty line gives one empty field. When no comma is left, substr
// with npos takes the rest of the line.
std::vector<std::string> SplitFields(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    std::size_t comma = line.find(',', start);
    fields.push_back(line.substr(start, comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return fields;
}

// Splits on CRLF only, so a bare LF stays inside its line. A final CRLF adds no empty line,
// because the loop stops once start reaches the size. For example, "a\r\n\r\nb" gives "a", "",
// "b", and empty text gives no lines.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}
