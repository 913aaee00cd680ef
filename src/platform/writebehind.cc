/*
 * Runs one write at a time on a dedicated thread. Start publishes the buffer under mu_ and sets
 * ready_; Run takes it, writes with the lock released, then records err_ and finished_. Wait
 * blocks until finished_ is set. A failed write raises failed_ at once so the caller can poll it,
 * and Wait clears it.
 */
#include "platform/writebehind.h"

#include <errno.h>

#include "platform/interrupt.h"
#include "platform/sys.h"

void PlWritebackHintCarryOut(int fd, const PlWritebackHint& hint) {
  if (hint.startLength > 0) plsys::StartWriteback(fd, hint.startAt, hint.startLength);
  if (hint.dropLength > 0) plsys::DropWritten(fd, hint.dropAt, hint.dropLength);
}

PlWriteBehind::PlWriteBehind() : thread_(PlStartThread([this] { Run(); })) {}

// quit_ ends the thread only when no write is ready, so a write handed over just before
// destruction is still carried out.
PlWriteBehind::~PlWriteBehind() {
  {
    std::lock_guard<std::mutex> lock(mu_);
    quit_ = true;
  }
  cv_.notify_all();
  thread_.join();
}

void PlWriteBehind::Start(int fd, const char* p, std::size_t n, const PlWritebackHint& hint) {
  {
    std::lock_guard<std::mutex> lock(mu_);
    fd_ = fd;
    p_ = p;
    n_ = n;
    hint_ = hint;
    err_ = 0;
    ready_ = true;
    finished_ = false;
  }
  // Run never reads busy_; only Start, Wait and Busy use it.
  busy_ = true;
  cv_.notify_all();
}

int PlWriteBehind::Wait() {
  if (!busy_) return 0;
  std::unique_lock<std::mutex> lock(mu_);
  cv_.wait(lock, [this] { return finished_; });
  busy_ = false;
  failed_.store(false, std::memory_order_relaxed);
  return err_;
}

// The caller passed the fault point when it issued the write; what is left
// is the system call, repeated until every byte is taken.
void PlWriteBehind::Run() {
  std::unique_lock<std::mutex> lock(mu_);
  for (;;) {
    cv_.wait(lock, [this] { return ready_ || quit_; });
    if (!ready_) return;
    ready_ = false;
    const int fd = fd_;
    const char* p = p_;
    std::size_t n = n_;
    const PlWritebackHint hint = hint_;
    lock.unlock();
    int err = 0;
    while (n > 0) {
      std::size_t done;
      err = plsys::WritePassed(fd, p, n, &done);
      // A write that takes no bytes counts as EIO, so the loop cannot spin forever.
      if (err == 0 && done == 0) err = EIO;
      if (err != 0) break;
      p += done;
      n -= done;
    }
    if (err == 0) PlWritebackHintCarryOut(fd, hint);
    lock.lock();
    err_ = err;
    finished_ = true;
    if (err != 0) failed_.store(true, std::memory_order_relaxed);
    cv_.notify_all();
  }
}
