// Files to remove when the process is interrupted.
//
// A run that writes large temporaries registers each one while it exists.
// When SIGINT, SIGTERM or SIGHUP ends the process (on Windows Ctrl+C,
// Ctrl+Break, the console closing, the user logging off or the system
// shutting down, which Windows delivers on a thread of its own), the handler
// removes every registered file and ends the process with status
// kPlInterruptedExit, the status of a failed export: the earlier files stay
// as they were and nothing of the run is left. The handler is installed with the first registration,
// and only for a signal whose disposition is still the default, so a
// program that handles a signal itself keeps its own handling.
//
// Registering and forgetting are safe from any thread and against the
// handler at any instant: a slot is claimed, its path written and only then
// published by one atomic store, and the handler takes a published slot for
// itself before it reads the path. Threads the program starts take the
// signals nowhere but on the thread that started the run: PlStartThread
// starts them with the signals blocked.
#ifndef QUILL_PLATFORM_INTERRUPT_H_
#define QUILL_PLATFORM_INTERRUPT_H_

#include <functional>
#include <thread>

#include "platform/sys.h"

constexpr int kPlInterruptedExit = 4;

// Registers the file at winPath; returns a ticket for PlForgetOnInterrupt,
// or -1 when the table is full or the path does not map (the file is then
// only left behind by an interruption).
int PlRemoveOnInterrupt(const char* winPath);
// The file has been renamed or removed: it is no longer the handler's.
void PlForgetOnInterrupt(int ticket);

// Starts a thread running body with SIGINT, SIGTERM and SIGHUP blocked, so
// that an interruption is always handled on a thread of the run itself.
// Every thread of the product is started this way.
std::thread PlStartThread(std::function<void()> body);

// Holds the interruptions back on the calling thread while it lives: a
// signal that arrives meanwhile ends the process (as above) only when the
// object goes, so that a sequence of renames that must not stop half-way
// finishes first. Other threads of the program never take these signals.
class PlInterruptsDeferred {
 public:
  PlInterruptsDeferred();
  ~PlInterruptsDeferred();
  PlInterruptsDeferred(const PlInterruptsDeferred&) = delete;
  PlInterruptsDeferred& operator=(const PlInterruptsDeferred&) = delete;

 private:
  plsys::SignalMask saved_;  // the thread's signal mask before
};

#endif  // QUILL_PLATFORM_INTERRUPT_H_
