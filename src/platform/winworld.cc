/*
 * Lays the Windows world over the POSIX file system: a process-wide World holds the home folder,
 * 26 drive slots, the shares and the current folder, and it is built from defaults and drives.ini
 * on first use. Windows paths take two steps. PlResolveWinPath picks the drive or share and gives
 * CP932 components with "." and ".." applied, joining relative forms to the current folder.
 * PlMapResolved turns those components into UTF-8 and matches them against the disk ignoring case.
 * PlToWindowsPath goes the other way by the longest matching root. Every entry point reaches the
 * world through Loaded, and the Windows API functions at the end answer from it.
 */
#include "platform/winworld.h"

#include <dirent.h>
#include <errno.h>
#include <limits.h>
#include <pwd.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string_view>
#include <vector>

#include "platform/inifile.h"
#include "platform/mbcs.h"
#include "platform/sys.h"
#include "platform/winworld_internal.h"

namespace {

// One drive letter's slot. A present drive with an empty root exists but has no folder behind it
// (noroot, or a type given without a folder), so mapping a path on it fails with ENOENT.
struct Drive {
  bool present = false;
  UINT type = DRIVE_UNKNOWN;
  std::string root;      // POSIX folder, normalised; empty: no volume
  std::string realRoot;  // the same with symbolic links resolved
};

// A "\\server\share" name from the [Shares] section and the folder it maps to; resolution compares
// server and share with PlEqualNoCase.
struct Share {
  std::string server;  // CP932, as drives.ini names it
  std::string share;
  std::string root;
  std::string realRoot;
};

// Drives are indexed 0 for A to 25 for Z. Shares are indexed by their order in drives.ini, and a
// PlWinPath keeps that index, so the vector must not be reordered while resolved paths are in use.
struct World {
  bool loaded = false;
  std::string home;
  char windowsDrive = 'C';  // the drive that holds the Windows folder
  Drive drives[26];
  std::vector<Share> shares;
  PlWinPath current;
};

// The single process-wide world, read and written without a lock; Loaded fills it on first use.
World g_world;

bool IsSep(char c) { return c == '\\' || c == '/'; }

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Maps 'a'..'z' and 'A'..'Z' to 0..25. Callers check IsLetter first, because other bytes give
// indexes outside the drive array.
int DriveIndex(char c) { return (c >= 'a' ? c - 'a' : c - 'A'); }

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// UTF-8 file names compare ignoring the case of ASCII letters; every byte of a
// multibyte UTF-8 character is 0x80 or above, so this never mixes characters.
bool SameNameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

// Joins with exactly one slash unless dir already ends in one: "/" and "x" give "/x", "/a" and "x"
// give "/a/x".
std::string JoinPosix(const std::string& dir, std::string_view name) {
  std::string r = dir;
  if (r.empty() || r.back() != '/') r += '/';
  r += name;
  return r;
}

// Lexical normalisation of an absolute POSIX path: no ".", "..", doubled or
// trailing slashes.
std::string NormalizePosix(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t i = 0;
  while (i < path.size()) {
    while (i < path.size() && path[i] == '/') ++i;
    const std::size_t start = i;
    while (i < path.size() && path[i] != '/') ++i;
    std::string_view part = path.substr(start, i - start);
    if (part.empty() || part == ".") continue;
    // A ".." with nothing left to remove is dropped, so "/a/./b//../c/" becomes "/a/c" and "/../x"
    // becomes "/x"; an empty result is the root.
    if (part == "..") {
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

// Falls back to "/" when the working directory cannot be read, so relative paths still become
// absolute.
std::string CurrentWorkingDir() {
  char buf[PATH_MAX];
  return getcwd(buf, sizeof buf) ? std::string(buf) : std::string("/");
}

// Relative paths are joined to base before normalising; the result never ends in a slash unless it
// is "/".
std::string MakeAbsolute(const std::string& path, const std::string& base) {
  if (!path.empty() && path[0] == '/') return NormalizePosix(path);
  return NormalizePosix(JoinPosix(base, path));
}

// The path with symbolic links resolved as far as it exists; the missing
// rest is appended unchanged.
std::string RealPathSoFar(const std::string& abs) {
  std::string head = abs;
  std::string tail;
  // Strips one trailing component per round until the head resolves. For "/h/link/new/f" where
  // only "/h/link" exists, tail grows to "f" and then "new/f", and the result is the link's target
  // plus "/new/f". If not even "/" resolves, the input comes back unchanged.
  for (;;) {
    std::string real;
    if (plsys::RealPath(head.c_str(), &real) == 0)
      return tail.empty() ? real : JoinPosix(real, tail);
    const std::size_t slash = head.rfind('/');
    if (slash == std::string::npos || head == "/") return abs;
    const std::string last = head.substr(slash + 1);
    tail = tail.empty() ? last : last + "/" + tail;
    head = slash == 0 ? "/" : head.substr(0, slash);
  }
}

std::string ExecutablePath() {
  char buf[PATH_MAX];
  // readlink adds no terminating NUL, so its returned length builds the string; a failure gives an
  // empty path, which callers treat as unknown.
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return std::string();
  return std::string(buf, static_cast<std::size_t>(n));
}

// QUILL_HOME wins. Otherwise the home comes from $HOME, then the password entry's home, then /tmp,
// with "/.quill" appended. Relative values are taken against the working directory.
std::string DefaultHome() {
  if (const char* q = getenv("QUILL_HOME"); q != nullptr && *q != '\0')
    return MakeAbsolute(q, CurrentWorkingDir());
  const char* home = getenv("HOME");
  std::string h;
  if (home != nullptr && *home != '\0') {
    h = home;
  } else if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr) {
    h = pw->pw_dir;
  } else {
    h = "/tmp";
  }
  return MakeAbsolute(h + "/.quill", CurrentWorkingDir());
}

bool ReadFileRaw(const std::string& path, std::string* out) {
  // Appends to *out. Returns false when the file cannot be opened or a read error occurs, and *out
  // may then hold part of the file.
  FILE* f = fopen(path.c_str(), "rbe");
  if (f == nullptr) return false;
  char chunk[4096];
  std::size_t n;
  while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) out->append(chunk, n);
  const bool ok = !ferror(f);
  fclose(f);
  return ok;
}

// An unknown word gives DRIVE_UNKNOWN, but the letter still counts as present. Only "noroot" sets
// *noVolume, which keeps any folder after the comma from being used.
UINT ParseDriveType(std::string_view word, bool* noVolume) {
  *noVolume = false;
  struct Name {
    const char* name;
    UINT type;
  };
  static const Name kNames[] = {
      {"fixed", DRIVE_FIXED},   {"removable", DRIVE_REMOVABLE}, {"remote", DRIVE_REMOTE},
      {"cdrom", DRIVE_CDROM},   {"ramdisk", DRIVE_RAMDISK},     {"noroot", DRIVE_NO_ROOT_DIR},
  };
  for (const Name& n : kNames) {
    if (SameNameNoCase(word, n.name)) {
      *noVolume = n.type == DRIVE_NO_ROOT_DIR;
      return n.type;
    }
  }
  return DRIVE_UNKNOWN;
}

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// An empty dir leaves both roots unchanged. Relative folders are taken against the home, so
// "drive_d" under "/h/.quill" becomes "/h/.quill/drive_d".
void SetRoot(std::string* root, std::string* realRoot, std::string_view dir,
             const std::string& home) {
  if (dir.empty()) return;
  *root = MakeAbsolute(std::string(dir), home);
  *realRoot = RealPathSoFar(*root);
}

// "\\server\share" at the start of `text`: two separators, a server name,
// one separator and a share name, each non-empty. *rest is what follows (empty
// or beginning with a separator). Anything else (three leading backslashes,
// a doubled separator between the names) names no share.
bool SplitShareName(std::string_view text, std::string* server, std::string* share,
                    std::string_view* rest) {
  const std::size_t n = text.size();
  // The third byte must not be a separator, so "\\\srv\x" is refused.
  if (n < 3 || !IsSep(text[0]) || !IsSep(text[1]) || IsSep(text[2])) return false;
  std::size_t i = 2;
  while (i < n && !IsSep(text[i])) i += PlCharLen(text.data(), i, n);
  // A server with nothing after it, as in "\\srv", is no share.
  if (i >= n) return false;
  server->assign(text.substr(2, i - 2));
  const std::size_t start = ++i;
  while (i < n && !IsSep(text[i])) i += PlCharLen(text.data(), i, n);
  // For example, "\\srv\pub\a" gives server "srv", share "pub" and rest "\a". "\\srv\\pub" fails
  // here because the share name is empty.
  if (i == start) return false;
  share->assign(text.substr(start, i - start));
  *rest = text.substr(i);
  return true;
}

// The slot is reset before it is filled, so a default never inherits fields from an earlier load.
void SetDefaultDrive(World* w, int index, const std::string& dir) {
  Drive& d = w->drives[index];
  d = Drive();
  d.present = true;
  d.type = DRIVE_FIXED;
  SetRoot(&d.root, &d.realRoot, dir, w->home);
}

// The defaults (C under QUILL_HOME, Z the whole file system), then
// drives.ini letter by letter: a listed letter replaces its default,
// "LETTER=none" removes it, and unlisted letters keep what they have.
void LoadDriveMap(World* w) {
  // Defaults come first so that drives.ini can override or remove them: index 2 is C and index 25
  // is Z.
  SetDefaultDrive(w, 2, w->home + "/drive_c");
  SetDefaultDrive(w, 25, "/");
  std::string text;
  // Without a readable drives.ini the defaults stand, the Windows drive stays C and there are no
  // shares.
  if (!ReadFileRaw(w->home + "/drives.ini", &text)) return;
  PlIniEntries entries;
  PlIniSection(text, "Drives", &entries);
  bool listed[26] = {};
  for (const auto& [key, value] : entries) {
    std::string_view k = TrimBlanks(key);
    // Keys may be written "D" or "D:", in either case.
    if (k.size() == 2 && k[1] == ':') k.remove_suffix(1);
    if (k.size() != 1 || !IsLetter(k[0])) continue;
    const int index = DriveIndex(k[0]);
    if (listed[index]) continue;  // the first line of a letter counts
    listed[index] = true;
    Drive& d = w->drives[index];
    // Clearing first means "D=none" leaves the letter absent, while a line without a folder leaves
    // a present letter with no root.
    d = Drive();
    std::string_view v = TrimBlanks(value);
    if (SameNameNoCase(v, "none")) continue;
    // The value is "type, folder", for example "removable, media/usb"; without a comma only the
    // type is set.
    const std::size_t comma = v.find(',');
    bool noVolume;
    d.present = true;
    d.type = ParseDriveType(TrimBlanks(v.substr(0, comma)), &noVolume);
    if (!noVolume && comma != std::string_view::npos)
      SetRoot(&d.root, &d.realRoot, TrimBlanks(v.substr(comma + 1)), w->home);
  }
  // [System] WindowsDrive=D puts the Windows folder (and the programs that
  // come with it) on another drive, as on a machine installed that way.
  PlIniSection(text, "System", &entries);
  for (const auto& [key, value] : entries) {
    if (PlEqualNoCase(key, "WindowsDrive")) {
      std::string_view v = TrimBlanks(value);
      // Clearing bit 0x20 turns an ASCII letter to upper case, so "d" and "D" both name drive D.
      if (!v.empty() && IsLetter(v[0])) w->windowsDrive = static_cast<char>(v[0] & ~0x20);
    }
  }
  PlIniSection(text, "Shares", &entries);
  for (const auto& [key, value] : entries) {
    Share s;
    std::string_view rest;
    if (!SplitShareName(TrimBlanks(key), &s.server, &s.share, &rest)) continue;
    // A key with a path below the share, such as "\\srv\pub\x", is skipped, and so is an empty
    // folder.
    if (!rest.empty() || TrimBlanks(value).empty()) continue;
    SetRoot(&s.root, &s.realRoot, TrimBlanks(value), w->home);
    w->shares.push_back(std::move(s));
  }
}

// The current folder is the root of C when C has a folder. Otherwise it is the root of the first
// letter that has one, or C with no folder when none has.
void DefaultCurrentFolder(World* w) {
  w->current = PlWinPath();
  w->current.drive = 2;
  if (w->drives[2].present && !w->drives[2].root.empty()) return;
  for (int i = 0; i < 26; ++i) {
    if (w->drives[i].present && !w->drives[i].root.empty()) {
      w->current.drive = i;
      return;
    }
  }
}

// mkdir -p; a folder that cannot be made only costs what needs it later.
void MakeFolders(const std::string& path) {
  struct stat st;
  // Stops at anything that already exists, so the recursion climbs only while parents are missing
  // and never tries to make "/". Mkdir failures are ignored.
  if (plsys::Stat(path.c_str(), true, &st) == 0) return;
  const std::size_t slash = path.rfind('/');
  if (slash != std::string::npos && slash > 0) MakeFolders(path.substr(0, slash));
  plsys::Mkdir(path.c_str());
}

// Looks first at QUILL_LOGVIEW, then at quill-logview beside the running program, then at
// ../bin/quill-logview from the program's folder. When the program path cannot be read, the
// working directory is used as that folder.
std::string LogViewerPath() {
  if (const char* v = getenv("QUILL_LOGVIEW"); v != nullptr && *v != '\0')
    return MakeAbsolute(v, CurrentWorkingDir());
  std::string exe = ExecutablePath();
  const std::size_t slash = exe.rfind('/');
  const std::string dir = slash == std::string::npos ? CurrentWorkingDir() : exe.substr(0, slash);
  std::string beside = JoinPosix(dir, "quill-logview");
  if (access(beside.c_str(), F_OK) == 0) return beside;
  return NormalizePosix(dir + "/../bin/quill-logview");
}

// The folders and the viewer entry that programs expect on the Windows
// drive (C unless drives.ini says otherwise).
// The drive's own folder is made only when it lies in an existing
// QUILL_HOME (the default drive_c); a folder named elsewhere in drives.ini is
// the user's to make, and a QUILL_HOME that does not exist stays untouched.
void LayOutWindowsDrive(World* w) {
  // windowsDrive is always an upper-case ASCII letter ('C' or one set from [System]), so the index
  // stays within 0..25.
  const Drive& c = w->drives[DriveIndex(w->windowsDrive)];
  if (!c.present || c.root.empty()) return;
  struct stat st;
  if (plsys::Stat(c.root.c_str(), true, &st) != 0) {
    // A slash must follow the home prefix: home "/h/.quill" holds "/h/.quill/drive_c" but not
    // "/h/.quillx".
    const bool inHome = c.root.size() > w->home.size() &&
                        c.root.compare(0, w->home.size(), w->home) == 0 &&
                        c.root[w->home.size()] == '/';
    if (!inHome || plsys::Stat(w->home.c_str(), true, &st) != 0 || !S_ISDIR(st.st_mode)) return;
    MakeFolders(c.root);
  } else if (!S_ISDIR(st.st_mode)) {
    return;
  }
  const std::string drive(1, w->windowsDrive);
  std::string path;
  // PlMapPath goes through Loaded, and PlWorldReload has already marked the world loaded, so no
  // reload starts from here.
  if (PlMapPath((drive + ":\\windows\\Temp").c_str(), &path)) MakeFolders(path);
  const std::string accessories = drive + ":\\Program Files\\Windows NT\\Accessories";
  if (!PlMapPath(accessories.c_str(), &path)) return;
  MakeFolders(path);
  if (!PlMapPath((accessories + "\\Wordpad.exe").c_str(), &path)) return;
  const std::string target = LogViewerPath();
  // An existing link is kept when it already points at the viewer and replaced when it points
  // elsewhere.
  if (plsys::Stat(path.c_str(), false, &st) == 0) {
    if (!S_ISLNK(st.st_mode)) return;  // something of the user's own: left alone
    char buf[PATH_MAX];
    const ssize_t n = readlink(path.c_str(), buf, sizeof buf - 1);
    if (n >= 0 && std::string_view(buf, static_cast<std::size_t>(n)) == target) return;
    unlink(path.c_str());
  }
  if (symlink(target.c_str(), path.c_str()) != 0) {
    // Not fatal: only the log viewer launch will fail.
  }
}

World& Loaded() {
  // This is the lazy first load. After it, the world changes only through PlWorldReload and
  // PlSetCurrentFolder.
  if (!g_world.loaded) PlWorldReload();
  return g_world;
}

// Returns null for a share index past the list or an absent letter. A present letter may still
// give an empty root, which callers treat as ENOENT.
const std::string* RootOf(const World& w, const PlWinPath& p) {
  if (p.share >= 0) {
    if (static_cast<std::size_t>(p.share) >= w.shares.size()) return nullptr;
    return &w.shares[p.share].root;
  }
  if (p.drive < 0 || p.drive >= 26 || !w.drives[p.drive].present) return nullptr;
  return &w.drives[p.drive].root;
}

// Finds `name` (UTF-8) in `dir` ignoring case; the smallest match wins when
// several names differ only in case.
bool FindNoCase(const std::string& dir, const std::string& name, std::string* found) {
  int fd;
  if (plsys::OpenFolder(dir.c_str(), &fd) != 0) return false;
  DIR* d = fdopendir(fd);
  if (d == nullptr) {
    close(fd);
    return false;
  }
  bool any = false;
  while (const dirent* e = readdir(d)) {
    std::string_view n = e->d_name;
    // Byte order decides between names that differ only in case: with "Temp" and "temp" both
    // present, "Temp" wins because 'T' sorts before 't'.
    if (SameNameNoCase(n, name) && (!any || n < *found)) {
      found->assign(n);
      any = true;
    }
  }
  closedir(d);
  return any;
}

// Copies s with its NUL only if it fits whole; otherwise it empties the buffer, when there is one,
// and returns false.
bool CopyOut(const std::string& s, char* buf, std::size_t cap) {
  if (buf == nullptr || s.size() + 1 > cap) {
    if (buf != nullptr && cap > 0) buf[0] = '\0';
    return false;
  }
  std::memcpy(buf, s.data(), s.size() + 1);
  return true;
}

}  // namespace

void PlSplitComponents(std::string_view text, std::vector<std::string>* parts) {
  const std::size_t n = text.size();
  std::size_t i = 0;
  // Parts already in *parts stay, so a relative path can continue from the current folder.
  // Starting from [a], "..\..\x" pops a, ignores the second "..", and leaves [x].
  while (i < n) {
    const std::size_t start = i;
    while (i < n && !IsSep(text[i])) i += PlCharLen(text.data(), i, n);
    std::string_view part = text.substr(start, i - start);
    if (i < n) ++i;  // the separator
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts->empty()) parts->pop_back();
      continue;
    }
    parts->emplace_back(part);
  }
}

