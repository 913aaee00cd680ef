// The few Windows types, constants and result codes that the system speaks.
//
// The system was written against the Windows API; the platform layer keeps
// those names and values so that the code above it reads the same, while the
// behaviour underneath is ours (see the other headers of this folder).
#ifndef QUILL_PLATFORM_WINTYPES_H_
#define QUILL_PLATFORM_WINTYPES_H_

#include <cstdint>

typedef void* HWND;
typedef unsigned int UINT;
typedef int BOOL;
typedef std::uint32_t DWORD;
typedef std::uint8_t BYTE;

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

constexpr int MAX_PATH = 260;

// Message box styles and answers.
constexpr UINT MB_OK = 0x00;
constexpr UINT MB_YESNO = 0x04;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONEXCLAMATION = 0x30;
constexpr UINT MB_ICONINFORMATION = 0x40;
constexpr UINT MB_TYPEMASK = 0x0F;
constexpr UINT MB_ICONMASK = 0xF0;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Drive types as GetDriveTypeA reports them.
constexpr UINT DRIVE_UNKNOWN = 0;
constexpr UINT DRIVE_NO_ROOT_DIR = 1;
constexpr UINT DRIVE_REMOVABLE = 2;
constexpr UINT DRIVE_FIXED = 3;
constexpr UINT DRIVE_REMOTE = 4;
constexpr UINT DRIVE_CDROM = 5;
constexpr UINT DRIVE_RAMDISK = 6;

// Virtual keys the dialog handles.
constexpr int VK_TAB = 0x09;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;  // Alt
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_F12 = 0x7B;

// Platform id of the NT family in the version record.
constexpr DWORD VER_PLATFORM_WIN32_NT = 2;

#endif  // QUILL_PLATFORM_WINTYPES_H_
