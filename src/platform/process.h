// Starting a program from a Windows command line and waiting for it.
#ifndef QUILL_PLATFORM_PROCESS_H_
#define QUILL_PLATFORM_PROCESS_H_

#include "platform/wintypes.h"

// What the user interface does while the program waits for another process:
// the Qt program processes paint events only and discards input afterwards;
// tests record the calls.
class PlMessagePump {
 public:
  virtual ~PlMessagePump() = default;
  // Processes the messages already waiting, for at most maxMs milliseconds.
  virtual void DispatchPending(int maxMs) = 0;
  // Processes waiting repaint work only.
  virtual void DispatchPaint() = 0;
  // Drops every waiting input message without handling it.
  virtual void DiscardPending() = 0;
};

struct PlProcess {
  int pid = -1;            // the system's id of the process
  void* handle = nullptr;  // Windows: the process handle, closed by PlWaitProcess
};

// Starts the program named by a Windows command line, in a Windows current
// folder. The program part may be quoted; unquoted with blanks, it is
// resolved as Windows does ("C:\Program Files\x\y.exe a" tries "C:\Program",
// "C:\Program Files\x\y.exe", ... until an existing file is found, also with
// ".exe" added). Arguments are split by the Windows rules (double quotes
// group blanks) and passed in UTF-8. False when nothing could be started
// (errno set); nothing then needs closing.
bool PlStartProcess(const char* commandLine, const char* currentFolder,
                    PlProcess* process);

// Waits for the process to end. While it runs, pump->DispatchPaint() is
// called whenever repaint work may be waiting (at least every 50 ms); pump
// may be null. Returns the exit status, -1 when it could not be waited for.
int PlWaitProcess(PlProcess* process, PlMessagePump* pump);

// The installed message pump of the running program (null: none).
PlMessagePump* PlSetMessagePump(PlMessagePump* pump);
PlMessagePump* PlGetMessagePump();

#endif  // QUILL_PLATFORM_PROCESS_H_