int PlResolveWinPath(const char* winPath, PlWinPath* out) {
  *out = PlWinPath();
  if (winPath == nullptr || *winPath == '\0') return ENOENT;
  std::string_view s = winPath;
  // Non-ASCII text is only checked here by converting it; the UTF-8 copy is discarded, and the
  // components keep the CP932 bytes.
  if (!PlIsAscii(s)) {
    std::string utf8;
    if (!PlCp932ToUtf8(s, &utf8)) return EILSEQ;
  }
  const World& w = Loaded();
  if (s.size() >= 2 && IsSep(s[0]) && IsSep(s[1])) {
    std::string server, share;
    std::string_view rest;
    if (!SplitShareName(s, &server, &share, &rest)) return ENOENT;
    // A UNC path resolves only to a share listed in drives.ini, and the first match by server and
    // share wins.
    for (std::size_t i = 0; i < w.shares.size(); ++i) {
      if (PlEqualNoCase(w.shares[i].server, server) && PlEqualNoCase(w.shares[i].share, share)) {
        out->share = static_cast<int>(i);
        PlSplitComponents(rest, &out->parts);
        return 0;
      }
    }
    return ENOENT;
  }
  std::string_view rest = s;
  if (s.size() >= 2 && IsLetter(s[0]) && s[1] == ':') {
    // With the current folder at C:\a, "C:x" gives C:\a\x and "D:x" gives D:\x.
    out->drive = DriveIndex(s[0]);
    rest.remove_prefix(2);
    // "C:x" continues from the current folder when C is the current drive,
    // from the drive's root otherwise.
    if ((rest.empty() || !IsSep(rest[0])) && w.current.share < 0 && w.current.drive == out->drive)
      out->parts = w.current.parts;
  } else {
    // A rooted "\x" keeps the current drive or share with no parts, while a relative "x" copies
    // the current parts first. With the current folder at C:\a\b, "..\c" gives C:\a\c and "\c"
    // gives C:\c.
    out->drive = w.current.drive;
    out->share = w.current.share;
    if (!IsSep(s[0])) out->parts = w.current.parts;
  }
  PlSplitComponents(rest, &out->parts);
  return 0;
}

