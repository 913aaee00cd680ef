#include "app/logviewer.h"

#include "platform/clock.h"
#include "platform/process.h"
#include "platform/winworld.h"

void BuildViewerCommandLine(const char* logPath, std::string* commandLine,
                            std::string* folder) {
  char windows[MAX_PATH + 1] = {};
  GetWindowsDirectoryA(windows, sizeof windows);
  folder->assign(1, windows[0]);

  OSVERSIONINFOA version = {};
  version.dwOSVersionInfoSize = sizeof version;
  if (GetVersionExA(&version)) {
    folder->append(version.dwPlatformId == VER_PLATFORM_WIN32_NT
                       ? ":\\Program Files\\Windows NT\\Accessories"
                       : ":\\Program Files\\Accessories");
  }
  *commandLine = *folder;
  commandLine->append("\\Wordpad.exe ");
  commandLine->push_back('"');
  commandLine->append(logPath);
  commandLine->push_back('"');
}

int ExecuteProcess(char* commandLine, const char* currentFolder, char wait) {
  PlProcess process;
  if (!PlStartProcess(commandLine, currentFolder, &process)) return 0;

  PlMessagePump* pump = PlGetMessagePump();
  // Let the program finish what it was showing before the editor comes up.
  if (pump != nullptr) pump->DispatchPending(1000);

  if (wait == 1) {
    PlWaitProcess(&process, pump);
    // Clicks and keys given to our windows while the editor was open must
    // not act now.
    if (pump != nullptr) pump->DiscardPending();
  }
  return 1;
}
