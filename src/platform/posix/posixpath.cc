/*
 * Path arithmetic on POSIX strings, plus three calls that ask the system where things are.
 * PlMakeAbsolute joins a relative path onto a base with PlJoinPosix, then collapses it with
 * PlNormalizePosix. PlRealPathSoFar resolves links for the longest prefix that exists and joins
 * the unresolved rest back on.
 */
#include "platform/posix/posixpath.h"

#include <vector>

#include "platform/sys.h"

std::string PlJoinPosix(const std::string& dir, std::string_view name) {
  std::string r = dir;
  if (r.empty() || r.back() != '/') r += '/';
  r += name;
  return r;
}

std::string PlNormalizePosix(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t i = 0;
  while (i < path.size()) {
    while (i < path.size() && path[i] == '/') ++i;
    const std::size_t start = i;
    while (i < path.size() && path[i] != '/') ++i;
    std::string_view part = path.substr(start, i - start);
    // Empty parts come from doubled, leading or trailing slashes; they are dropped like ".".
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // A ".." at the top is swallowed, so "/../a" gives "/a"; any input, even relative, comes out
      // absolute.
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string r;
  for (std::string_view p : parts) {
    r += '/';
    r += p;
  }
  return r.empty() ? "/" : r;
}

std::string PlCurrentWorkingDir() {
  std::string cwd;
  return plsys::CurrentFolder(&cwd) == 0 ? cwd : std::string("/");
}

std::string PlMakeAbsolute(const std::string& path, const std::string& base) {
  if (!path.empty() && path[0] == '/') return PlNormalizePosix(path);
  return PlNormalizePosix(PlJoinPosix(base, path));
}

std::string PlRealPathSoFar(const std::string& abs) {
  std::string head = abs;
  std::string tail;
  for (;;) {
    std::string real;
    if (plsys::RealPath(head.c_str(), &real) == 0)
      return tail.empty() ? real : PlJoinPosix(real, tail);
    const std::size_t slash = head.rfind('/');
    // A head with no slash, or the bare root, cannot be shortened further, so the input is
    // returned unresolved.
    if (slash == std::string::npos || head == "/") return abs;
    const std::string last = head.substr(slash + 1);
    // For "/a/b/c" where only "/a" exists, the tail grows to "c", then "b/c", and the result is
    // the resolved "/a" joined with "b/c".
    tail = tail.empty() ? last : last + "/" + tail;
    head = slash == 0 ? "/" : head.substr(0, slash);
  }
}

std::string PlExecutablePath() {
  std::string path;
  return plsys::ProgramPath(&path) == 0 ? path : std::string();
}