std::string PlFormatWinPath(const PlWinPath& p) {
  std::string r;
  const World& w = Loaded();
  // A share index past the list, or a drive outside 0..25, is written as drive C rather than
  // failing.
  if (p.share >= 0 && static_cast<std::size_t>(p.share) < w.shares.size()) {
    r = "\\\\" + w.shares[p.share].server + "\\" + w.shares[p.share].share;
  } else {
    r += static_cast<char>('A' + (p.drive >= 0 && p.drive < 26 ? p.drive : 2));
    r += ':';
  }
  // A bare root keeps its backslash, as in "C:\" or "\\srv\pub\".
  if (p.parts.empty()) return r + "\\";
  for (const std::string& part : p.parts) {
    r += '\\';
    r += part;
  }
  return r;
}

int PlMapResolved(const PlWinPath& p, std::string* posix) {
  const World& w = Loaded();
  const std::string* root = RootOf(w, p);
  if (root == nullptr || root->empty()) return ENOENT;
  std::string cur = *root;
  // Once a component is missing, later ones cannot exist either, so they are appended as given
  // without touching the disk. With root "/h/drive_c" holding "windows/Temp", the parts Windows,
  // TEMP and new.txt map to "/h/drive_c/windows/Temp/new.txt".
  bool existing = true;  // every component so far exists on disk
  std::string utf8, found;
  for (const std::string& part : p.parts) {
    if (!PlCp932ToUtf8(part, &utf8)) return EILSEQ;
    std::string next = JoinPosix(cur, utf8);
    if (existing) {
      struct stat st;
      // The exact name is tried first, and the folder is read for a case-insensitive match only
      // when that name does not exist.
      if (plsys::Stat(next.c_str(), false, &st) != 0) {
        if (FindNoCase(cur, utf8, &found))
          next = JoinPosix(cur, found);
        else
          existing = false;
      }
    }
    cur = std::move(next);
  }
  *posix = std::move(cur);
  return 0;
}

