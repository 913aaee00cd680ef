// Starting a program from a Windows command line, on Windows: CreateProcessA
// resolves the program part itself, and the wait keeps the windows painted
// with MsgWaitForMultipleObjects.
#include "platform/process.h"

#include <errno.h>

#include <string>

#include "platform/fault.h"
#include "platform/wintypes.h"

// Gives CreateProcessA no program name, so it takes the program from the line's first token; on
// failure, errno is set and process is left at pid -1 with a null handle.
bool PlStartProcess(const char* commandLine, const char* currentFolder, PlProcess* process) {
  process->pid = -1;
  process->handle = nullptr;
  // A null or empty line reports ENOENT, as a missing program would.
  if (commandLine == nullptr || *commandLine == '\0') {
    errno = ENOENT;
    return false;
  }
  if (PlFaultHit(PlFault_Spawn)) {
    errno = EIO;
    return false;
  }
  std::string line(commandLine);  // CreateProcessA may write into it
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  // An empty folder string counts as none, so the child starts in this program's current folder.
  if (!::CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        currentFolder != nullptr && *currentFolder != '\0' ? currentFolder : nullptr,
                        &si, &pi)) {
    const DWORD error = ::GetLastError();
    // Win32 errors fold into three values: missing names become ENOENT, denial becomes EACCES,
    // anything else EIO.
    errno = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
                    error == ERROR_DIRECTORY
                ? ENOENT
                : error == ERROR_ACCESS_DENIED ? EACCES : EIO;
    return false;
  }
  ::CloseHandle(pi.hThread);
  // Only the process handle is kept; the thread handle was closed because the wait needs just the
  // process.
  process->pid = static_cast<int>(pi.dwProcessId);
  process->handle = pi.hProcess;
  return true;
}

// Returns the exit code, then closes the handle and resets pid to -1; returns -1 with ECHILD when
// there is no handle or the wait fails.
int PlWaitProcess(PlProcess* process, PlMessagePump* pump) {
  if (process == nullptr || process->handle == nullptr) {
    errno = ECHILD;
    return -1;
  }
  const HANDLE h = static_cast<HANDLE>(process->handle);
  constexpr DWORD kPaintIntervalMs = 50;
  for (;;) {
    // With a pump, the wait wakes on paint messages or every 50 ms so windows keep repainting;
    // without one it blocks until the process ends.
    const DWORD r = pump != nullptr
                        ? ::MsgWaitForMultipleObjects(1, &h, FALSE, kPaintIntervalMs, QS_PAINT)
                        : ::WaitForSingleObject(h, INFINITE);
    if (r == WAIT_OBJECT_0) break;
    if (r == WAIT_FAILED) {
      errno = ECHILD;
      return -1;
    }
    pump->DispatchPaint();  // repaint work waiting, or the interval passed
  }
  DWORD code = 0;
  ::GetExitCodeProcess(h, &code);
  ::CloseHandle(h);
  process->handle = nullptr;
  process->pid = -1;
  return static_cast<int>(code);
}
