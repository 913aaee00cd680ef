// Windows paths resolved against the drive map, for the platform layer's own
// files (winworld.cc implements them).
//
// A resolved path names its drive or share and the CP932 components below
// its root, with "." and ".." already applied. Resolution and mapping are
// separate steps so that a caller can keep the Windows form (the current
// folder) and still reach the disk.
#ifndef QUILL_PLATFORM_WINWORLD_INTERNAL_H_
#define QUILL_PLATFORM_WINWORLD_INTERNAL_H_

#include <string>
#include <string_view>
#include <vector>

struct PlWinPath {
  int drive = -1;  // 0 for A ... 25 for Z; -1 for a share
  int share = -1;  // index of the share in the drive map; -1 for a drive
  std::vector<std::string> parts;
};

// Appends the components of CP932 text split at "\" and "/" (never at the
// second byte of a double-byte character), applying "." and "..".
void PlSplitComponents(std::string_view text, std::vector<std::string>* parts);

// Resolves any form of Windows path against the current folder. 0, or
// ENOENT (empty path, unknown share) or EILSEQ (not CP932).
int PlResolveWinPath(const char* winPath, PlWinPath* out);

// "C:\a\b", "\\server\share\a"; a bare root keeps its trailing backslash.
std::string PlFormatWinPath(const PlWinPath& path);

// The POSIX path of a resolved path, matching existing components ignoring
// case. 0, or ENOENT (letter not mapped or without a volume) or EILSEQ.
int PlMapResolved(const PlWinPath& path, std::string* posix);

#endif  // QUILL_PLATFORM_WINWORLD_INTERNAL_H_
