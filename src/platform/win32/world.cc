// The program's place in the Windows world, on Windows: the system's own
// folders and paths, with nothing to translate.
#include "platform/winworld.h"

#include <errno.h>
#include <shlobj.h>

#include <cstring>
#include <string>

#include "platform/mbcs.h"
#include "platform/sys.h"

namespace {

std::string FolderOf(const std::string& path) {
  const std::size_t sep = PlFindLastChar(path, '\\');
  return sep == std::string::npos ? std::string() : path.substr(0, sep);
}

// CP932 text: every lead byte followed by a second byte, and none of the
// single bytes that are no character (0x80, 0xA0, 0xFD-0xFF).
bool ValidCp932(const char* s) {
  const std::size_t n = std::strlen(s);
  for (std::size_t i = 0; i < n;) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const std::size_t len = PlCharLen(s, i, n);
    if (PlIsLeadByte(c) ? len != 2 : (c == 0x80 || c == 0xA0 || c >= 0xFD)) return false;
    i += len;
  }
  return true;
}

}  // namespace

void PlWorldReload() {}  // nothing is kept: every answer comes from the system

std::string PlQuillHome() {
  std::string home;
  if (const char* v = plsys::Env("QUILL_HOME"); v != nullptr && *v != '\0') {
    home = v;
  } else {
    char appData[MAX_PATH];
    if (::SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appData) == S_OK)
      home = std::string(appData) + "\\Quill";
  }
  while (home.size() > 3 && (home.back() == '\\' || home.back() == '/')) home.pop_back();
  return home;
}

std::string PlHostFolderRoot(const std::string& home) {
  std::string root = home;
  for (char& c : root)
    if (c == '/') c = '\\';
  return root;
}

std::string PlProgramFolder() {
  std::string exe;
  return plsys::ProgramPath(&exe) == 0 ? FolderOf(exe) : std::string();
}

bool PlMapPath(const char* winPath, std::string* systemPath) {
  if (winPath == nullptr || *winPath == '\0') {
    errno = ENOENT;
    return false;
  }
  if (!ValidCp932(winPath)) {
    errno = EILSEQ;
    return false;
  }
  systemPath->assign(winPath);
  return true;
}

bool PlToWindowsPath(const std::string& path, std::string* winPath) {
  char buf[plsys::kPathMax];
  const DWORD n = ::GetFullPathNameA(path.c_str(), sizeof buf, buf, nullptr);
  if (n == 0 || n >= sizeof buf) return false;
  winPath->assign(buf, n);
  return true;
}

std::size_t PlGetCurrentFolder(char* buf, std::size_t cap) {
  std::string cur;
  if (plsys::CurrentFolder(&cur) != 0 || buf == nullptr || cur.size() + 1 > cap) {
    if (buf != nullptr && cap > 0) buf[0] = '\0';
    return 0;
  }
  std::memcpy(buf, cur.c_str(), cur.size() + 1);
  return cur.size();
}

int PlSetCurrentFolder(const char* winPath) {
  plsys::Status st;
  int err = winPath == nullptr || *winPath == '\0' ? ENOENT : plsys::Stat(winPath, true, &st);
  if (err == 0 && !st.isFolder) err = ENOTDIR;
  if (err == 0 && !::SetCurrentDirectoryA(winPath)) err = ENOENT;
  if (err == 0) return 0;
  errno = err;
  return -1;
}
