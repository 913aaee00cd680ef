// PlWriteBehind: one buffer at a time written by a thread of its own.
//
// A file stream that fills a buffer while the previous one is being written
// keeps formatting off write(2)'s path: Start hands a full buffer to the
// writing thread and returns at once; Wait returns when it is written, with
// the outcome. One write is in flight at most, so the bytes reach the file
// in the order they were handed over. The caller passes the write fault
// point itself, on its own thread, before Start: the fault walks count the
// writes in the order they are issued whatever the thread does. The thread
// lives as long as the object. A write that fails raises a flag the caller
// can read at any time without waiting (Failed), so a stream stops taking
// bytes as soon as a buffer is known lost, not only at its next hand-over.
#ifndef QUILL_PLATFORM_WRITEBEHIND_H_
#define QUILL_PLATFORM_WRITEBEHIND_H_

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>

// What to ask of the disk after a write (offsets in the file; a length of
// 0 asks nothing): start writing one range, and wait for an earlier one to
// be written and drop it from the cache (plsys::StartWriteback and
// plsys::DropWritten).
struct PlWritebackHint {
  std::size_t startAt = 0;
  std::size_t startLength = 0;
  std::size_t dropAt = 0;
  std::size_t dropLength = 0;
};

void PlWritebackHintCarryOut(int fd, const PlWritebackHint& hint);

class PlWriteBehind {
 public:
  PlWriteBehind();
  ~PlWriteBehind();
  PlWriteBehind(const PlWriteBehind&) = delete;
  PlWriteBehind& operator=(const PlWriteBehind&) = delete;

  // Writes the n bytes at p to fd on the writing thread; p stays the
  // caller's to keep unchanged until Wait. Only after Wait (or first). The
  // hint is carried out after a write that succeeded, on the same thread.
  void Start(int fd, const char* p, std::size_t n, const PlWritebackHint& hint = {});
  // Waits for the write Start began (none: returns at once). 0 or the errno
  // value of the failed write; lowers the flag.
  int Wait();
  bool Busy() const { return busy_; }
  // The write in flight has failed and Wait has not reported it yet. Set by
  // the writing thread: a load, never a wait.
  const std::atomic<bool>& Failed() const { return failed_; }

 private:
  void Run();

  std::mutex mu_;
  std::condition_variable cv_;
  int fd_ = -1;
  const char* p_ = nullptr;
  std::size_t n_ = 0;
  PlWritebackHint hint_;
  int err_ = 0;
  bool busy_ = false;  // a write was started and not yet waited for
  bool ready_ = false;  // the thread has the write
  bool finished_ = false;  // the thread is done with it
  bool quit_ = false;
  std::atomic<bool> failed_{false};
  std::thread thread_;  // last: it starts once the rest is set
};

#endif  // QUILL_PLATFORM_WRITEBEHIND_H_
