// The Windows implementation of the seam (sys.h): files, folders, names,
// processes, interrupts, time, memory and text conversion over Win32.
//
// Paths are Windows paths in the ANSI code page (CP932 on a Japanese
// system), as the system's own "A" functions take them. A descriptor is an
// index into a table of handles kept here, so that the layers above keep
// speaking small integers on both systems. Results are errno values: Win32
// errors are turned into them in one place (ErrnoOf).
#include "platform/sys.h"

// The system's declarations first: the other Windows headers build on them.
#include "platform/wintypes.h"

#include <bcrypt.h>
#include <errno.h>
#include <stdlib.h>
#include <string.h>

#include <atomic>
#include <mutex>
#include <string>

#include "platform/fault.h"

namespace plsys {

namespace {

// --- Errors --------------------------------------------------------------

int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_SUCCESS:
      return 0;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_CURRENT_DIRECTORY:
    case ERROR_NETWORK_ACCESS_DENIED:
      return EACCES;
    case ERROR_WRITE_PROTECT:
      return EROFS;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_DIR_NOT_EMPTY:
      return ENOTEMPTY;
    case ERROR_NOT_SAME_DEVICE:
      return EXDEV;
    case ERROR_TOO_MANY_OPEN_FILES:
      return EMFILE;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_INVALID_FUNCTION:
    case ERROR_NOT_SUPPORTED:
    case ERROR_CALL_NOT_IMPLEMENTED:
      return ENOSYS;
    case ERROR_INVALID_PARAMETER:
    case ERROR_INVALID_HANDLE:
      return EINVAL;
    default:
      return EIO;
  }
}

int LastErrno() { return ErrnoOf(::GetLastError()); }

// --- Descriptors ---------------------------------------------------------

// Open files and folder locks. A slot is taken under the mutex and read
// without it: a descriptor in use never changes slot until it is closed.
constexpr int kHandles = 512;
struct Slot {
  HANDLE handle = INVALID_HANDLE_VALUE;
  bool append = false;
};
Slot g_slots[kHandles];
std::mutex g_slotsMu;

int TakeSlot(HANDLE h, bool append, int* fd) {
  std::lock_guard<std::mutex> lock(g_slotsMu);
  for (int i = 0; i < kHandles; ++i) {
    if (g_slots[i].handle != INVALID_HANDLE_VALUE) continue;
    g_slots[i].handle = h;
    g_slots[i].append = append;
    *fd = i;
    return 0;
  }
  ::CloseHandle(h);
  return EMFILE;
}

HANDLE HandleOf(int fd) {
  return fd >= 0 && fd < kHandles ? g_slots[fd].handle : INVALID_HANDLE_VALUE;
}

HANDLE ReleaseSlot(int fd) {
  if (fd < 0 || fd >= kHandles) return INVALID_HANDLE_VALUE;
  std::lock_guard<std::mutex> lock(g_slotsMu);
  const HANDLE h = g_slots[fd].handle;
  g_slots[fd] = Slot();
  return h;
}

// --- Names -----------------------------------------------------------------

void ToStatus(DWORD attributes, std::uint64_t size, Status* out) {
  out->isFolder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  out->isFile = !out->isFolder && (attributes & FILE_ATTRIBUTE_DEVICE) == 0;
  out->mode = out->isFolder ? 0777u : (attributes & FILE_ATTRIBUTE_READONLY) ? 0444u : 0666u;
  out->size = out->isFile ? size : 0;
}

// The user the program runs as, as a security identifier (null when it
// cannot be told). Read once.
PSID CurrentUser() {
  static PSID user = [] {
    HANDLE token;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return PSID(nullptr);
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    auto* info = static_cast<TOKEN_USER*>(::malloc(size));  // kept for the process's life
    PSID sid = nullptr;
    if (info != nullptr && ::GetTokenInformation(token, TokenUser, info, size, &size))
      sid = info->User.Sid;
    ::CloseHandle(token);
    return sid;
  }();
  return user;
}

