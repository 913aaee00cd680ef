// Time: the local date. (The millisecond tick count is the system's
// GetTickCount, wintypes.h.)
#ifndef QUILL_PLATFORM_CLOCK_H_
#define QUILL_PLATFORM_CLOCK_H_

#include "platform/wintypes.h"

// Today's local date. The environment variable QUILL_TODAY=yyyymmdd fixes it,
// so that golden files and tests do not depend on the day they run.
void PlLocalDate(int* year, int* month, int* day);

#endif  // QUILL_PLATFORM_CLOCK_H_
