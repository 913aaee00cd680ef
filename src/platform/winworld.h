// The Windows world on POSIX: drive letters, network shares, Windows paths.
//
// The system speaks Windows paths in CP932 ("C:\folder\file.csv",
// "\\server\share\x"). They are mapped onto the POSIX file system through a
// drive map kept under QUILL_HOME (default ~/.quill):
//
//   $QUILL_HOME/drives.ini   [Drives]  C=fixed,/some/dir   (types: fixed,
//                                      removable, remote, cdrom, ramdisk,
//                                      noroot)
//                            [Shares]  \\server\share=/some/dir
//                            [System]  WindowsDrive=D (default C)
//   defaults:                C = fixed, $QUILL_HOME/drive_c;  Z = fixed, /
//
// A drives.ini changes the defaults letter by letter: a letter it lists
// replaces its default, "Z=none" removes one, unlisted letters keep their
// defaults. A share matches only when written exactly "\\server\share"
// (ignoring case). The Windows drive's folder is made on first use only when
// it lies in an existing QUILL_HOME.
// Drive letters and path components match case-insensitively; path bytes are
// CP932 and become UTF-8 file names on disk. First use of a QUILL_HOME lays
// out the Windows drive (windows\, a temporary folder, and the entry
// Program Files\Windows NT\Accessories\Wordpad.exe pointing at the installed
// log viewer).
//
// Behind this header: drivemap.cc loads the map, winpath.cc resolves
// Windows paths to POSIX ones, posixtowin.cc maps back, and winshims.cc
// holds the Win32-style functions.
#ifndef QUILL_PLATFORM_WINWORLD_H_
#define QUILL_PLATFORM_WINWORLD_H_

#include <string>

#include "platform/wintypes.h"

// Re-reads QUILL_HOME and drives.ini and resets the current folder to the
// default ("C:\"). Tests call it after pointing QUILL_HOME at a temporary
// folder; production code never needs to (first use loads lazily).
void PlWorldReload();

// $QUILL_HOME as a POSIX path, without a trailing slash.
std::string PlQuillHome();

// The POSIX folder of the running program (empty when it cannot be told).
std::string PlProgramFolder();

// Maps a Windows path (absolute "C:\x", drive-relative "C:x", rooted "\x",
// relative "x", UNC "\\server\share\x"; "/" accepted as a separator) to the
// POSIX path it names, resolving relative forms against the current folder
// and each existing component case-insensitively. False when the drive or
// share is not mapped, the letter has no volume behind it (noroot), or the
// bytes are not valid CP932; errno is then set (ENOENT or EILSEQ).
bool PlMapPath(const char* winPath, std::string* posixPath);

// The Windows form of a POSIX path (absolute or relative to the working
// directory): the longest drive or share prefix that contains it, "Z:" for
// everything when the default map is in force. False when no mapping covers
// it or the name cannot be represented in CP932.
bool PlToWindowsPath(const std::string& posixPath, std::string* winPath);

// Drive type of a root such as "C:\" (only the letter counts): DRIVE_* of
// wintypes.h; DRIVE_UNKNOWN for a letter that is not mapped.
UINT GetDriveTypeA(const char* rootPath);

// Current folder (a Windows path with its drive, "C:\" by default). Get
// returns the length copied (without NUL), 0 when it does not fit in cap.
std::size_t PlGetCurrentFolder(char* buf, std::size_t cap);
// Set: the folder must exist; relative forms are resolved first. Returns 0 on
// success, -1 on failure (errno set), as the runtime's _chdir.
int PlSetCurrentFolder(const char* winPath);

// "C:\windows" (size-limited copy; returns the length, 0 when it does not fit).
UINT GetWindowsDirectoryA(char* buf, UINT size);
// The temporary folder, with a trailing backslash ("C:\windows\Temp\" or as
// laid out); returns its length, or the needed size when it does not fit.
DWORD GetTempPathA(DWORD size, char* buf);

struct OSVERSIONINFOA {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  char szCSDVersion[128];
};
// Reports the NT family (dwPlatformId 2). FALSE when the size field is wrong.
BOOL GetVersionExA(OSVERSIONINFOA* info);

// Windows path of the running program ("C:\...\QuillTalExport" or "Z:\..."),
// as the framework records the module path. Returns the length copied.
DWORD GetModuleFileNameA(void* module, char* buf, DWORD size);

#endif  // QUILL_PLATFORM_WINWORLD_H_
