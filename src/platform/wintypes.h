// The Windows API that the system speaks: its types, constants and result
// codes, and the Windows functions the system calls (the kernel's, the
// shell's path functions, MessageBoxA, CoTaskMemFree, private profiles).
//
// On Windows they are the system's own; on Linux the platform layer gives
// them over POSIX. This header only chooses the file for the system the
// program is built for.
#ifndef QUILL_PLATFORM_WINTYPES_H_
#define QUILL_PLATFORM_WINTYPES_H_

#if defined(_WIN32)
#include "platform/win32/winapi.h"
#else
#include "platform/posix/winapi.h"
#endif

#endif  // QUILL_PLATFORM_WINTYPES_H_