void PlWorldReload() {
  // Replacing the whole world also drops the shares and returns the current folder to its default.
  g_world = World();
  g_world.home = DefaultHome();
  LoadDriveMap(&g_world);
  DefaultCurrentFolder(&g_world);
  // loaded is set before LayOutWindowsDrive because that step maps paths through Loaded; if it
  // were set later, Loaded would start PlWorldReload again without end.
  g_world.loaded = true;
  LayOutWindowsDrive(&g_world);
}

std::string PlQuillHome() { return Loaded().home; }

std::string PlProgramFolder() {
  const std::string exe = ExecutablePath();
  const std::size_t slash = exe.rfind('/');
  if (slash == std::string::npos) return std::string();
  // A program in the root folder gives "/", not an empty string.
  return slash == 0 ? std::string("/") : exe.substr(0, slash);
}

bool PlMapPath(const char* winPath, std::string* posixPath) {
  PlWinPath p;
  int err = PlResolveWinPath(winPath, &p);
  if (err == 0) err = PlMapResolved(p, posixPath);
  if (err != 0) {
    errno = err;
    return false;
  }
  return true;
}

bool PlToWindowsPath(const std::string& posixPath, std::string* winPath) {
  const World& w = Loaded();
  const std::string abs = MakeAbsolute(posixPath, CurrentWorkingDir());
  const std::string real = RealPathSoFar(abs);
  // The longest root that holds the path, by its plain or resolved form.
  const std::string* best = nullptr;
  const std::string* bestPath = nullptr;
  std::string prefix;
  // A root holds the path when it is a prefix ending at a slash or at the path's end: "/h/drive_c"
  // holds "/h/drive_c/x" but not "/h/drive_cx", and "/" holds everything. A longer root replaces a
  // shorter one, and on equal length the first one found stays.
  auto consider = [&](const std::string& root, const std::string& path, const std::string& win) {
    if (root.empty() || path.compare(0, root.size(), root) != 0) return;
    if (root != "/" && path.size() > root.size() && path[root.size()] != '/') return;
    if (best != nullptr && root.size() <= best->size()) return;
    best = &root;
    bestPath = &path;
    prefix = win;
  };
  // Pass 0 matches plain paths against plain roots, and pass 1 matches resolved paths against
  // resolved roots, so a path reached through a symbolic link still finds its drive. With the
  // defaults, "/h/.quill/drive_c/x" gives "C:\x" and "/etc/hosts" gives "Z:\etc\hosts".
  for (int pass = 0; pass < 2; ++pass) {
    const std::string& path = pass == 0 ? abs : real;
    for (int i = 0; i < 26; ++i) {
      const Drive& d = w.drives[i];
      if (!d.present) continue;
      consider(pass == 0 ? d.root : d.realRoot, path, std::string(1, static_cast<char>('A' + i)) + ":");
    }
    for (const Share& s : w.shares)
      consider(pass == 0 ? s.root : s.realRoot, path, "\\\\" + s.server + "\\" + s.share);
  }
  if (best == nullptr) {
    errno = ENOENT;
    return false;
  }
  std::string r = prefix;
  // bestPath points at abs or real, whichever form the winning root matched, so the remainder is
  // cut from that form.
  std::string_view rest = std::string_view(*bestPath).substr(best->size());
  std::string cp932;
  std::size_t i = 0;
  while (i < rest.size()) {
    while (i < rest.size() && rest[i] == '/') ++i;
    const std::size_t start = i;
    while (i < rest.size() && rest[i] != '/') ++i;
    if (i == start) break;
    // Every UTF-8 component needs a CP932 form; one without it fails the whole conversion with
    // EILSEQ.
    if (!PlUtf8ToCp932(rest.substr(start, i - start), &cp932)) {
      errno = EILSEQ;
      return false;
    }
    r += '\\';
    r += cp932;
  }
  // A path equal to its root gives the bare root, as in "C:\".
  if (r == prefix) r += '\\';
  *winPath = std::move(r);
  return true;
}

