#include "platform/interrupt.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>

#include "platform/winworld.h"

namespace {

constexpr int kSlots = 16;

// A slot's life: claimed by one registration (its path being written),
// published (the handler's to remove), taken back by the handler while it
// removes the file. Only a free slot is claimed, only a published one is
// forgotten or taken: the path never changes while the handler may read it.
enum SlotState : int { kFree = 0, kClaimed, kPublished, kRemoving };

char g_paths[kSlots][PATH_MAX];
std::atomic<int> g_state[kSlots];
static_assert(std::atomic<int>::is_always_lock_free, "the handler needs lock-free slots");

std::once_flag g_installed;

const int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void OnInterrupt(int) {
  for (int i = 0; i < kSlots; ++i) {
    int published = kPublished;
    if (g_state[i].compare_exchange_strong(published, kRemoving, std::memory_order_acquire))
      unlink(g_paths[i]);
  }
  _exit(kPlInterruptedExit);
}

void Install() {
  for (int sig : kSignals) {
    struct sigaction old;
    if (sigaction(sig, nullptr, &old) != 0 || old.sa_handler != SIG_DFL) continue;
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = OnInterrupt;
    sigfillset(&sa.sa_mask);
    sigaction(sig, &sa, nullptr);
  }
}

// Blocks the signals on the calling thread while it lives.
class BlockSignals {
 public:
  BlockSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : kSignals) sigaddset(&set, sig);
    pthread_sigmask(SIG_BLOCK, &set, &old_);
  }
  ~BlockSignals() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }

 private:
  sigset_t old_;
};

}  // namespace

int PlRemoveOnInterrupt(const char* winPath) {
  std::string posix;
  if (!PlMapPath(winPath, &posix) || posix.size() >= PATH_MAX) return -1;
  std::call_once(g_installed, Install);
  for (int i = 0; i < kSlots; ++i) {
    int free = kFree;
    if (!g_state[i].compare_exchange_strong(free, kClaimed, std::memory_order_acquire)) continue;
    std::memcpy(g_paths[i], posix.c_str(), posix.size() + 1);
    g_state[i].store(kPublished, std::memory_order_release);
    return i;
  }
  return -1;
}

void PlForgetOnInterrupt(int ticket) {
  if (ticket < 0 || ticket >= kSlots) return;
  // A slot the handler has taken stays its own: the process is ending.
  int published = kPublished;
  g_state[ticket].compare_exchange_strong(published, kFree, std::memory_order_release);
}

std::thread PlStartThread(std::function<void()> body) {
  // The new thread inherits the mask in force when it is made.
  BlockSignals block;
  return std::thread(std::move(body));
}

PlInterruptsDeferred::PlInterruptsDeferred() {
  static_assert(sizeof(sigset_t) <= sizeof saved_, "room for a signal mask");
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kSignals) sigaddset(&set, sig);
  pthread_sigmask(SIG_BLOCK, &set, reinterpret_cast<sigset_t*>(saved_));
}

PlInterruptsDeferred::~PlInterruptsDeferred() {
  pthread_sigmask(SIG_SETMASK, reinterpret_cast<const sigset_t*>(saved_), nullptr);
}
