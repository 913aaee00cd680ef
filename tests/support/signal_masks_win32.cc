// On Windows no thread of the program takes an interruption: the system
// delivers a console event on a thread of its own.
#include <windows.h>
#include <tlhelp32.h>

#include "support/signal_masks.h"

std::vector<int> ThreadsTakingInterrupts() { return {}; }

int ThreadCount() {
  const HANDLE snap = ::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snap == INVALID_HANDLE_VALUE) return 0;
  const DWORD self = ::GetCurrentProcessId();
  int n = 0;
  THREADENTRY32 t = {};
  t.dwSize = sizeof t;
  for (BOOL more = ::Thread32First(snap, &t); more; more = ::Thread32Next(snap, &t)) {
    if (t.th32OwnerProcessID == self) ++n;
  }
  ::CloseHandle(snap);
  return n;
}
