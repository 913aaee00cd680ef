// Where the program stands in the Windows world: its home for the stand-in
// host, its own folder, the current folder, and how a Windows path reaches
// the operating system's calls.
//
// On Windows a Windows path is what the system takes, and these answer from
// the system itself (win32/world.cc). On Linux the Windows world is laid over
// the POSIX file system by the drive map (posix/drivemap.h): drive letters
// and "\\server\share" names are mapped to folders kept under QUILL_HOME
// (default ~/.quill), CP932 path bytes become UTF-8 file names, and the
// POSIX implementations of the Windows functions answer from that map.
#ifndef QUILL_PLATFORM_WINWORLD_H_
#define QUILL_PLATFORM_WINWORLD_H_

#include <string>

#include "platform/wintypes.h"

// Re-reads QUILL_HOME (and on Linux drives.ini, resetting the current folder
// to the default "C:\"). Tests call it after pointing QUILL_HOME at a
// temporary folder; production code never needs to (first use loads lazily).
void PlWorldReload();

// The stand-in host's home, without a trailing separator: QUILL_HOME when
// set; else on Linux ~/.quill, on Windows the folder "Quill" in the user's
// application data folder.
std::string PlQuillHome();

// The Windows folder under which the stand-in host whose home is `home`
// keeps its data and settings folders unless told otherwise: on Linux
// "C:\Quill", on the drive C the drive map lays out in the home; on Windows
// the home itself, the user's application data folder by default.
std::string PlHostFolderRoot(const std::string& home);

// The folder of the running program as the system names it (empty when it
// cannot be told).
std::string PlProgramFolder();

// The path the operating system's calls (platform/sys.h) take for a Windows
// path (absolute "C:\x", drive-relative "C:x", rooted "\x", relative "x", UNC
// "\\server\share\x"; "/" accepted as a separator). On Windows the path
// itself, once its bytes are known to be CP932. On Linux the POSIX path it
// names, relative forms resolved against the current folder and each
// existing component matched case-insensitively. False when the drive or
// share is not mapped, the letter has no volume behind it (noroot), or the
// bytes are not valid CP932; errno is then set (ENOENT or EILSEQ).
bool PlMapPath(const char* winPath, std::string* systemPath);

// The absolute Windows form of a path given on the command line (relative to
// the working directory). On Linux a POSIX path: the longest drive or share
// prefix that contains it, "Z:" for everything when the default map is in
// force. False when no mapping covers it or the name cannot be represented
// in CP932.
bool PlToWindowsPath(const std::string& path, std::string* winPath);

// Current folder (a Windows path with its drive, "C:\" by default). Get
// returns the length copied (without NUL), 0 when it does not fit in cap.
std::size_t PlGetCurrentFolder(char* buf, std::size_t cap);
// Set: the folder must exist; relative forms are resolved first. Returns 0 on
// success, -1 on failure (errno set), as the runtime's _chdir.
int PlSetCurrentFolder(const char* winPath);

#endif  // QUILL_PLATFORM_WINWORLD_H_
