#include "platform/fileapi.h"

#include <errno.h>

#include <algorithm>
#include <cstring>

#include "platform/mbcs.h"
#include "platform/sys.h"
#include "platform/winworld.h"

namespace {

bool IsSep(char c) { return c == '\\' || c == '/'; }

// The result of a runtime-style call: 0, or -1 with errno.
int Result(int err) {
  if (err == 0) return 0;
  errno = err;
  return -1;
}

// A file is read-only when nobody may write it (the read-only attribute as
// a file with no write permission bit shows it) or this user may not. 0 and
// *readOnly, or the errno of a test that could not be made.
int ReadOnlyFile(const std::string& posix, const plsys::Status& st, bool* readOnly) {
  *readOnly = (st.mode & 0222) == 0;
  if (*readOnly) return 0;
  const int err = plsys::Access(posix.c_str(), plsys::kWritable);
  *readOnly = err == EACCES || err == EROFS || err == EPERM;
  return *readOnly ? 0 : err;
}

}  // namespace

// As on Windows: a folder that exists passes every test (whether it can
// take a file shows only when one is created in it), and a file fails only
// a write test, when it is read-only.
int PlAccess(const char* path, int mode) {
  if (mode != 0 && mode != 2 && mode != 4 && mode != 6) {
    errno = EINVAL;
    return -1;
  }
  std::string p;
  if (!PlMapPath(path, &p)) return -1;
  plsys::Status st;
  if (Result(plsys::Stat(p.c_str(), true, &st)) != 0) return -1;
  if ((mode & 2) != 0 && !st.isFolder) {
    bool readOnly;
    if (Result(ReadOnlyFile(p, st, &readOnly)) != 0) return -1;
    if (readOnly) {
      errno = EACCES;
      return -1;
    }
  }
  return 0;
}

int PlRemove(const char* path) {
  std::string p;
  if (!PlMapPath(path, &p)) return -1;
  return Result(plsys::Unlink(p.c_str()));
}

int PlRename(const char* from, const char* to) {
  std::string f, t;
  if (!PlMapPath(from, &f) || !PlMapPath(to, &t)) return -1;
  return Result(plsys::Rename(f.c_str(), t.c_str()));
}

int PlLink(const char* from, const char* to) {
  std::string f, t;
  if (!PlMapPath(from, &f) || !PlMapPath(to, &t)) return -1;
  return Result(plsys::Link(f.c_str(), t.c_str()));
}

bool PlRandomName(std::size_t n, std::string* out) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz234567";
  unsigned char bytes[64];
  if (n > sizeof bytes || plsys::Random(bytes, n) != 0) return false;
  out->clear();
  for (std::size_t i = 0; i < n; ++i) out->push_back(kLetters[bytes[i] & 31]);
  return true;
}

void PlSplitPath(const char* path, std::string* drive, std::string* dir, std::string* fname,
                 std::string* ext) {
  std::string_view s = path ? path : "";
  std::string_view d;
  if (s.size() >= 2 && s[1] == ':') {
    d = s.substr(0, 2);
    s.remove_prefix(2);
  }
  // The last separator and the last dot after it, character by character.
  std::size_t lastSep = std::string::npos, lastDot = std::string::npos;
  for (std::size_t i = 0; i < s.size();) {
    if (IsSep(s[i])) {
      lastSep = i;
      lastDot = std::string::npos;
    } else if (s[i] == '.') {
      lastDot = i;
    }
    i += PlCharLen(s.data(), i, s.size());
  }
  const std::size_t nameStart = lastSep == std::string::npos ? 0 : lastSep + 1;
  const std::size_t nameEnd = lastDot == std::string::npos ? s.size() : lastDot;
  if (drive) drive->assign(d);
  if (dir) dir->assign(s.substr(0, nameStart));
  if (fname) fname->assign(s.substr(nameStart, nameEnd - nameStart));
  if (ext) ext->assign(s.substr(nameEnd));
}

namespace {

bool IsDeviceBase(std::string_view component) {
  std::string base(component.substr(0, component.find('.')));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  for (char& c : base) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL") return true;
  return base.size() == 4 && (base.compare(0, 3, "COM") == 0 || base.compare(0, 3, "LPT") == 0) &&
         base[3] >= '1' && base[3] <= '9';
}

}  // namespace

std::string PlReservedDeviceName(std::string_view path) {
  std::size_t start = path.size() >= 2 && path[1] == ':' ? 2 : 0;
  for (std::size_t i = start; i <= path.size();) {
    if (i == path.size() || IsSep(path[i])) {
      const std::string_view component = path.substr(start, i - start);
      if (IsDeviceBase(component)) return std::string(component);
      start = ++i;
      continue;
    }
    i += PlCharLen(path.data(), i, path.size());
  }
  return std::string();
}

int PlQueryFile(const char* path, PlFileStatus* status) {
  *status = PlFileStatus();
  std::string p;
  if (!PlMapPath(path, &p)) return errno;
  plsys::Status st;
  const int err = plsys::Stat(p.c_str(), true, &st);
  if (err != 0) return err;
  status->exists = true;
  status->isFolder = st.isFolder;
  status->isFile = st.isFile;
  status->size = status->isFile ? st.size : 0;
  status->mode = st.mode;
  status->mine = st.mine;
  if (status->isFile) {
    const int test = ReadOnlyFile(p, st, &status->readOnly);
    if (test != 0) {
      *status = PlFileStatus();
      return test;
    }
  }
  return 0;
}

bool PlGetFileStatus(const char* path, PlFileStatus* status) {
  const int err = PlQueryFile(path, status);
  if (err == 0) return true;
  errno = err;
  return false;
}

bool PlSyncFolderOf(const char* path) {
  std::string p;
  if (!PlMapPath(path, &p)) return false;
  return Result(plsys::SyncFolderOf(p.c_str())) == 0;
}

bool PlListFolder(const char* path, std::vector<std::string>* names) {
  names->clear();
  std::string p;
  if (!PlMapPath(path, &p)) return false;
  std::vector<std::string> utf8;
  if (Result(plsys::ListFolder(p.c_str(), &utf8)) != 0) return false;
  std::string name;
  for (const std::string& u : utf8) {
    // A name that CP932 cannot spell cannot be addressed either: left out.
    if (PlUtf8ToCp932(u, &name)) names->push_back(name);
  }
  std::sort(names->begin(), names->end());
  return true;
}
