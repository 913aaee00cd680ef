// The log viewer's command line, and starting and waiting for it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/logviewer.h"
#include "support/app_world.h"
#include "platform/process.h"
#include "support/recording_pump.h"

namespace {

// The fixture adds nothing to AppWorld. It exists so the tests share its world setup.
class LogViewer : public AppWorld {};

TEST_F(LogViewer, CommandLineQuotesTheLogPath) {
  std::string commandLine, folder;
  BuildViewerCommandLine("C:\\out put\\QuillTalSysErr.txt", &commandLine, &folder);
  // In the default world Windows is on drive C, so the editor's folder is C:.
  EXPECT_EQ(folder, "C:\\Program Files\\Windows NT\\Accessories");
  // Only the log path is quoted, so its blank survives as one argument. The editor's own path,
  // blanks included, is left unquoted.
  EXPECT_EQ(commandLine,
            "C:\\Program Files\\Windows NT\\Accessories\\Wordpad.exe \"C:\\out put\\QuillTalSysErr.txt\"");
}


TEST_F(LogViewer, WaitsForTheEditorAndDropsInputGivenMeanwhile) {
  if (!WorldHasDriveMap()) GTEST_SKIP() << "the fake editor and drive D are the drive map's";
  RecordingPump pump;
  // PlSetMessagePump returns the pump it replaces, which is put back right after the call.
  PlMessagePump* previous = PlSetMessagePump(&pump);
  std::string commandLine, folder;
  BuildViewerCommandLine("C:\\a b\\log.txt", &commandLine, &folder);
  // The final 1 asks ExecuteProcess to wait for the editor to end. It returns 1 when the process
  // was started.
  EXPECT_EQ(ExecuteProcess(commandLine.data(), folder.c_str(), 1), 1);
  PlSetMessagePump(previous);
  // The path with its blank arrived as one argument, and the editor had
  // ended when the call returned.
  EXPECT_EQ(EditorRecord(), "C:\\a b\\log.txt|\nend\n");
  ASSERT_GE(pump.calls.size(), 2u);
  EXPECT_EQ(pump.calls.front(), "pending");
  // While waiting, the pump is first asked about pending input, and the input that arrived
  // meanwhile is discarded last.
  EXPECT_EQ(pump.calls.back(), "discard");
}

TEST_F(LogViewer, MissingEditorIsReportedWithoutWaiting) {
  if (!WorldHasDriveMap()) GTEST_SKIP() << "the missing editor is the drive map's; Windows has WordPad";
  char commandLine[] = "C:\\Program Files\\Nowhere\\Wordpad.exe \"C:\\log.txt\"";
  // An editor that cannot be started gives 0, and the call does not wait.
  EXPECT_EQ(ExecuteProcess(commandLine, "C:\\", 1), 0);
}

}  // namespace

namespace {

TEST_F(LogViewer, WindowsOnDriveD) {
  if (!WorldHasDriveMap()) GTEST_SKIP() << "the fake editor and drive D are the drive map's";
  // WindowsDrive=D moves the editor's folder to drive D, while the log path stays on C as it was
  // given.
  SetDrives("[Drives]\nC=fixed," + HomePath("drive_c") + "\nD=fixed," + HomePath("drive_d") +
            "\n[System]\nWindowsDrive=D\n");
  std::string commandLine, folder;
  BuildViewerCommandLine("C:\\out\\QuillMirSysErr.txt", &commandLine, &folder);
  EXPECT_EQ(folder, "D:\\Program Files\\Windows NT\\Accessories");
  EXPECT_EQ(commandLine,
            "D:\\Program Files\\Windows NT\\Accessories\\Wordpad.exe \"C:\\out\\QuillMirSysErr.txt\"");
  EXPECT_EQ(ExecuteProcess(commandLine.data(), folder.c_str(), 1), 1);
  EXPECT_EQ(EditorRecord(), "C:\\out\\QuillMirSysErr.txt|\nend\n");
}

}  // namespace
