// The POSIX implementation of the seam's environment, interrupts, time,
// memory and text conversion (sys.cc holds the files, folders, names and
// processes of sys.h).
#include <errno.h>
#include <iconv.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#include "platform/sys.h"

// SignalMask is an opaque byte buffer; these checks ensure a sigset_t fits in it and may be
// addressed through it.
static_assert(sizeof(sigset_t) <= sizeof(plsys::SignalMask::bytes), "room for a signal mask");
static_assert(alignof(sigset_t) <= alignof(plsys::SignalMask), "a signal mask's alignment");

namespace plsys {

namespace {

// The three signals that the handler catches and that HoldInterrupts blocks.
const int kInterruptSignals[] = {SIGINT, SIGTERM, SIGHUP};

sigset_t* MaskOf(SignalMask* m) { return reinterpret_cast<sigset_t*>(m->bytes); }
const sigset_t* MaskOf(const SignalMask& m) { return reinterpret_cast<const sigset_t*>(m.bytes); }

iconv_t Cd(Converter cv) { return static_cast<iconv_t>(cv); }

}  // namespace

const char* Env(const char* name) { return ::getenv(name); }

void SetEnv(const char* name, const char* value) { ::setenv(name, value, 1); }

void CatchInterrupts(InterruptHandler handler) {
  for (int sig : kInterruptSignals) {
    struct sigaction old;
    // Only a signal still at its default action gets the handler, so one already ignored or
    // handled keeps that behaviour.
    if (::sigaction(sig, nullptr, &old) != 0 || old.sa_handler != SIG_DFL) continue;
    struct sigaction sa;
    ::memset(&sa, 0, sizeof sa);
    sa.sa_handler = handler;
    ::sigfillset(&sa.sa_mask);
    ::sigaction(sig, &sa, nullptr);
  }
}

void HoldInterrupts(SignalMask* saved) {
  sigset_t set;
  ::sigemptyset(&set);
  for (int sig : kInterruptSignals) ::sigaddset(&set, sig);
  ::pthread_sigmask(SIG_BLOCK, &set, MaskOf(saved));
}

void RestoreSignals(const SignalMask& saved) {
  ::pthread_sigmask(SIG_SETMASK, MaskOf(saved), nullptr);
}

void UnlinkFromHandler(const char* path) { ::unlink(path); }

void ExitFromHandler(int code) { ::_exit(code); }

std::uint64_t MonotonicMs() {
  timespec ts;
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  // Seconds and nanoseconds are both reduced to milliseconds; 2 s plus 750000000 ns gives 2750.
  return static_cast<std::uint64_t>(ts.tv_sec) * 1000u +
         static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u;
}

void SleepMs(int ms) {
  // 1500 ms becomes 1 s and 500000000 ns.
  timespec ts{ms / 1000, (ms % 1000) * 1000000L};
  // nanosleep writes the time still left back into ts, so a sleep cut short by a signal resumes
  // for only the remainder.
  while (::nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

void LocalDate(int* year, int* month, int* day) {
  const time_t now = ::time(nullptr);
  struct tm tm {};
  ::localtime_r(&now, &tm);
  *year = tm.tm_year + 1900;
  *month = tm.tm_mon + 1;
  *day = tm.tm_mday;
}

void* MapMemory(std::size_t bytes) {
  void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return nullptr;
#ifdef MADV_HUGEPAGE
  // Only advice: where it is refused the table works in small pages.
  ::madvise(p, bytes, MADV_HUGEPAGE);
#endif
  return p;
}

// The pages stay mapped, but their contents are thrown away; a later read of this private
// anonymous memory sees zeros.
void DiscardMemory(void* p, std::size_t bytes) { ::madvise(p, bytes, MADV_DONTNEED); }

void UnmapMemory(void* p, std::size_t bytes) { ::munmap(p, bytes); }

Converter OpenConverter(const char* to, const char* from) {
  const iconv_t cd = ::iconv_open(to, from);
  // iconv_open reports failure as (iconv_t)-1; it is turned into nullptr so callers test a single
  // value.
  return cd == reinterpret_cast<iconv_t>(-1) ? nullptr : cd;
}

void CloseConverter(Converter cv) {
  if (cv != nullptr) ::iconv_close(Cd(cv));
}

// Null input and output arguments return the converter to its initial shift state.
void ResetConverter(Converter cv) { ::iconv(Cd(cv), nullptr, nullptr, nullptr, nullptr); }

int Convert(Converter cv, char** src, std::size_t* srcLeft, char** dst, std::size_t* dstLeft) {
  if (::iconv(Cd(cv), src, srcLeft, dst, dstLeft) == static_cast<std::size_t>(-1)) return errno;
  // Any input left after a call that did not fail is also reported as EINVAL.
  return *srcLeft == 0 ? 0 : EINVAL;
}

}  // namespace plsys