UINT GetDriveTypeA(const char* rootPath) {
  const World& w = Loaded();
  if (rootPath == nullptr) {
    // A null root asks about the current folder's drive, and a current share always reports
    // DRIVE_REMOTE.
    if (w.current.share >= 0) return DRIVE_REMOTE;
    const Drive& d = w.drives[w.current.drive];
    return d.present ? d.type : DRIVE_UNKNOWN;
  }
  // Only the first two characters are read, so "D", "D:" and "D:\anything" all name drive D.
  if (IsLetter(rootPath[0]) && (rootPath[1] == ':' || rootPath[1] == '\0')) {
    const Drive& d = w.drives[DriveIndex(rootPath[0])];
    return d.present ? d.type : DRIVE_UNKNOWN;
  }
  // A "\\server\share" root is remote when it resolves to a listed share and has no root
  // otherwise.
  if (IsSep(rootPath[0]) && IsSep(rootPath[1])) {
    PlWinPath p;
    return PlResolveWinPath(rootPath, &p) == 0 ? DRIVE_REMOTE : DRIVE_NO_ROOT_DIR;
  }
  return DRIVE_NO_ROOT_DIR;
}

std::size_t PlGetCurrentFolder(char* buf, std::size_t cap) {
  const std::string s = PlFormatWinPath(Loaded().current);
  return CopyOut(s, buf, cap) ? s.size() : 0;
}

