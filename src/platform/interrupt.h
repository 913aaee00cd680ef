// Files to remove when the process is interrupted.
//
// A run that writes large temporaries registers each one while it exists.
// When SIGINT, SIGTERM or SIGHUP ends the process, the handler removes every
// registered file and ends the process with status kPlInterruptedExit, the
// status of a failed export: the earlier files stay as they were and nothing
// of the run is left. The handler is installed with the first registration,
// and only for a signal whose disposition is still the default, so a
// program that handles a signal itself keeps its own handling.
#ifndef QUILL_PLATFORM_INTERRUPT_H_
#define QUILL_PLATFORM_INTERRUPT_H_

constexpr int kPlInterruptedExit = 4;

// Registers the file at winPath; returns a ticket for PlForgetOnInterrupt,
// or -1 when the table is full or the path does not map (the file is then
// only left behind by an interruption).
int PlRemoveOnInterrupt(const char* winPath);
// The file has been renamed or removed: it is no longer the handler's.
void PlForgetOnInterrupt(int ticket);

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
  alignas(16) unsigned char saved_[128];  // the thread's signal mask before (a sigset_t)
};

#endif  // QUILL_PLATFORM_INTERRUPT_H_
