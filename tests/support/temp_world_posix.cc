// The Linux side of TempWorld: a folder under /tmp, reached through the drive
// map (C is its drive_c, Z the whole file system).
#include <stdlib.h>

#include <filesystem>

#include "hoststub/admin.h"
#include "platform/fault.h"
#include "platform/fileapi.h"
#include "platform/winworld.h"
#include "support/env.h"
#include "support/temp_world.h"

// mkdtemp replaces the six X's in place and creates the folder; on failure home_ stays empty, ok()
// is false and nothing below runs.
TempWorld::TempWorld(const std::string& tag, const char* today, const std::string& base) {
  std::string pattern = base + "/quill-" + tag + "-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) return;
  home_ = pattern;
  // The variables are set before the resets and reloads below, which start the platform layer and
  // the host on this home.
  SetTestEnv("QUILL_HOME", home_.c_str());
  UnsetTestEnv("QUILL_LOGVIEW");
  if (today != nullptr) {
    SetTestEnv("QUILL_TODAY", today);
  } else {
    UnsetTestEnv("QUILL_TODAY");
  }
  PlFaultReset();
  HostFaultReset();
  PlWorldReload();
  HostReset();
}

TempWorld::~TempWorld() {
  // The resets run even for a world whose folder was never made; removal errors go to ec and are
  // ignored.
  PlFaultReset();
  HostFaultReset();
  HostReset();
  if (home_.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(home_, ec);
}

void TempWorld::SetDrives(const std::string& ini) const {
  const std::string path = HomePath("drives.ini");
  if (ini.empty()) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
  } else {
    std::string text;
    // Each @ becomes home_: "@/drive_c" with home /tmp/quill-t-a1b2c3 gives
    // /tmp/quill-t-a1b2c3/drive_c.
    for (char c : ini) {
      if (c == '@') {
        text += home_;
      } else {
        text += c;
      }
    }
    WriteHomeFile("drives.ini", text);
  }
  // Reloaded after a removal too, so the map follows the file at once.
  PlWorldReload();
}

std::string TempWorld::HomePath(const std::string& rel) const { return home_ + "/" + rel; }

std::string TempWorld::PosixOfWin(const std::string& winPath) const {
  std::string posix;
  if (!PlMapPath(winPath.c_str(), &posix)) return "";
  return posix;
}

bool WorldHasDriveMap() { return true; }

std::string SourcePath(const std::string& rel) {
  const char* root = std::getenv("QUILL_SOURCE_DIR");
  return std::string(root != nullptr ? root : QUILL_BUILT_FROM) + "/" + rel;
}

std::string BuildPath(const std::string& rel) {
  std::error_code ec;
  // Two parent steps go from <build>/tests/prog to <build>; an unreadable link leaves self empty,
  // and the result is just rel.
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return (self.parent_path().parent_path() / rel).string();
}


// No names are dropped here, unlike the Windows side; PlListFolder's result is not checked.
std::vector<std::string> TempWorld::ListWinFolder(const std::string& winPath) const {
  std::vector<std::string> names;
  PlListFolder(winPath.c_str(), &names);
  return names;
}
