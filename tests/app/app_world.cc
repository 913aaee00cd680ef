/*
 * Sets each test up in a fresh temporary home folder with a fake log-viewer script, then points
 * QUILL_HOME, QUILL_LOGVIEW and QUILL_TODAY at it before reloading the platform world and
 * resetting the host, fault and message-box state. TearDown resets that state again and deletes
 * the folder. Helpers rewrite drives.ini and reload, move whole files by Windows path, and read
 * back the editor's record.
 */
#include "app_world.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "hoststub/admin.h"
#include "platform/fault.h"
#include "platform/file.h"
#include "platform/fileapi.h"
#include "platform/msgbox.h"
#include "platform/winworld.h"

void AppWorld::SetUp() {
  // mkdtemp replaces the six X's in place and creates the folder; a null result fails the test
  // before home_ is set.
  char tmpl[] = "/tmp/quill-app-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  home_ = tmpl;
  // The editor records its arguments, waits a little so that a caller that
  // does not wait would be caught, and notes its end.
  const std::string editor = home_ + "/editor.sh";
  {
    std::ofstream f(editor);
    // Each run appends its arguments, each followed by '|', then a newline, and 0.3 s later "end"
    // on its own line; arguments a and b give "a|b|\nend\n".
    f << "#!/bin/sh\n"
      << "printf '%s|' \"$@\" >> '" << home_ << "/editor.txt'\n"
      << "echo >> '" << home_ << "/editor.txt'\n"
      << "sleep 0.3\n"
      << "echo end >> '" << home_ << "/editor.txt'\n";
  }
  // The script is started directly as the log viewer, so it needs the execute bits.
  chmod(editor.c_str(), 0755);
  setenv("QUILL_HOME", home_.c_str(), 1);
  setenv("QUILL_LOGVIEW", editor.c_str(), 1);
  setenv("QUILL_TODAY", "20210405", 1);
  PlWorldReload();
  HostReset();
  PlFaultReset();
  PlSetMessagePresenter(nullptr);
}

void AppWorld::TearDown() {
  PlFaultReset();
  HostFaultReset();
  HostReset();
  PlSetMessagePresenter(nullptr);
  std::string cmd = "rm -rf '" + home_ + "'";
  if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "cannot remove " << home_;
}

void AppWorld::SetDrives(const std::string& ini) {
  const std::string path = home_ + "/drives.ini";
  if (ini.empty()) {
    unlink(path.c_str());
  } else {
    std::ofstream(path) << ini;
  }
  PlWorldReload();
}

void AppWorld::WriteWinFile(const char* winPath, const std::string& content) {
  PlFile f;
  ASSERT_TRUE(f.Open(winPath, PlOpen_Write | PlOpen_Truncate)) << winPath;
  f.SetBinary(true);
  f.Write(content.data(), content.size());
  ASSERT_TRUE(f.Close());
}

std::string AppWorld::ReadWinFile(const char* winPath) {
  std::string posix;
  // Returns marker strings instead of asserting, so a test can compare the result against expected
  // content.
  if (!PlMapPath(winPath, &posix)) return "<unmapped>";
  std::ifstream f(posix, std::ios::binary);
  if (!f) return "<missing>";
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

bool AppWorld::Exists(const char* winPath) { return PathFileExistsA(winPath) != 0; }

void AppWorld::MakeFolder(const char* winPath) { ASSERT_TRUE(CreateDirectoryA(winPath, nullptr)); }

std::string AppWorld::EditorRecord() const {
  // Gives "" when the editor never ran and editor.txt does not exist.
  std::ifstream f(home_ + "/editor.txt");
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}
