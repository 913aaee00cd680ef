// The Windows API that the system speaks, as the Windows build gives it: the
// system's own headers. Include platform/wintypes.h, not this file.
//
// Only the parts the system uses are taken in (no sockets, no OLE), and
// <windows.h> is kept from defining min and max. The few functions of the
// shell's path library and of COM's task memory the system calls are
// declared here as the system declares them: their own headers bring in
// COM's types, whose currency type would meet the host's CY. The generic names that
// <windows.h> turns into their ANSI or wide forms are left alone where the
// system has members of the same name (a frame's MessageBox): the system
// always names the ANSI function itself (MessageBoxA, CreateDirectoryA).
#ifndef QUILL_PLATFORM_WIN32_WINAPI_H_
#define QUILL_PLATFORM_WIN32_WINAPI_H_

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif

#include <windows.h>

extern "C" {
DECLSPEC_IMPORT WINBOOL WINAPI PathFileExistsA(LPCSTR path);
DECLSPEC_IMPORT WINBOOL WINAPI PathIsDirectoryA(LPCSTR path);
DECLSPEC_IMPORT LPSTR WINAPI PathSkipRootA(LPCSTR path);
DECLSPEC_IMPORT WINBOOL WINAPI PathStripToRootA(LPSTR path);
DECLSPEC_IMPORT LPVOID WINAPI CoTaskMemAlloc(SIZE_T size);
DECLSPEC_IMPORT void WINAPI CoTaskMemFree(LPVOID block);
}

#undef MessageBox
#undef GetMessage
#undef CreateFile
#undef DeleteFile
#undef CopyFile
#undef MoveFile
#undef GetObject
#undef SetCurrentDirectory
#undef GetCurrentDirectory

#endif  // QUILL_PLATFORM_WIN32_WINAPI_H_
