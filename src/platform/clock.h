// Time: a millisecond tick count and the local date.
#ifndef QUILL_PLATFORM_CLOCK_H_
#define QUILL_PLATFORM_CLOCK_H_

#include "platform/wintypes.h"

// Milliseconds since an arbitrary start (monotonic), wrapping at 2^32.
DWORD GetTickCount();

// Today's local date. The environment variable QUILL_TODAY=yyyymmdd fixes it,
// so that golden files and tests do not depend on the day they run.
void PlLocalDate(int* year, int* month, int* day);

#endif  // QUILL_PLATFORM_CLOCK_H_
