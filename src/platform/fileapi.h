// Files and folders addressed by Windows path: the runtime functions the
// system calls, with their Windows results, and the platform's own file
// queries. (The kernel's and the shell's functions are the system's,
// wintypes.h.)
//
// Every function takes its path to the system through PlMapPath
// (winworld.h). A path that does not map behaves like a missing file or
// folder. Each operation that changes the disk passes a fault point
// (fault.h).
#ifndef QUILL_PLATFORM_FILEAPI_H_
#define QUILL_PLATFORM_FILEAPI_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/wintypes.h"

// Runtime. _access modes: 0 exists, 2 writable, 4 readable, 6 both; returns
// 0 when allowed, -1 otherwise. As on Windows, a folder passes every test
// when it exists, and a file fails only a write test, when it is read-only.
int PlAccess(const char* path, int mode);
// remove / rename as the runtime does: 0 on success, -1 (errno) on failure.
// PlRemove removes files only. PlRename replaces a file already at `to` in one
// step, so a finished temporary file can take the place of the old one.
int PlRemove(const char* path);
int PlRename(const char* from, const char* to);
// A second name `to` for the file at `from` (never through a link at
// `from`): 0, or -1 (errno) when the file system cannot give one.
int PlLink(const char* from, const char* to);
// n (at most 64) letters and digits nobody can guess, for names of the
// system's own temporary files. False when the system gives no randomness.
bool PlRandomName(std::size_t n, std::string* out);

// The drive/directory/file-name split of the runtime's _splitpath, on CP932
// text (a 0x5C second byte is not a separator). Each output may be null.
void PlSplitPath(const char* path, std::string* drive, std::string* dir,
                 std::string* fname, std::string* ext);

// The first component of a Windows path (a folder or the file name) that
// Windows keeps for a device in every folder: CON, PRN, AUX, NUL, COM1-COM9
// or LPT1-LPT9, in any case, with any extension and blanks before it
// ("nul.csv", "Com1.txt"). On Windows such a name opens the device, never a
// file. Empty when there is none.
std::string PlReservedDeviceName(std::string_view path);

// File status as the framework's status query reports it.
struct PlFileStatus {
  bool exists = false;
  bool isFolder = false;
  bool isFile = false;    // a regular file (not a folder, device or pipe)
  bool readOnly = false;  // a file this user may not write (see PlAccess)
  unsigned mode = 0;      // permission bits
  std::uint64_t size = 0;  // of a regular file
  bool mine = false;       // owned by the user the program runs as
};
// False when nothing is at the path (or it cannot be queried; errno set).
bool PlGetFileStatus(const char* path, PlFileStatus* status);
// The same with the reason: 0, ENOENT when nothing is there, ENAMETOOLONG
// when the file system cannot hold such a name, or another errno value.
int PlQueryFile(const char* path, PlFileStatus* status);

// fsync of the folder that holds `path` (a file path): makes a rename in it
// durable. False on failure (errno set).
bool PlSyncFolderOf(const char* path);

// Lists the names in a folder (CP932), without "." and "..". False when the
// folder cannot be read.
bool PlListFolder(const char* path, std::vector<std::string>* names);

#endif  // QUILL_PLATFORM_FILEAPI_H_
