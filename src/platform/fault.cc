#include "platform/fault.h"

namespace {

// Calls left until the armed one, per point; 0 means not armed.
int g_countdown[PlFault_Count];
bool g_fired[PlFault_Count];

}  // namespace

void PlFaultArm(PlFaultPoint point, int n) {
  if (point < 0 || point >= PlFault_Count) return;
  g_countdown[point] = n > 0 ? n : 0;
  g_fired[point] = false;
}

void PlFaultReset() {
  for (int i = 0; i < PlFault_Count; ++i) {
    g_countdown[i] = 0;
    g_fired[i] = false;
  }
}

bool PlFaultFired(PlFaultPoint point) {
  return point >= 0 && point < PlFault_Count && g_fired[point];
}

bool PlFaultHit(PlFaultPoint point) {
  if (g_countdown[point] <= 0) return false;
  if (--g_countdown[point] > 0) return false;
  g_fired[point] = true;
  return true;
}