// Whether the file's owner is the user the program runs as, or the
// administrators' group when the user is one of them (Windows gives files an
// administrator creates to that group).
bool OwnedByMe(const char* path) {
  DWORD size = 0;
  ::GetFileSecurityA(path, OWNER_SECURITY_INFORMATION, nullptr, 0, &size);
  if (size == 0) return false;
  std::string buf(size, '\0');
  auto* sd = reinterpret_cast<PSECURITY_DESCRIPTOR>(buf.data());
  PSID owner = nullptr;
  BOOL defaulted = FALSE;
  if (!::GetFileSecurityA(path, OWNER_SECURITY_INFORMATION, sd, size, &size) ||
      !::GetSecurityDescriptorOwner(sd, &owner, &defaulted) || owner == nullptr)
    return false;
  const PSID me = CurrentUser();
  if (me != nullptr && ::EqualSid(owner, me)) return true;
  BOOL member = FALSE;
  return ::IsWellKnownSid(owner, WinBuiltinAdministratorsSid) &&
         ::CheckTokenMembership(nullptr, owner, &member) && member;
}

// --- Interrupts ------------------------------------------------------------

InterruptHandler g_handler = nullptr;
// Threads holding the interruptions back (HoldInterrupts).
std::atomic<int> g_holds{0};

BOOL WINAPI OnConsoleEvent(DWORD event) {
  int sig;
  switch (event) {
    case CTRL_C_EVENT:
      sig = 2;  // as SIGINT
      break;
    case CTRL_BREAK_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      sig = 15;  // as SIGTERM
      break;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
      sig = 1;  // as SIGHUP: the console the program runs in goes away
      break;
    default:
      return FALSE;
  }
  // Windows calls this on a thread of its own while the program goes on: a
  // sequence of renames that holds the interruptions back finishes first.
  while (g_holds.load(std::memory_order_acquire) > 0) ::Sleep(1);
  if (g_handler != nullptr) g_handler(sig);
  return TRUE;
}

// --- Text conversion -------------------------------------------------------

// The code page of a character set's name ("UTF-8", "CP932"); 0 when there
// is none for it.
UINT CodePageOf(const char* name) {
  if (::lstrcmpiA(name, "UTF-8") == 0) return CP_UTF8;
  if (::lstrcmpiA(name, "CP932") == 0 || ::lstrcmpiA(name, "SHIFT_JIS") == 0) return 932;
  return 0;
}

struct Conversion {
  UINT to;
  UINT from;
  std::wstring wide;  // the text between the two code pages
};

// Text on its way into CP932 takes the same forms as on Linux (the C
// library's CP932): the characters it maps one way only become the
// characters of their CP932 codes, and the private ones that Windows' table
// alone gives single bytes are refused. False for those.
bool ToCp932Forms(std::wstring* wide) {
  for (wchar_t& ch : *wide) {
    switch (ch) {
      case 0x00A2: ch = 0xFFE0; break;  // cent sign
      case 0x00A3: ch = 0xFFE1; break;  // pound sign
      case 0x00A5: ch = 0x005C; break;  // yen sign
      case 0x00AC: ch = 0xFFE2; break;  // not sign
      case 0x2014: ch = 0x2015; break;  // em dash
      case 0x2016: ch = 0x2225; break;  // double vertical line
      case 0x203E: ch = 0x007E; break;  // overline
      case 0x2212: ch = 0xFF0D; break;  // minus sign
      case 0x301C: ch = 0xFF5E; break;  // wave dash
      case 0x0080:
      case 0xF8F0:
      case 0xF8F1:
      case 0xF8F2:
      case 0xF8F3:
        return false;
      default:
        break;
    }
  }
  return true;
}

// Length in bytes of the character that starts at s (n bytes left) in code
// page cp; 0 when the bytes end inside it.
std::size_t CharBytes(UINT cp, const unsigned char* s, std::size_t n) {
  std::size_t len = 1;
  if (cp == CP_UTF8) {
    len = s[0] < 0x80 ? 1 : s[0] >= 0xF0 ? 4 : s[0] >= 0xE0 ? 3 : s[0] >= 0xC0 ? 2 : 1;
  } else if ((s[0] >= 0x81 && s[0] <= 0x9F) || (s[0] >= 0xE0 && s[0] <= 0xFC)) {
    len = 2;
  }
  return len <= n ? len : 0;
}

}  // namespace

// --- Files -------------------------------------------------------------------

