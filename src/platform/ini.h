// Reading a value from a Windows private-profile (INI) file.
#ifndef QUILL_PLATFORM_INI_H_
#define QUILL_PLATFORM_INI_H_

#include "platform/wintypes.h"

// As the Windows function does: section and key match case-insensitively,
// blanks around keys and values are trimmed, a value in matching double
// quotes loses them; a missing file, section or key gives `defaultValue`.
// At most size - 1 bytes are copied (then NUL); returns the number of bytes
// copied, without the NUL. A null key or section is not supported (returns 0
// with an empty buffer).
DWORD GetPrivateProfileStringA(const char* section, const char* key,
                               const char* defaultValue, char* buf,
                               DWORD size, const char* fileName);

#endif  // QUILL_PLATFORM_INI_H_
