/*
 * Gives today's local date, taken from QUILL_TODAY when it holds a valid yyyymmdd value and from
 * the system otherwise.
 */
#include "platform/clock.h"

#include "platform/sys.h"

namespace {

// QUILL_TODAY=yyyymmdd with a plausible month and day; false otherwise.
bool FixedToday(int* year, int* month, int* day) {
  const char* s = plsys::Env("QUILL_TODAY");
  if (s == nullptr) return false;
  int v = 0;
  for (int i = 0; i < 8; ++i) {
    // A terminator inside the first eight characters fails here, so s[8] is read only after eight
    // digits.
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
  }
  if (s[8] != '\0') return false;
  const int y = v / 10000, m = v / 100 % 100, d = v % 100;
  if (y < 1 || m < 1 || m > 12 || d < 1 || d > 31) return false;
  *year = y;
  *month = m;
  *day = d;
  return true;
}

}  // namespace

void PlLocalDate(int* year, int* month, int* day) {
  if (FixedToday(year, month, day)) return;
  plsys::LocalDate(year, month, day);
}
