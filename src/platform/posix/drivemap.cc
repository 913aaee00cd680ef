#include "platform/posix/drivemap.h"

#include <string_view>

#include "platform/inifile.h"
#include "platform/mbcs.h"
#include "platform/posix/posixpath.h"
#include "platform/sys.h"
#include "platform/winworld.h"

namespace {

PlWorld g_world;

std::string DefaultHome() {
  if (const char* q = plsys::Env("QUILL_HOME"); q != nullptr && *q != '\0')
    return PlMakeAbsolute(q, PlCurrentWorkingDir());
  const char* home = plsys::Env("HOME");
  std::string h;
  if (home != nullptr && *home != '\0') {
    h = home;
  } else {
    h = plsys::UserHome();
    if (h.empty()) h = "/tmp";
  }
  return PlMakeAbsolute(h + "/.quill", PlCurrentWorkingDir());
}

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
    if (PlSameNameNoCase(word, n.name)) {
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

void SetRoot(std::string* root, std::string* realRoot, std::string_view dir,
             const std::string& home) {
  if (dir.empty()) return;
  *root = PlMakeAbsolute(std::string(dir), home);
  *realRoot = PlRealPathSoFar(*root);
}

void SetDefaultDrive(PlWorld* w, int index, const std::string& dir) {
  PlDrive& d = w->drives[index];
  d = PlDrive();
  d.present = true;
  d.type = DRIVE_FIXED;
  SetRoot(&d.root, &d.realRoot, dir, w->home);
}

// The defaults (C under QUILL_HOME, Z the whole file system), then
// drives.ini letter by letter: a listed letter replaces its default,
// "LETTER=none" removes it, and unlisted letters keep what they have.
void LoadDriveMap(PlWorld* w) {
  SetDefaultDrive(w, 2, w->home + "/drive_c");
  SetDefaultDrive(w, 25, "/");
  std::string text;
  if (!PlReadWholeFile(w->home + "/drives.ini", &text)) return;
  PlIniEntries entries;
  PlIniSection(text, "Drives", &entries);
  bool listed[26] = {};
  for (const auto& [key, value] : entries) {
    std::string_view k = TrimBlanks(key);
    if (k.size() == 2 && k[1] == ':') k.remove_suffix(1);
    if (k.size() != 1 || !PlIsDriveLetter(k[0])) continue;
    const int index = PlDriveIndex(k[0]);
    if (listed[index]) continue;  // the first line of a letter counts
    listed[index] = true;
    PlDrive& d = w->drives[index];
    d = PlDrive();
    std::string_view v = TrimBlanks(value);
    if (PlSameNameNoCase(v, "none")) continue;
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
      if (!v.empty() && PlIsDriveLetter(v[0])) w->windowsDrive = static_cast<char>(v[0] & ~0x20);
    }
  }
  PlIniSection(text, "Shares", &entries);
  for (const auto& [key, value] : entries) {
    PlShare s;
    std::string_view rest;
    if (!PlSplitShareName(TrimBlanks(key), &s.server, &s.share, &rest)) continue;
    if (!rest.empty() || TrimBlanks(value).empty()) continue;
    SetRoot(&s.root, &s.realRoot, TrimBlanks(value), w->home);
    w->shares.push_back(std::move(s));
  }
}

void DefaultCurrentFolder(PlWorld* w) {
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
  plsys::Status st;
  if (plsys::Stat(path.c_str(), true, &st) == 0) return;
  const std::size_t slash = path.rfind('/');
  if (slash != std::string::npos && slash > 0) MakeFolders(path.substr(0, slash));
  plsys::Mkdir(path.c_str());
}

std::string LogViewerPath() {
  if (const char* v = plsys::Env("QUILL_LOGVIEW"); v != nullptr && *v != '\0')
    return PlMakeAbsolute(v, PlCurrentWorkingDir());
  std::string exe = PlExecutablePath();
  const std::size_t slash = exe.rfind('/');
  const std::string dir = slash == std::string::npos ? PlCurrentWorkingDir() : exe.substr(0, slash);
  // Beside the program (the installed program folder, or the build's bin);
  // else the build's bin seen from its tests. A command on the PATH that
  // links to the viewer counts as the viewer itself, so every program of an
  // installation points the link at the same file.
  std::string viewer = PlJoinPosix(dir, "quill-logview");
  if (plsys::Access(viewer.c_str(), plsys::kExists) != 0)
    viewer = PlNormalizePosix(dir + "/../bin/quill-logview");
  std::string real;
  if (plsys::RealPath(viewer.c_str(), &real) == 0) return real;
  return viewer;
}

// The folders and the viewer entry that programs expect on the Windows
// drive (C unless drives.ini says otherwise).
// The drive's own folder is made only when it lies in an existing
// QUILL_HOME (the default drive_c); a folder named elsewhere in drives.ini is
// the user's to make, and a QUILL_HOME that does not exist stays untouched.
void LayOutWindowsDrive(PlWorld* w) {
  const PlDrive& c = w->drives[PlDriveIndex(w->windowsDrive)];
  if (!c.present || c.root.empty()) return;
  plsys::Status st;
  if (plsys::Stat(c.root.c_str(), true, &st) != 0) {
    const bool inHome = c.root.size() > w->home.size() &&
                        c.root.compare(0, w->home.size(), w->home) == 0 &&
                        c.root[w->home.size()] == '/';
    if (!inHome || plsys::Stat(w->home.c_str(), true, &st) != 0 || !st.isFolder) return;
    MakeFolders(c.root);
  } else if (!st.isFolder) {
    return;
  }
  const std::string drive(1, w->windowsDrive);
  std::string path;
  if (PlMapPath((drive + ":\\windows\\Temp").c_str(), &path)) MakeFolders(path);
  const std::string accessories = drive + ":\\Program Files\\Windows NT\\Accessories";
  if (!PlMapPath(accessories.c_str(), &path)) return;
  MakeFolders(path);
  if (!PlMapPath((accessories + "\\Wordpad.exe").c_str(), &path)) return;
  const std::string target = LogViewerPath();
  if (plsys::Stat(path.c_str(), false, &st) == 0) {
    if (!st.isLink) return;  // something of the user's own: left alone
    std::string old;
    if (plsys::ReadLink(path.c_str(), &old) == 0 && old == target) return;
    plsys::Unlink(path.c_str());
  }
  // Not fatal when it fails: only the log viewer launch will.
  (void)plsys::SymLink(target.c_str(), path.c_str());
}

}  // namespace

PlWorld& PlLoadedWorld() {
  if (!g_world.loaded) PlWorldReload();
  return g_world;
}

void PlWorldReload() {
  g_world = PlWorld();
  g_world.home = DefaultHome();
  LoadDriveMap(&g_world);
  DefaultCurrentFolder(&g_world);
  g_world.loaded = true;
  LayOutWindowsDrive(&g_world);
}

std::string PlQuillHome() { return PlLoadedWorld().home; }
