// The Windows functions that answer from the drive map (drive types, the
// Windows and temporary folders, the system version, the program's own
// path, the tick count) and the program's place in that world (winworld.h:
// its folder, the current folder as _getcwd and _chdir keep it).
#include <errno.h>

#include <cstring>

#include "platform/posix/drivemap.h"
#include "platform/posix/posixpath.h"
#include "platform/sys.h"
#include "platform/posix/winpath.h"
#include "platform/winworld.h"

namespace {

// Copies s with its terminating null only when it fits in cap bytes. Otherwise it leaves an empty
// string in buf when there is room for one and returns false, so that callers can return 0 or the
// size they need.
bool CopyOut(const std::string& s, char* buf, std::size_t cap) {
  if (buf == nullptr || s.size() + 1 > cap) {
    if (buf != nullptr && cap > 0) buf[0] = '\0';
    return false;
  }
  std::memcpy(buf, s.data(), s.size() + 1);
  return true;
}

}  // namespace

// The millisecond count is cut to the width of DWORD, so it wraps around as the tick count does on
// Windows.
DWORD GetTickCount() { return static_cast<DWORD>(plsys::MonotonicMs()); }

std::string PlHostFolderRoot(const std::string&) { return "C:\\Quill"; }

std::string PlProgramFolder() {
  const std::string exe = PlExecutablePath();
  // The folder of the executable's POSIX path: "/usr/bin/quill" gives "/usr/bin", "/quill" gives
  // "/", and a name with no slash gives an empty string.
  const std::size_t slash = exe.rfind('/');
  if (slash == std::string::npos) return std::string();
  return slash == 0 ? std::string("/") : exe.substr(0, slash);
}

UINT GetDriveTypeA(const char* rootPath) {
  const PlWorld& w = PlLoadedWorld();
  if (rootPath == nullptr) {
    // With no root given, the current folder's drive answers; a current share is always remote.
    if (w.current.share >= 0) return DRIVE_REMOTE;
    const PlDrive& d = w.drives[w.current.drive];
    return d.present ? d.type : DRIVE_UNKNOWN;
  }
  // Accepts "C", "C:" or "C:\..."; only the letter is used.
  if (PlIsDriveLetter(rootPath[0]) && (rootPath[1] == ':' || rootPath[1] == '\0')) {
    const PlDrive& d = w.drives[PlDriveIndex(rootPath[0])];
    return d.present ? d.type : DRIVE_UNKNOWN;
  }
  if (PlIsPathSep(rootPath[0]) && PlIsPathSep(rootPath[1])) {
    PlWinPath p;
    // A share root is remote when the drive map knows the share, and has no root otherwise.
    return PlResolveWinPath(rootPath, &p) == 0 ? DRIVE_REMOTE : DRIVE_NO_ROOT_DIR;
  }
  return DRIVE_NO_ROOT_DIR;
}

std::size_t PlGetCurrentFolder(char* buf, std::size_t cap) {
  const std::string s = PlFormatWinPath(PlLoadedWorld().current);
  // Returns the length without the null, or 0 when buf is null or too small.
  return CopyOut(s, buf, cap) ? s.size() : 0;
}

int PlSetCurrentFolder(const char* winPath) {
  PlWinPath p;
  std::string posix;
  int err = PlResolveWinPath(winPath, &p);
  if (err == 0) err = PlMapResolved(p, &posix);
  if (err == 0) {
    plsys::Status st;
    // Links are followed here, so a link to a folder can become the current folder.
    err = plsys::Stat(posix.c_str(), true, &st);
    if (err == 0 && !st.isFolder)
      err = ENOTDIR;
  }
  if (err != 0) {
    errno = err;
    return -1;
  }
  // The current folder changes only after every check has passed; a failed call leaves it as it
  // was.
  PlLoadedWorld().current = std::move(p);
  return 0;
}

UINT GetWindowsDirectoryA(char* buf, UINT size) {
  char windows[] = "C:\\windows";
  // Only the drive letter comes from the world; the rest of the path is fixed.
  windows[0] = PlLoadedWorld().windowsDrive;
  return CopyOut(windows, buf, size) ? sizeof windows - 1 : 0;
}

DWORD GetTempPathA(DWORD size, char* buf) {
  char temp[] = "C:\\windows\\Temp\\";
  temp[0] = PlLoadedWorld().windowsDrive;
  // A buffer that is too small gets the size needed including the null, as on Windows; success
  // returns the length without it.
  if (!CopyOut(temp, buf, size)) return sizeof temp;
  return sizeof temp - 1;
}

BOOL GetVersionExA(OSVERSIONINFOA* info) {
  // The caller must set dwOSVersionInfoSize to exactly this structure's size.
  if (info == nullptr || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA)) {
    errno = EINVAL;
    return FALSE;
  }
  info->dwMajorVersion = 10;
  info->dwMinorVersion = 0;
  info->dwBuildNumber = 19045;
  info->dwPlatformId = VER_PLATFORM_WIN32_NT;
  std::memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
  return TRUE;
}

DWORD GetModuleFileNameA(void* /*module*/, char* buf, DWORD size) {
  std::string win;
  const std::string exe = PlExecutablePath();
  // Returns 0 with nothing written when the path is unknown, has no Windows form, or buf is null
  // or of size zero.
  if (exe.empty() || !PlToWindowsPath(exe, &win) || buf == nullptr || size == 0) return 0;
  if (win.size() + 1 > size) {
    // Cut to the buffer, as Windows does, and report the buffer's size.
    std::memcpy(buf, win.data(), size - 1);
    buf[size - 1] = '\0';
    errno = ENAMETOOLONG;
    return size;
  }
  std::memcpy(buf, win.data(), win.size() + 1);
  return static_cast<DWORD>(win.size());
}