int Open(const char* path, unsigned flags, unsigned /*mode*/, int* fd) {
  *fd = -1;
  if (PlFaultHit(PlFault_Open)) return EIO;
  const bool read = (flags & kOpenRead) != 0, write = (flags & kOpenWrite) != 0;
  const DWORD access = (read || !write ? GENERIC_READ : 0) | (write ? GENERIC_WRITE : 0);
  DWORD disposition = OPEN_EXISTING;
  if (flags & kOpenExclusive)
    disposition = CREATE_NEW;
  else if ((flags & kOpenCreate) && (flags & kOpenTruncate))
    disposition = CREATE_ALWAYS;
  else if (flags & kOpenCreate)
    disposition = OPEN_ALWAYS;
  else if (flags & kOpenTruncate)
    disposition = TRUNCATE_EXISTING;
  // A new file never opens whatever stands at its name: CREATE_NEW fails on
  // anything there, and a reparse point is not followed.
  const DWORD attributes =
      FILE_ATTRIBUTE_NORMAL | ((flags & kOpenExclusive) ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
  // Others may read, write, rename and remove the file while it is open, as
  // on POSIX: an interrupted run removes its open temporaries by name.
  const HANDLE h = ::CreateFileA(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, disposition, attributes, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    const DWORD found = ::GetFileAttributesA(path);
    if (error == ERROR_ACCESS_DENIED && found != INVALID_FILE_ATTRIBUTES &&
        (found & FILE_ATTRIBUTE_DIRECTORY) != 0)
      return EISDIR;
    return ErrnoOf(error);
  }
  // A device (a name Windows keeps for one, a pipe) is no file.
  if (::GetFileType(h) != FILE_TYPE_DISK) {
    ::CloseHandle(h);
    return ENXIO;
  }
  return TakeSlot(h, (flags & kOpenAppend) != 0, fd);
}

int Write(int fd, const char* p, std::size_t n, std::size_t* written) {
  *written = 0;
  if (PlFaultHit(PlFault_Write)) return ENOSPC;
  return WritePassed(fd, p, n, written);
}

int WritePassed(int fd, const char* p, std::size_t n, std::size_t* written) {
  *written = 0;
  const DWORD chunk = static_cast<DWORD>(n < (1u << 30) ? n : (1u << 30));
  DWORD done = 0;
  OVERLAPPED atEnd = {};
  atEnd.Offset = atEnd.OffsetHigh = 0xFFFFFFFF;  // every write of an appending file at its end
  const bool append = fd >= 0 && fd < kHandles && g_slots[fd].append;
  if (!::WriteFile(HandleOf(fd), p, chunk, &done, append ? &atEnd : nullptr))
    return LastErrno();
  *written = done;
  return 0;
}

int Read(int fd, char* p, std::size_t n, std::size_t* got) {
  *got = 0;
  if (PlFaultHit(PlFault_Read)) return EIO;
  const DWORD chunk = static_cast<DWORD>(n < (1u << 30) ? n : (1u << 30));
  DWORD done = 0;
  if (!::ReadFile(HandleOf(fd), p, chunk, &done, nullptr)) {
    const DWORD error = ::GetLastError();
    return error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE ? 0 : ErrnoOf(error);
  }
  *got = done;
  return 0;
}

int Sync(int fd) {
  if (PlFaultHit(PlFault_Sync)) return EIO;
  return ::FlushFileBuffers(HandleOf(fd)) ? 0 : LastErrno();
}

// Windows writes a file's cached bytes out on its own schedule and offers no
// range of them to start or to drop: the sync at the end waits for all.
void StartWriteback(int, std::size_t, std::size_t) {}
void DropWritten(int, std::size_t, std::size_t) {}

int Close(int fd) {
  const bool fault = PlFaultHit(PlFault_Close);
  const HANDLE h = ReleaseSlot(fd);
  const bool closed = h != INVALID_HANDLE_VALUE && ::CloseHandle(h);
  if (fault) return EIO;
  return closed ? 0 : EBADF;
}

int Rename(const char* from, const char* to) {
  if (PlFaultHit(PlFault_Rename)) return EIO;
  // Replaces a file at `to` in one step, and returns only once the new name
  // is on the disk: the folder needs no sync of its own afterwards.
  return ::MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ? 0
                                                                                     : LastErrno();
}

int Mkdir(const char* path) {
  if (PlFaultHit(PlFault_Mkdir)) return EIO;
  return ::CreateDirectoryA(path, nullptr) ? 0 : LastErrno();
}

int Unlink(const char* path) {
  if (PlFaultHit(PlFault_Remove)) return EIO;
  return ::DeleteFileA(path) ? 0 : LastErrno();
}

int Rmdir(const char* path) {
  if (PlFaultHit(PlFault_Remove)) return EIO;
  return ::RemoveDirectoryA(path) ? 0 : LastErrno();
}

// Windows files carry no permission bits; what the bits can say of a file
// there is whether anybody may write it, the read-only attribute.
int Chmod(int fd, unsigned mode) {
  if (PlFaultHit(PlFault_Chmod)) return EIO;
  FILE_BASIC_INFO info;
  const HANDLE h = HandleOf(fd);
  if (!::GetFileInformationByHandleEx(h, FileBasicInfo, &info, sizeof info)) return LastErrno();
  const DWORD before = info.FileAttributes;
  if ((mode & 0222) == 0)
    info.FileAttributes |= FILE_ATTRIBUTE_READONLY;
  else
    info.FileAttributes &= ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
  if (info.FileAttributes == before) return 0;
  return ::SetFileInformationByHandle(h, FileBasicInfo, &info, sizeof info) ? 0 : LastErrno();
}

int Link(const char* from, const char* to) {
  if (PlFaultHit(PlFault_Link)) return EIO;
  return ::CreateHardLinkA(to, from, nullptr) ? 0 : LastErrno();
}

int SymLink(const char* target, const char* path) {
  if (PlFaultHit(PlFault_Link)) return EIO;
  const DWORD folder = ::GetFileAttributesA(target);
  DWORD flags = SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
  if (folder != INVALID_FILE_ATTRIBUTES && (folder & FILE_ATTRIBUTE_DIRECTORY) != 0)
    flags |= SYMBOLIC_LINK_FLAG_DIRECTORY;
  return ::CreateSymbolicLinkA(path, target, flags) ? 0 : LastErrno();
}

int Stat(const char* path, bool follow, Status* out) {
  *out = Status();
  if (PlFaultHit(PlFault_Stat)) return EIO;
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!::GetFileAttributesExA(path, GetFileExInfoStandard, &data)) return LastErrno();
  if ((data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    if (!follow) {
      out->isLink = true;
      out->mine = OwnedByMe(path);
      return 0;
    }
    // What the link leads to.
    const HANDLE h = ::CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return LastErrno();
    BY_HANDLE_FILE_INFORMATION info;
    const bool ok = ::GetFileInformationByHandle(h, &info);
    ::CloseHandle(h);
    if (!ok) return LastErrno();
    data.dwFileAttributes = info.dwFileAttributes;
    data.nFileSizeHigh = info.nFileSizeHigh;
    data.nFileSizeLow = info.nFileSizeLow;
  }
  ToStatus(data.dwFileAttributes,
           (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow, out);
  out->mine = OwnedByMe(path);
  return 0;
}

int StatOpen(int fd, Status* out) {
  *out = Status();
  if (PlFaultHit(PlFault_Stat)) return EIO;
  BY_HANDLE_FILE_INFORMATION info;
  if (!::GetFileInformationByHandle(HandleOf(fd), &info)) return LastErrno();
  ToStatus(info.dwFileAttributes,
           (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow, out);
  out->mine = true;  // opened by this program; only names are asked about their owner
  return 0;
}

int Access(const char* path, AccessTest how) {
  if (PlFaultHit(PlFault_Stat)) return EIO;
  const DWORD attributes = ::GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return LastErrno();
  if (how == kWritable && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
      (attributes & FILE_ATTRIBUTE_READONLY) != 0)
    return EACCES;
  return 0;
}

// --- Folders -------------------------------------------------------------------

// A folder itself takes no lock on Windows: its lock is a byte of a hidden
// file of its own, kept in it for the next run, which every user who may
// write into the folder can open.
int OpenFolder(const char* path, int* fd) {
  *fd = -1;
  if (PlFaultHit(PlFault_OpenDir)) return EIO;
  std::string folder = path[0] != '\0' ? path : ".";
  const DWORD attributes = ::GetFileAttributesA(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return LastErrno();
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return ENOTDIR;
  if (folder.back() != '\\' && folder.back() != '/') folder += '\\';
  folder += ".quill-lock";
  const HANDLE h = ::CreateFileA(folder.c_str(), GENERIC_READ | GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr);
  if (h == INVALID_HANDLE_VALUE) return LastErrno();
  return TakeSlot(h, false, fd);
}

void CloseFolder(int fd) {
  const HANDLE h = ReleaseSlot(fd);
  if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);  // its lock goes with it
}

int TryLock(int fd) {
  if (PlFaultHit(PlFault_Lock)) return EIO;
  OVERLAPPED at = {};
  if (::LockFileEx(HandleOf(fd), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at))
    return 0;
  const DWORD error = ::GetLastError();
  return error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING ? EWOULDBLOCK : ErrnoOf(error);
}

// A rename is made durable by MoveFileExA itself (write-through), and a
// folder cannot be flushed on its own: the points are passed so that a
// run meets the same faults on both systems.
int SyncFolderOf(const char* /*path*/) {
  if (PlFaultHit(PlFault_OpenDir)) return EIO;
  if (PlFaultHit(PlFault_Sync)) return EIO;
  return 0;
}

int ListFolder(const char* path, std::vector<std::string>* names) {
  names->clear();
  if (PlFaultHit(PlFault_OpenDir)) return EIO;
  std::string pattern = path[0] != '\0' ? path : ".";
  if (pattern.back() != '\\' && pattern.back() != '/') pattern += '\\';
  pattern += '*';
  WIN32_FIND_DATAA entry;
  const HANDLE find = ::FindFirstFileA(pattern.c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return LastErrno();
  std::wstring wide;
  std::string utf8;
  do {
    const char* name = entry.cFileName;
    if (::strcmp(name, ".") == 0 || ::strcmp(name, "..") == 0) continue;
    // Names are reported in UTF-8, as the file system of the other side
    // spells them.
    const int n = ::MultiByteToWideChar(CP_ACP, 0, name, -1, nullptr, 0);
    if (n <= 0) continue;
    wide.resize(static_cast<std::size_t>(n));
    ::MultiByteToWideChar(CP_ACP, 0, name, -1, wide.data(), n);
    const int m = ::WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (m <= 0) continue;
    utf8.resize(static_cast<std::size_t>(m));
    ::WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, utf8.data(), m, nullptr, nullptr);
    utf8.resize(static_cast<std::size_t>(m) - 1);
    names->push_back(utf8);
  } while (::FindNextFileA(find, &entry));
  const DWORD error = ::GetLastError();
  ::FindClose(find);
  return error == ERROR_NO_MORE_FILES ? 0 : ErrnoOf(error);
}

// --- Names ---------------------------------------------------------------

// The full path of an existing name (Windows resolves no links in names).
int RealPath(const char* path, std::string* resolved) {
  if (PlFaultHit(PlFault_RealPath)) return EIO;
  char buf[kPathMax];
  const DWORD n = ::GetFullPathNameA(path, sizeof buf, buf, nullptr);
  if (n == 0) return LastErrno();
  if (n >= sizeof buf) return ENAMETOOLONG;
  if (::GetFileAttributesA(buf) == INVALID_FILE_ATTRIBUTES) return LastErrno();
  resolved->assign(buf, n);
  return 0;
}

int ReadLink(const char* /*path*/, std::string* target) {
  target->clear();
  if (PlFaultHit(PlFault_RealPath)) return EIO;
  return EINVAL;  // the system's links are not read as text
}

int ProgramPath(std::string* path) {
  path->clear();
  if (PlFaultHit(PlFault_RealPath)) return EIO;
  char buf[kPathMax];
  const DWORD n = ::GetModuleFileNameA(nullptr, buf, sizeof buf);
  if (n == 0) return LastErrno();
  if (n >= sizeof buf) return ENAMETOOLONG;
  path->assign(buf, n);
  return 0;
}

int CurrentFolder(std::string* path) {
  path->clear();
  if (PlFaultHit(PlFault_RealPath)) return EIO;
  char buf[kPathMax];
  const DWORD n = ::GetCurrentDirectoryA(sizeof buf, buf);
  if (n == 0) return LastErrno();
  if (n >= sizeof buf) return ENAMETOOLONG;
  path->assign(buf, n);
  return 0;
}

std::string UserHome() {
  const char* home = ::getenv("USERPROFILE");
  return home != nullptr ? std::string(home) : std::string();
}

// --- Processes -------------------------------------------------------------

namespace {

// Appends an argument as the runtime of the started program splits it back:
// quoted when it holds blanks or quotes, backslashes before a quote doubled.
void AppendArgument(const char* arg, std::string* line) {
  if (!line->empty()) line->push_back(' ');
  if (arg[0] != '\0' && ::strpbrk(arg, " \t\"") == nullptr) {
    line->append(arg);
    return;
  }
  line->push_back('"');
  std::size_t backslashes = 0;
  for (const char* p = arg;; ++p) {
    if (*p == '\\') {
      ++backslashes;
      continue;
    }
    if (*p == '\0' || *p == '"') line->append(backslashes * (*p == '"' ? 2 : 1) + (*p == '"'), '\\');
    else line->append(backslashes, '\\');
    backslashes = 0;
    if (*p == '\0') break;
    line->push_back(*p);
  }
  line->push_back('"');
}

// Started processes by id, until reaped.
struct Child {
  DWORD pid = 0;
  HANDLE handle = nullptr;
};
constexpr int kChildren = 16;
Child g_children[kChildren];
std::mutex g_childrenMu;

}  // namespace

int Spawn(const char* program, char* const argv[], const char* folder, Pid* pid) {
  *pid = -1;
  if (PlFaultHit(PlFault_Spawn)) return EIO;
  std::string line;
  for (char* const* a = argv; *a != nullptr; ++a) AppendArgument(*a, &line);
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  if (!::CreateProcessA(program, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder != nullptr && folder[0] != '\0' ? folder : nullptr, &si, &pi))
    return LastErrno();
  ::CloseHandle(pi.hThread);
  std::lock_guard<std::mutex> lock(g_childrenMu);
  for (Child& c : g_children) {
    if (c.handle != nullptr) continue;
    c.pid = pi.dwProcessId;
    c.handle = pi.hProcess;
    *pid = static_cast<Pid>(pi.dwProcessId);
    return 0;
  }
  ::CloseHandle(pi.hProcess);  // runs on, unwatched
  return EAGAIN;
}

int Reap(Pid pid, bool wait, bool* ended, int* exitCode) {
  *ended = false;
  *exitCode = -1;
  HANDLE h = nullptr;
  Child* child = nullptr;
  {
    std::lock_guard<std::mutex> lock(g_childrenMu);
    for (Child& c : g_children)
      if (c.handle != nullptr && c.pid == static_cast<DWORD>(pid)) child = &c;
    if (child == nullptr) return ECHILD;
    h = child->handle;
  }
  if (::WaitForSingleObject(h, wait ? INFINITE : 0) != WAIT_OBJECT_0) return 0;
  DWORD code = 0;
  ::GetExitCodeProcess(h, &code);
  *ended = true;
  *exitCode = static_cast<int>(code);
  std::lock_guard<std::mutex> lock(g_childrenMu);
  ::CloseHandle(child->handle);
  *child = Child();
  return 0;
}

int Random(void* p, std::size_t n) {
  if (PlFaultHit(PlFault_Random)) return EIO;
  return BCRYPT_SUCCESS(::BCryptGenRandom(nullptr, static_cast<PUCHAR>(p), static_cast<ULONG>(n),
                                          BCRYPT_USE_SYSTEM_PREFERRED_RNG))
             ? 0
             : EIO;
}

const char* Env(const char* name) { return ::getenv(name); }

void SetEnv(const char* name, const char* value) {
  ::_putenv_s(name, value);
  ::SetEnvironmentVariableA(name, value);  // for the programs it starts
}

// --- Interrupts --------------------------------------------------------------

void CatchInterrupts(InterruptHandler handler) {
  g_handler = handler;
  ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

// Windows delivers a console event on a thread of its own, never on the
// program's: holding back is a count the event's thread waits on.
void HoldInterrupts(SignalMask* saved) {
  saved->bytes[0] = 1;
  g_holds.fetch_add(1, std::memory_order_acq_rel);
}

void RestoreSignals(const SignalMask& saved) {
  if (saved.bytes[0] == 1) g_holds.fetch_sub(1, std::memory_order_acq_rel);
}

void UnlinkFromHandler(const char* path) { ::DeleteFileA(path); }

void ExitFromHandler(int code) {
  ::TerminateProcess(::GetCurrentProcess(), static_cast<UINT>(code));
  for (;;) ::Sleep(INFINITE);  // not reached: the process is ending
}

// --- Time --------------------------------------------------------------------

std::uint64_t MonotonicMs() { return ::GetTickCount64(); }

void SleepMs(int ms) { ::Sleep(static_cast<DWORD>(ms)); }

void LocalDate(int* year, int* month, int* day) {
  SYSTEMTIME now;
  ::GetLocalTime(&now);
  *year = now.wYear;
  *month = now.wMonth;
  *day = now.wDay;
}

// --- Memory ----------------------------------------------------------------------

void* MapMemory(std::size_t bytes) {
  return ::VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void DiscardMemory(void* p, std::size_t bytes) {
  // Decommitted pages come back zeroed when committed again.
  if (::VirtualFree(p, bytes, MEM_DECOMMIT)) ::VirtualAlloc(p, bytes, MEM_COMMIT, PAGE_READWRITE);
}

void UnmapMemory(void* p, std::size_t /*bytes*/) { ::VirtualFree(p, 0, MEM_RELEASE); }

// --- Text conversion -----------------------------------------------------------

Converter OpenConverter(const char* to, const char* from) {
  const UINT t = CodePageOf(to), f = CodePageOf(from);
  if (t == 0 || f == 0) return nullptr;
  return new Conversion{t, f, {}};
}

void CloseConverter(Converter cv) { delete static_cast<Conversion*>(cv); }

void ResetConverter(Converter) {}  // neither code page has shift states

// Converts whole characters, as many as fit: a piece of the input is turned
// into UTF-16 and on into the target, halved while its output does not fit.
int Convert(Converter cv, char** src, std::size_t* srcLeft, char** dst, std::size_t* dstLeft) {
  auto* c = static_cast<Conversion*>(cv);
  const DWORD toFlags = c->to == CP_UTF8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
  while (*srcLeft > 0) {
    // A piece of up to 4 KiB that ends at a character's end.
    const auto* s = reinterpret_cast<const unsigned char*>(*src);
    std::size_t piece = 0;
    while (piece < *srcLeft && piece < 4096) {
      const std::size_t len = CharBytes(c->from, s + piece, *srcLeft - piece);
      if (len == 0) break;
      // Windows' table gives the single bytes 0x80, 0xA0 and 0xFD-0xFF
      // characters of its own (U+0080, U+F8F0-U+F8F3); in CP932 text they
      // are no characters, as everywhere else they are refused.
      if (c->from == 932 && len == 1 && (s[piece] == 0x80 || s[piece] == 0xA0 || s[piece] >= 0xFD))
        return EILSEQ;
      piece += len;
    }
    if (piece == 0) return EINVAL;  // the input ends inside a character
    for (;;) {
      const int w = ::MultiByteToWideChar(c->from, MB_ERR_INVALID_CHARS, *src,
                                          static_cast<int>(piece), nullptr, 0);
      if (w <= 0) return EILSEQ;
      c->wide.resize(static_cast<std::size_t>(w));
      ::MultiByteToWideChar(c->from, MB_ERR_INVALID_CHARS, *src, static_cast<int>(piece),
                            c->wide.data(), w);
      if (c->to == 932 && !ToCp932Forms(&c->wide)) return EILSEQ;
      BOOL lossy = FALSE;
      const int m = ::WideCharToMultiByte(c->to, toFlags, c->wide.data(), w, nullptr, 0, nullptr,
                                          c->to == CP_UTF8 ? nullptr : &lossy);
      if (m <= 0 || lossy) return EILSEQ;
      if (static_cast<std::size_t>(m) <= *dstLeft) {
        ::WideCharToMultiByte(c->to, toFlags, c->wide.data(), w, *dst, m, nullptr, nullptr);
        *src += piece;
        *srcLeft -= piece;
        *dst += m;
        *dstLeft -= static_cast<std::size_t>(m);
        break;
      }
      // Too long for the room left: half the piece, at a character's end.
      std::size_t half = 0;
      while (half < piece / 2) half += CharBytes(c->from, s + half, piece - half);
      if (half == 0 || half >= piece) return E2BIG;
      piece = half;
    }
  }
  return 0;
}

}  // namespace plsys
