// The message pump used while the program waits for another process or for
// a folder another run holds.
//
// While the log viewer is open, or while an export waits its turn for a
// folder, the program keeps its windows painted but acts on nothing the user
// does to them; when the wait is over, the keys and clicks given meanwhile
// are thrown away. Over the thread's Windows message queue: DispatchPending
// handles whatever is waiting, for a bounded time; DispatchPaint handles
// repaint messages only; DiscardPending removes the waiting input messages
// without handling them.
#ifndef QUILL_UI_WIN32_WINPUMP_H_
#define QUILL_UI_WIN32_WINPUMP_H_

#include "platform/process.h"

class WinMessagePump : public PlMessagePump {
 public:
  void DispatchPending(int maxMs) override;
  void DispatchPaint() override;
  void DiscardPending() override;
};

#endif  // QUILL_UI_WIN32_WINPUMP_H_
