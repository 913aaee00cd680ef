// The message pump used while the program waits for another process.
//
// While the log viewer is open the program must keep its windows painted but
// act on nothing the user does to them; when the viewer has ended, whatever
// the user clicked or typed meanwhile is thrown away. From the first
// DispatchPaint until DiscardPending every user input event to this program
// (keys, mouse, wheel, touch, the close box) is dropped and counted; only
// repaint and other internal work is processed.
#ifndef QUILL_UI_QT_PUMP_H_
#define QUILL_UI_QT_PUMP_H_

#include <memory>

#include "platform/process.h"

class QCoreApplication;

class QtMessagePump : public PlMessagePump {
 public:
  QtMessagePump();
  ~QtMessagePump() override;
  QtMessagePump(const QtMessagePump&) = delete;
  QtMessagePump& operator=(const QtMessagePump&) = delete;

  // Processes everything that is waiting, for at most maxMs milliseconds.
  void DispatchPending(int maxMs) override;
  // Processes repaint work; user input is held back and dropped.
  void DispatchPaint() override;
  // Drops the input held back or still queued, and ends the blocking.
  void DiscardPending() override;

  // Whether input is being held back, and how many input events were
  // dropped since the blocking began.
  bool Blocking() const;
  int Dropped() const;

 private:
  class Blocker;
  // From now until DiscardPending, input from the window system is dropped.
  void StartBlocking(QCoreApplication* app);

  std::unique_ptr<Blocker> blocker_;
  bool installed_ = false;
};

#endif  // QUILL_UI_QT_PUMP_H_
