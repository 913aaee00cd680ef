#include "platform/interrupt.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>

#include "platform/sys.h"
#include "platform/winworld.h"

namespace {

constexpr int kSlots = 16;

// A slot's life: claimed by one registration (its path being written),
// published (the handler's to remove), taken back by the handler while it
// removes the file. Only a free slot is claimed, only a published one is
// forgotten or taken: the path never changes while the handler may read it.
enum SlotState : int { kFree = 0, kClaimed, kPublished, kRemoving };

char g_paths[kSlots][plsys::kPathMax];
std::atomic<int> g_state[kSlots];
static_assert(std::atomic<int>::is_always_lock_free, "the handler needs lock-free slots");

std::once_flag g_installed;

extern "C" void OnInterrupt(int) {
  for (int i = 0; i < kSlots; ++i) {
    int published = kPublished;
    if (g_state[i].compare_exchange_strong(published, kRemoving, std::memory_order_acquire))
      plsys::UnlinkFromHandler(g_paths[i]);
  }
  plsys::ExitFromHandler(kPlInterruptedExit);
}

void Install() { plsys::CatchInterrupts(OnInterrupt); }

// Blocks the signals on the calling thread while it lives.
class BlockSignals {
 public:
  BlockSignals() { plsys::HoldInterrupts(&old_); }
  ~BlockSignals() { plsys::RestoreSignals(old_); }

 private:
  plsys::SignalMask old_;
};

}  // namespace

int PlRemoveOnInterrupt(const char* winPath) {
  std::string posix;
  if (!PlMapPath(winPath, &posix) || posix.size() >= plsys::kPathMax) return -1;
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

PlInterruptsDeferred::PlInterruptsDeferred() { plsys::HoldInterrupts(&saved_); }

PlInterruptsDeferred::~PlInterruptsDeferred() { plsys::RestoreSignals(saved_); }
