// POSIX-side path helpers of the Windows world: the pieces of the drive map,
// of path resolution and of the reverse mapping that deal only with POSIX
// paths and UTF-8 file names.
//
// Everything here is lexical or asks the file system only what a path
// resolves to (the working directory, the running program, symbolic links);
// nothing is created. File names compare ignoring the case of ASCII letters,
// as the Windows world matches names on disk.
#ifndef QUILL_PLATFORM_POSIXPATH_H_
#define QUILL_PLATFORM_POSIXPATH_H_

#include <cstddef>
#include <string>
#include <string_view>

inline char PlLowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// UTF-8 file names compare ignoring the case of ASCII letters; every byte of a
// multibyte UTF-8 character is 0x80 or above, so this never mixes characters.
inline bool PlSameNameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (PlLowerAscii(a[i]) != PlLowerAscii(b[i])) return false;
  return true;
}

// `dir` + "/" + `name`, without doubling a trailing slash of `dir`.
std::string PlJoinPosix(const std::string& dir, std::string_view name);

// Lexical normalisation of an absolute POSIX path: no ".", "..", doubled or
// trailing slashes.
std::string PlNormalizePosix(std::string_view path);

// The working directory ("/" when it cannot be told).
std::string PlCurrentWorkingDir();

// `path` made absolute against `base` when relative, then normalised.
std::string PlMakeAbsolute(const std::string& path, const std::string& base);

// The path with symbolic links resolved as far as it exists; the missing
// rest is appended unchanged.
std::string PlRealPathSoFar(const std::string& abs);

// The POSIX path of the running program (empty when it cannot be told).
std::string PlExecutablePath();

#endif  // QUILL_PLATFORM_POSIXPATH_H_
