// The reverse mapping: the Windows form of a POSIX path (PlToWindowsPath of
// winworld.h), by the longest drive or share root of the drive map that
// holds it.
#include <errno.h>

#include "platform/posix/drivemap.h"
#include "platform/mbcs.h"
#include "platform/posix/posixpath.h"
#include "platform/winworld.h"

bool PlToWindowsPath(const std::string& posixPath, std::string* winPath) {
  const PlWorld& w = PlLoadedWorld();
  const std::string abs = PlMakeAbsolute(posixPath, PlCurrentWorkingDir());
  const std::string real = PlRealPathSoFar(abs);
  // The longest root that holds the path, by its plain or resolved form.
  const std::string* best = nullptr;
  const std::string* bestPath = nullptr;
  std::string prefix;
  auto consider = [&](const std::string& root, const std::string& path, const std::string& win) {
    if (root.empty() || path.compare(0, root.size(), root) != 0) return;
    if (root != "/" && path.size() > root.size() && path[root.size()] != '/') return;
    if (best != nullptr && root.size() <= best->size()) return;
    best = &root;
    bestPath = &path;
    prefix = win;
  };
  for (int pass = 0; pass < 2; ++pass) {
    const std::string& path = pass == 0 ? abs : real;
    for (int i = 0; i < 26; ++i) {
      const PlDrive& d = w.drives[i];
      if (!d.present) continue;
      consider(pass == 0 ? d.root : d.realRoot, path, std::string(1, static_cast<char>('A' + i)) + ":");
    }
    for (const PlShare& s : w.shares)
      consider(pass == 0 ? s.root : s.realRoot, path, "\\\\" + s.server + "\\" + s.share);
  }
  if (best == nullptr) {
    errno = ENOENT;
    return false;
  }
  std::string r = prefix;
  std::string_view rest = std::string_view(*bestPath).substr(best->size());
  std::string cp932;
  std::size_t i = 0;
  while (i < rest.size()) {
    while (i < rest.size() && rest[i] == '/') ++i;
    const std::size_t start = i;
    while (i < rest.size() && rest[i] != '/') ++i;
    if (i == start) break;
    if (!PlUtf8ToCp932(rest.substr(start, i - start), &cp932)) {
      errno = EILSEQ;
      return false;
    }
    r += '\\';
    r += cp932;
  }
  if (r == prefix) r += '\\';
  *winPath = std::move(r);
  return true;
}
