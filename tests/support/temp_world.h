// TempWorld: a throw-away Windows world for one test or one fuzz run.
//
// It makes a fresh folder under /tmp, points QUILL_HOME at it (drive C is its
// drive_c, Z the whole file system, unless drives.ini says otherwise), starts
// the platform layer and the stand-in host afresh on it with no fault armed,
// and removes it all again when it goes. Files can be reached by their path
// under the home folder or by Windows path through the drive map, without
// going through the code under test. Every test folder builds its fixture on
// this; nothing here needs GoogleTest.
//
// On Windows (temp_world_win32.cc) there is no drive map: the folder is made
// under the user's temporary folder, a Windows path is the system's own, and
// the home folder's paths are Windows paths.
#ifndef QUILL_TESTS_SUPPORT_TEMP_WORLD_H_
#define QUILL_TESTS_SUPPORT_TEMP_WORLD_H_

#include <string>
#include <vector>

class TempWorld {
 public:
  // The folder is <base>/quill-<tag>-XXXXXX. today: QUILL_TODAY for the run
  // (YYYYMMDD), or null to leave it unset.
  explicit TempWorld(const std::string& tag, const char* today = nullptr,
                     const std::string& base = "/tmp");
  ~TempWorld();
  TempWorld(const TempWorld&) = delete;
  TempWorld& operator=(const TempWorld&) = delete;

  // False when the folder could not be made (the world is unusable then).
  bool ok() const { return !home_.empty(); }
  const std::string& home() const { return home_; }
  // The system's path of rel ("/"-separated) under the home folder.
  std::string HomePath(const std::string& rel) const;

  // Replaces drives.ini with `ini`, in which @ stands for the home folder
  // ("" removes the file), and reloads the drive map.
  void SetDrives(const std::string& ini) const;

  // Whole files under the home folder; writing makes the folders it needs.
  // Reading gives "<missing>" for a file that cannot be read.
  bool WriteHomeFile(const std::string& rel, const std::string& content) const;
  std::string ReadHomeFile(const std::string& rel) const;
  // Makes a folder under the home folder, with its parents.
  bool MakeHomeFolder(const std::string& rel) const;

  // By Windows path, through the drive map: the POSIX path ("" when the path
  // maps to nothing; on Windows the path itself), whole files ("<unmapped>" or "<missing>" when there is
  // nothing to read), folders made with their parents, and the names in a
  // folder (CP932, sorted).
  std::string PosixOfWin(const std::string& winPath) const;
  bool WriteWinFile(const std::string& winPath, const std::string& content) const;
  std::string ReadWinFile(const std::string& winPath) const;
  bool MakeWinFolder(const std::string& winPath) const;
  std::vector<std::string> ListWinFolder(const std::string& winPath) const;

  // A host database in the home folder (replacing one with force); "" when
  // it was made, else the host's reason.
  std::string InitHost(bool force = true) const;
  // Imports a ledger file and logs `user` in with data set `dataNo`
  // selected; "" when done, else the host's reason.
  std::string ImportAndLogin(const std::string& ledgerPath, int dataNo,
                             const std::string& user = "tester") const;

 private:
  std::string home_;
};

// Whether the Windows world is laid over POSIX by the drive map (the Linux
// build), so that drives.ini, QUILL_LOGVIEW and POSIX paths mean something.
bool WorldHasDriveMap();

// The path of a file of the source tree (QUILL_SOURCE_DIR, else the tree
// this program was built from), e.g. "tests/export/data/ledger_mix.json".
std::string SourcePath(const std::string& rel);
// The path of a file of the build folder, e.g. "bin/quill-host". Found from
// this program's own place (test programs live in <build>/tests), so a copy
// of the build that runs elsewhere starts its own programs.
std::string BuildPath(const std::string& rel);
// The whole of a file of the source tree, or "<missing PATH>".
std::string ReadSourceFile(const std::string& rel);

#endif  // QUILL_TESTS_SUPPORT_TEMP_WORLD_H_
