#include "platform/interrupt.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/winworld.h"

namespace {

constexpr int kSlots = 16;

// Written by the program with its signals blocked, read by the handler.
char g_paths[kSlots][PATH_MAX];
volatile sig_atomic_t g_used[kSlots];
bool g_installed = false;

const int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void OnInterrupt(int) {
  for (int i = 0; i < kSlots; ++i) {
    if (g_used[i]) unlink(g_paths[i]);
  }
  _exit(kPlInterruptedExit);
}

void Install() {
  if (g_installed) return;
  g_installed = true;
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

// Keeps the handler away while a slot changes.
class BlockSignals {
 public:
  BlockSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : kSignals) sigaddset(&set, sig);
    sigprocmask(SIG_BLOCK, &set, &old_);
  }
  ~BlockSignals() { sigprocmask(SIG_SETMASK, &old_, nullptr); }

 private:
  sigset_t old_;
};

}  // namespace

int PlRemoveOnInterrupt(const char* winPath) {
  std::string posix;
  if (!PlMapPath(winPath, &posix) || posix.size() >= PATH_MAX) return -1;
  BlockSignals block;
  Install();
  for (int i = 0; i < kSlots; ++i) {
    if (g_used[i]) continue;
    std::memcpy(g_paths[i], posix.c_str(), posix.size() + 1);
    g_used[i] = 1;
    return i;
  }
  return -1;
}

void PlForgetOnInterrupt(int ticket) {
  if (ticket < 0 || ticket >= kSlots) return;
  BlockSignals block;
  g_used[ticket] = 0;
}

PlInterruptsDeferred::PlInterruptsDeferred() {
  static_assert(sizeof(sigset_t) <= sizeof saved_, "room for a signal mask");
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kSignals) sigaddset(&set, sig);
  sigprocmask(SIG_BLOCK, &set, reinterpret_cast<sigset_t*>(saved_));
}

PlInterruptsDeferred::~PlInterruptsDeferred() {
  sigprocmask(SIG_SETMASK, reinterpret_cast<const sigset_t*>(saved_), nullptr);
}
