// The Windows API that the system speaks, as the Linux build gives it: the
// types, constants and result codes, and the Windows functions the system
// calls, answered from the drive map (posix/drivemap.h) over POSIX.
//
// The system was written against the Windows API; these keep its names and
// values so that the code above reads the same on both systems, while the
// behaviour underneath is ours. Include platform/wintypes.h, not this file.
#ifndef QUILL_PLATFORM_POSIX_WINAPI_H_
#define QUILL_PLATFORM_POSIX_WINAPI_H_

#include <cstddef>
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

// --- Kernel ------------------------------------------------------------

// Milliseconds since an arbitrary start (monotonic), wrapping at 2^32.
DWORD GetTickCount();

// Drive type of a root such as "C:\" (only the letter counts): DRIVE_* above;
// DRIVE_UNKNOWN for a letter that is not mapped.
UINT GetDriveTypeA(const char* rootPath);

// "C:\windows" (size-limited copy; returns the length, 0 when it does not fit).
UINT GetWindowsDirectoryA(char* buf, UINT size);
// The temporary folder, with a trailing backslash ("C:\windows\Temp\" or as
// laid out); returns its length, or the needed size when it does not fit.
DWORD GetTempPathA(DWORD size, char* buf);

struct OSVERSIONINFOA {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  char szCSDVersion[128];
};
// Reports the NT family (dwPlatformId 2). FALSE when the size field is wrong.
BOOL GetVersionExA(OSVERSIONINFOA* info);

// Windows path of the running program ("C:\...\QuillTalExport" or "Z:\..."),
// as the framework records the module path. Returns the length copied.
DWORD GetModuleFileNameA(void* module, char* buf, DWORD size);

BOOL CreateDirectoryA(const char* path, void* securityAttributes);
BOOL RemoveDirectoryA(const char* path);

// Reading a value from a private-profile (INI) file, as the Windows function
// does: section and key match case-insensitively, blanks around keys and
// values are trimmed, a value in matching double quotes loses them; a missing
// file, section or key gives `defaultValue`. At most size - 1 bytes are
// copied (then NUL); returns the number of bytes copied, without the NUL. A
// null key or section is not supported (returns 0 with an empty buffer).
DWORD GetPrivateProfileStringA(const char* section, const char* key,
                               const char* defaultValue, char* buf,
                               DWORD size, const char* fileName);

// --- Shell path functions -------------------------------------------------

BOOL PathFileExistsA(const char* path);   // file or folder exists
BOOL PathIsDirectoryA(const char* path);  // an existing folder
// Pointer just past the root ("C:\" or "\\server\share\"); nullptr when the
// path has no root. Steps over double-byte characters.
const char* PathSkipRootA(const char* path);
// Cuts the path to its root in place ("C:\", "\\server\share"); FALSE when
// there is none.
BOOL PathStripToRootA(char* path);

// --- User interface ---------------------------------------------------------

// Shows the box through the program's message presenter (msgbox.h).
int MessageBoxA(HWND owner, const char* text, const char* caption, UINT style);

// --- Task memory --------------------------------------------------------------

// Blocks that one side allocates and the other frees, as the host does with
// the asset kind list.
void* CoTaskMemAlloc(std::size_t size);  // null when no memory
void CoTaskMemFree(void* block);         // null is allowed

#endif  // QUILL_PLATFORM_POSIX_WINAPI_H_
