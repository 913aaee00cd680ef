#include "platform/clock.h"

#include <cstdlib>
#include <ctime>

DWORD GetTickCount() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  const std::uint64_t ms = static_cast<std::uint64_t>(ts.tv_sec) * 1000u +
                           static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u;
  return static_cast<DWORD>(ms);
}

namespace {

// QUILL_TODAY=yyyymmdd with a plausible month and day; false otherwise.
bool FixedToday(int* year, int* month, int* day) {
  const char* s = std::getenv("QUILL_TODAY");
  if (s == nullptr) return false;
  int v = 0;
  for (int i = 0; i < 8; ++i) {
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
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  *year = tm.tm_year + 1900;
  *month = tm.tm_mon + 1;
  *day = tm.tm_mday;
}
