// The Windows side of TempWorld. There is no drive map: the world is a folder
// under the user's temporary folder, addressed by its Windows path, and a
// Windows path is what the system takes.
//
// Tests also name places on drive C by their literal paths ("C:\out\a.csv").
// Under Wine, drive C is the throw-away prefix's the tests run in: the world
// notes what the top of drive C holds when it is made and removes whatever
// appeared there when it goes, so each test starts from the same drive. The
// tests take turns on the drive (the build gives them one resource lock). On
// a Windows of its own the drive is left alone.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <random>
#include <set>
#include <string>

#include "hoststub/admin.h"
#include "platform/fault.h"
#include "platform/fileapi.h"
#include "platform/winworld.h"
#include "support/env.h"
#include "support/temp_world.h"

namespace {

bool UnderWine() {
  const HMODULE ntdll = ::GetModuleHandleA("ntdll.dll");
  return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

std::string Backslashed(std::string path) {
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

std::set<std::string> NamesIn(const std::string& folder) {
  std::set<std::string> names;
  WIN32_FIND_DATAA found;
  const HANDLE h = ::FindFirstFileA((folder + "\\*").c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) return names;
  do {
    const std::string name = found.cFileName;
    if (name != "." && name != "..") names.insert(name);
  } while (::FindNextFileA(h, &found));
  ::FindClose(h);
  return names;
}

// Removes a file or a folder with everything in it, read-only ones too.
void RemoveTree(const std::string& path) {
  const DWORD attrs = ::GetFileAttributesA(path.c_str());
  if (attrs == INVALID_FILE_ATTRIBUTES) return;
  if (attrs & FILE_ATTRIBUTE_READONLY)
    ::SetFileAttributesA(path.c_str(), attrs & ~FILE_ATTRIBUTE_READONLY);
  if ((attrs & FILE_ATTRIBUTE_DIRECTORY) && !(attrs & FILE_ATTRIBUTE_REPARSE_POINT)) {
    for (const std::string& name : NamesIn(path)) RemoveTree(path + "\\" + name);
    ::RemoveDirectoryA(path.c_str());
  } else if (attrs & FILE_ATTRIBUTE_DIRECTORY) {
    ::RemoveDirectoryA(path.c_str());
  } else {
    ::DeleteFileA(path.c_str());
  }
}

const char kDriveC[] = "C:";
// What a Wine prefix holds at the top of drive C of its own.
const char* const kWineDriveC[] = {"Program Files", "Program Files (x86)", "ProgramData", "users",
                                   "windows"};

// What the top of drive C held when the first world of the process was made
// (null on a Windows of its own, whose drive C is not the tests').
std::set<std::string>* g_driveC = nullptr;

void ClearDriveC() {
  if (g_driveC == nullptr) return;
  for (const std::string& name : NamesIn(kDriveC)) {
    if (g_driveC->count(name) == 0) RemoveTree(std::string(kDriveC) + "\\" + name);
  }
}

}  // namespace

TempWorld::TempWorld(const std::string& tag, const char* today, const std::string& base) {
  // A POSIX base (the Linux default, /tmp) means the system's temporary folder.
  std::string folder = base;
  if (folder.empty() || folder[0] == '/') {
    char temp[MAX_PATH + 1];
    const DWORD n = ::GetTempPathA(sizeof temp, temp);
    if (n == 0 || n >= sizeof temp) return;
    folder.assign(temp, n);
  }
  while (!folder.empty() && folder.back() == '\\') folder.pop_back();
  if (g_driveC == nullptr && UnderWine()) {
    // In a prefix made for the tests (the build's ctest says so), what a
    // test that was stopped left behind goes too.
    const char* scratch = std::getenv("QUILL_TEST_SCRATCH_PREFIX");
    g_driveC = scratch != nullptr && *scratch == '1'
                   ? new std::set<std::string>(std::begin(kWineDriveC), std::end(kWineDriveC))
                   : new std::set<std::string>(NamesIn(kDriveC));
    ClearDriveC();
  }

  std::random_device random;
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < 100 && home_.empty(); ++attempt) {
    std::string name = folder + "\\quill-" + tag + "-";
    for (int i = 0; i < 6; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
    if (::CreateDirectoryA(name.c_str(), nullptr)) home_ = name;
  }
  if (home_.empty()) return;
  SetTestEnv("QUILL_HOME", home_.c_str());
  UnsetTestEnv("QUILL_LOGVIEW");
  if (today != nullptr) {
    SetTestEnv("QUILL_TODAY", today);
  } else {
    UnsetTestEnv("QUILL_TODAY");
  }
  PlFaultReset();
  HostFaultReset();
  PlWorldReload();
  HostReset();
}

TempWorld::~TempWorld() {
  PlFaultReset();
  HostFaultReset();
  HostReset();
  if (home_.empty()) return;
  RemoveTree(home_);
  ClearDriveC();
}

void TempWorld::SetDrives(const std::string&) const {
  std::fprintf(stderr, "TempWorld::SetDrives: Windows has no drive map\n");
}

// The home's drive C is the system's own drive C here (the tests' scratch
// prefix): "drive_c/x" is C:\x, as "C:\x" reaches it.
std::string TempWorld::HomePath(const std::string& rel) const {
  if (rel == "drive_c") return "C:\\";
  if (rel.rfind("drive_c/", 0) == 0) return "C:\\" + Backslashed(rel.substr(8));
  return home_ + "\\" + Backslashed(rel);
}

std::string TempWorld::PosixOfWin(const std::string& winPath) const {
  std::string path;
  if (!PlMapPath(winPath.c_str(), &path)) return "";
  return path;
}

bool WorldHasDriveMap() { return false; }

std::string SourcePath(const std::string& rel) {
  const char* root = std::getenv("QUILL_SOURCE_DIR");
  std::string path = root != nullptr ? root : QUILL_BUILT_FROM;
  // The tree as the build saw it, a POSIX path under Wine: drive Z is the
  // whole file system there.
  if (!path.empty() && path[0] == '/') path = "Z:" + path;
  return Backslashed(path + "/" + rel);
}

std::string BuildPath(const std::string& rel) {
  char self[MAX_PATH + 1];
  const DWORD n = ::GetModuleFileNameA(nullptr, self, sizeof self);
  std::string path(self, n < sizeof self ? n : 0);
  for (int up = 0; up < 2; ++up) {
    const std::size_t sep = path.find_last_of('\\');
    path = sep == std::string::npos ? std::string() : path.substr(0, sep);
  }
  return path + "\\" + Backslashed(rel);
}

// The names as a user sees them: the hidden lock file a folder keeps for the
// next run into it (the Windows folder lock) is no file of the export's.
std::vector<std::string> TempWorld::ListWinFolder(const std::string& winPath) const {
  std::vector<std::string> names;
  PlListFolder(winPath.c_str(), &names);
  std::erase(names, std::string(".quill-lock"));
  return names;
}
