/*
 * Keeps a countdown, a fired flag and a call count for each fault point in file-level tables.
 * PlFaultArm sets a countdown, PlFaultHit counts it down and reports the armed call, and
 * PlFaultReset clears all three tables.
 */
#include "platform/fault.h"

namespace {

// Calls left until the armed one, per point; 0 means not armed.
int g_countdown[PlFault_TableSize];
bool g_fired[PlFault_TableSize];
int g_calls[PlFault_TableSize];
PlFaultObserver g_observer = nullptr;

}  // namespace

void PlFaultArm(PlFaultPoint point, int n) {
  if (point < 0 || point >= PlFault_TableSize) return;
  g_countdown[point] = n > 0 ? n : 0;
  g_fired[point] = false;
}

void PlFaultReset() {
  for (int i = 0; i < PlFault_TableSize; ++i) {
    g_countdown[i] = 0;
    g_fired[i] = false;
    g_calls[i] = 0;
  }
}

bool PlFaultFired(PlFaultPoint point) {
  return point >= 0 && point < PlFault_TableSize && g_fired[point];
}

void PlFaultObserve(PlFaultObserver observer) { g_observer = observer; }

bool PlFaultHit(PlFaultPoint point) {
  if (g_observer != nullptr) g_observer(point, ++g_calls[point]);
  if (g_countdown[point] <= 0) return false;
  // Armed with n = 3, the first two hits leave 2 and 1 and return false. The third reaches 0, sets
  // fired and returns true; later hits see 0 and pass.
  if (--g_countdown[point] > 0) return false;
  g_fired[point] = true;
  return true;
}
