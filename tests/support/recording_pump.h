// RecordingPump: a message pump that tells what a wait asked of the user
// interface, for tests of waits (for a program, for a folder's lock): how
// often it painted, processed everything or dropped the input, and in which
// order (a run of calls of one kind noted once).
#ifndef QUILL_TESTS_SUPPORT_RECORDING_PUMP_H_
#define QUILL_TESTS_SUPPORT_RECORDING_PUMP_H_

#include <string>
#include <vector>

#include "platform/process.h"

class RecordingPump : public PlMessagePump {
 public:
  void DispatchPending(int) override { Note(&pendings, "pending"); }
  void DispatchPaint() override { Note(&paints, "paint"); }
  void DiscardPending() override { Note(&discards, "discard"); }

  int pendings = 0;
  int paints = 0;
  int discards = 0;
  std::vector<std::string> calls;

 private:
  void Note(int* count, const char* what) {
    ++*count;
    if (calls.empty() || calls.back() != what) calls.push_back(what);
  }
};

#endif  // QUILL_TESTS_SUPPORT_RECORDING_PUMP_H_