int PlSetCurrentFolder(const char* winPath) {
  PlWinPath p;
  std::string posix;
  int err = PlResolveWinPath(winPath, &p);
  if (err == 0) err = PlMapResolved(p, &posix);
  // The target must exist as a directory on disk. On any failure the current folder is left
  // unchanged.
  if (err == 0) {
    struct stat st;
    err = plsys::Stat(posix.c_str(), true, &st);
    if (err == 0 && !S_ISDIR(st.st_mode))
      err = ENOTDIR;
  }
  if (err != 0) {
    errno = err;
    return -1;
  }
  // The Windows form is kept rather than the POSIX path, so later relative paths and
  // PlGetCurrentFolder work in Windows terms.
  g_world.current = std::move(p);
  return 0;
}

UINT GetWindowsDirectoryA(char* buf, UINT size) {
  // The drive letter follows [System] WindowsDrive. The result is the length without the NUL, or 0
  // when the text does not fit.
  char windows[] = "C:\\windows";
  windows[0] = Loaded().windowsDrive;
  return CopyOut(windows, buf, size) ? sizeof windows - 1 : 0;
}

DWORD GetTempPathA(DWORD size, char* buf) {
  char temp[] = "C:\\windows\\Temp\\";
  temp[0] = Loaded().windowsDrive;
  // When the buffer is too small, the size needed, NUL included, is returned instead of the
  // length.
  if (!CopyOut(temp, buf, size)) return sizeof temp;
  return sizeof temp - 1;
}

BOOL GetVersionExA(OSVERSIONINFOA* info) {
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
  const std::string exe = ExecutablePath();
  // Returns 0 when there is no program path, no Windows form for it, or no buffer.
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
