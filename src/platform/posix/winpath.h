// Windows paths resolved against the drive map, for the platform layer's own
// files (winpath.cc implements them; winworld.h is the public face).
//
// A resolved path names its drive or share and the CP932 components below
// its root, with "." and ".." already applied. Resolution and mapping are
// separate steps so that a caller can keep the Windows form (the current
// folder) and still reach the disk. The grammar of a Windows path (its
// separators, drive letters and "\\server\share" prefix) lives here too, so
// that drives.ini names its shares exactly as paths do.
#ifndef QUILL_PLATFORM_WINPATH_H_
#define QUILL_PLATFORM_WINPATH_H_

#include <string>
#include <string_view>
#include <vector>

struct PlWinPath {
  int drive = -1;  // 0 for A ... 25 for Z; -1 for a share
  int share = -1;  // index of the share in the drive map; -1 for a drive
  std::vector<std::string> parts;
};

inline bool PlIsPathSep(char c) { return c == '\\' || c == '/'; }

inline bool PlIsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// 0 for "A" or "a" ... 25 for "Z" or "z"; `c` must be a drive letter.
inline int PlDriveIndex(char c) { return (c >= 'a' ? c - 'a' : c - 'A'); }

// Appends the components of CP932 text split at "\" and "/" (never at the
// second byte of a double-byte character), applying "." and "..".
void PlSplitComponents(std::string_view text, std::vector<std::string>* parts);

// "\\server\share" at the start of `text`: two separators, a server name,
// one separator and a share name, each non-empty. *rest is what follows (empty
// or beginning with a separator). Anything else (three leading backslashes,
// a doubled separator between the names) names no share.
bool PlSplitShareName(std::string_view text, std::string* server, std::string* share,
                      std::string_view* rest);

// Resolves any form of Windows path against the current folder. 0, or
// ENOENT (empty path, unknown share) or EILSEQ (not CP932).
int PlResolveWinPath(const char* winPath, PlWinPath* out);

// "C:\a\b", "\\server\share\a"; a bare root keeps its trailing backslash.
std::string PlFormatWinPath(const PlWinPath& path);

// The POSIX path of a resolved path, matching existing components ignoring
// case. 0, or ENOENT (letter not mapped or without a volume) or EILSEQ.
int PlMapResolved(const PlWinPath& path, std::string* posix);

#endif  // QUILL_PLATFORM_WINPATH_H_
