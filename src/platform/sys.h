// The operating-system calls behind the platform layer, and the stand-in
// host's few calls about files: the one seam between the system and the
// rest of the program. Two implementations stand behind it: posix/sys.cc
// and posix/sys_runtime.cc over POSIX (paths are POSIX paths in UTF-8), and
// win32/sys.cc over Win32 (paths are Windows paths in the ANSI code page,
// descriptors small numbers for handles kept there). Apart from these, the
// Windows side of the platform layer and the window layers, no file of the
// program includes a system header (a test sees to that); this one includes
// none either, so its callers see only its own types.
//
// Each wrapper that can fail in a way its caller must handle passes its
// fault point (fault.h) first, retries calls that a signal interrupted, and
// turns the outcome into one number: 0 on success, else the errno value.
// Callers keep that number as their error state; no other code of the layer
// reads errno after a file operation. The calls that cannot fail in a way a
// caller could act on (closing a folder, the clock, the environment, sleeping,
// memory advice, signal masks) pass no point and say so below.
#ifndef QUILL_PLATFORM_SYS_H_
#define QUILL_PLATFORM_SYS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plsys {

// --- Files -------------------------------------------------------------

// How Open opens a file (any combination; kOpenRead and kOpenWrite both
// give a file open for reading and writing).
enum OpenFlag : unsigned {
  kOpenRead = 1u << 0,
  kOpenWrite = 1u << 1,
  kOpenCreate = 1u << 2,     // made when missing, with the permission bits `mode`
  kOpenAppend = 1u << 3,     // every write lands at the end
  kOpenTruncate = 1u << 4,   // emptied
  kOpenExclusive = 1u << 5,  // only a new file, never through a link at the name
  kOpenNoWait = 1u << 6,     // a pipe or a device never holds the open
};

int Open(const char* path, unsigned flags, unsigned mode, int* fd);
// One write(2); *written gets the bytes taken (may be fewer than n).
int Write(int fd, const char* p, std::size_t n, std::size_t* written);
// The same write(2) for a caller that passed the write fault point itself
// when it issued the write (the write-behind thread, which writes in the
// order the point was passed).
int WritePassed(int fd, const char* p, std::size_t n, std::size_t* written);
// One read(2); *got is 0 at the end of the file.
int Read(int fd, char* p, std::size_t n, std::size_t* got);
int Sync(int fd);
// Asks the system to start writing the file's bytes [offset, offset + n) to
// the disk (n 0: up to the end of the file) without waiting for them, so
// that a later Sync has less to wait for. Only a hint: nothing is reported
// and nothing changes when the system cannot take it.
void StartWriteback(int fd, std::size_t offset, std::size_t n);
// Waits until the file's bytes [offset, offset + n), written and handed to
// the disk earlier, are on it, then lets the system drop them from its
// cache: a file far larger than the memory meant for it streams through
// the same pages instead of crowding out what others keep cached. Only a
// hint as well; a failed write of those bytes is reported by the Sync that
// ends the file.
void DropWritten(int fd, std::size_t offset, std::size_t n);
// The descriptor is released even when the result is a failure.
int Close(int fd);
int Rename(const char* from, const char* to);
int Mkdir(const char* path);
int Unlink(const char* path);
int Rmdir(const char* path);
// chmod(2) of an open file (the permission bits, 07777 at most).
int Chmod(int fd, unsigned mode);
// link(2): a second name for a file; never follows a link at `from`.
int Link(const char* from, const char* to);
// symlink(2): `path` becomes a symbolic link to `target` (the link point).
int SymLink(const char* target, const char* path);

// What the status calls tell of a name or an open file.
struct Status {
  bool isFile = false;    // a regular file
  bool isFolder = false;
  bool isLink = false;    // a symbolic link (only when not followed)
  unsigned mode = 0;      // the permission bits (07777)
  std::uint64_t size = 0;
  bool mine = false;      // owned by the user the program runs as
};

// stat(2), or lstat(2) when follow is false.
int Stat(const char* path, bool follow, Status* st);
// fstat(2) of an open file.
int StatOpen(int fd, Status* st);
// access(2) with the effective ids.
enum AccessTest { kExists, kWritable };
int Access(const char* path, AccessTest how);

// --- Folders -----------------------------------------------------------

// Opens a folder for locking (or syncing).
int OpenFolder(const char* path, int* fd);
// Releases a folder OpenFolder opened, and the lock taken through it.
// Passes no point: nothing was written through it, so there is no failure
// to hear of.
void CloseFolder(int fd);
// One try at an exclusive advisory lock of the open folder fd, never
// waiting: EWOULDBLOCK while another open folder holds it.
int TryLock(int fd);
// Makes a change of the folder that holds the file `path` durable (a
// rename into it, a removal from it): open, fsync, close of the folder.
// Passes the points of opening a folder and of syncing.
int SyncFolderOf(const char* path);
// The names in the folder (as the file system spells them, "." and ".."
// left out), in no particular order. Passes the point of opening a folder.
int ListFolder(const char* path, std::vector<std::string>* names);

// --- Names -------------------------------------------------------------

// The longest path the system takes, its terminating null included.
constexpr std::size_t kPathMax = 4096;

// realpath(3) of an existing path.
int RealPath(const char* path, std::string* resolved);
// The target a symbolic link points at, as stored in it (readlink(2));
// passes the point of resolving links.
int ReadLink(const char* path, std::string* target);
// The running program's own file; passes the point of resolving links.
int ProgramPath(std::string* path);
// The current folder of the process (getcwd(3)), with its links resolved;
// passes the point of resolving links.
int CurrentFolder(std::string* path);
// The home folder the user database gives the user running the program;
// empty when it names none. Passes no point: its caller falls back anyway.
std::string UserHome();

// --- Processes ---------------------------------------------------------

using Pid = int;
// Starts `program` with the argument vector argv (null-terminated, argv[0]
// the program) in the folder `folder`: *pid gets the new process. A
// program that cannot be started is reported with the reason (the child's
// chdir or execv errno), not as a process that ends at once.
int Spawn(const char* program, char* const argv[], const char* folder, Pid* pid);
// Reaps the process pid when it has ended (waiting for it when wait is
// true): *ended tells whether it had; *exitCode is then its exit status, or
// 128 + the signal that ended it. Passes no fault point: a started process
// is always waited for.
int Reap(Pid pid, bool wait, bool* ended, int* exitCode);
// n unpredictable bytes (getrandom, else /dev/urandom).
int Random(void* p, std::size_t n);

// The value of an environment variable, null when it is not set. Passes
// no point, nor does setting one (the stand-in host's tool points its own
// later calls at a home).
const char* Env(const char* name);
void SetEnv(const char* name, const char* value);

// --- Interrupts --------------------------------------------------------

// The interrupt signals (Ctrl+C, a termination request, a closed terminal)
// get `handler`, each signal only while its action is still the default;
// every signal is held off while the handler runs.
using InterruptHandler = void (*)(int);
void CatchInterrupts(InterruptHandler handler);
// The calling thread's signal mask, saved by HoldInterrupts and put back by
// RestoreSignals (threads started meanwhile inherit the held mask).
struct SignalMask {
  alignas(16) unsigned char bytes[128];
};
// Holds off the interrupt signals on the calling thread; *saved gets the
// mask before.
void HoldInterrupts(SignalMask* saved);
void RestoreSignals(const SignalMask& saved);
// For the interrupt handler only: async-signal-safe, no fault point, no
// errno kept. Removes a file's name; ends the process at once with `code`.
void UnlinkFromHandler(const char* path);
[[noreturn]] void ExitFromHandler(int code);

// --- Time --------------------------------------------------------------

// Milliseconds of a clock that never goes back (no point: it cannot fail).
std::uint64_t MonotonicMs();
// Sleeps ms milliseconds, resumed when a signal interrupts it.
void SleepMs(int ms);
// Today in the local time zone.
void LocalDate(int* year, int* month, int* day);

// --- Memory ------------------------------------------------------------

// `bytes` of zeroed memory mapped for one large table, in huge pages where
// the system takes that advice; null when it cannot be had (the caller's
// own allocation failure, as for any allocation: no point).
void* MapMemory(std::size_t bytes);
// Gives the pages of [p, p + bytes) back; they read as zeros when touched
// again. Only advice.
void DiscardMemory(void* p, std::size_t bytes);
void UnmapMemory(void* p, std::size_t bytes);

// --- Text conversion ---------------------------------------------------

// A converter from one character set to another (iconv(3)); null when the
// system has none for the pair. Whether a text converts depends on the
// text alone, so no point is passed.
using Converter = void*;
Converter OpenConverter(const char* to, const char* from);
void CloseConverter(Converter cv);
// Back to the initial shift state.
void ResetConverter(Converter cv);
// Converts from *src as much as fits into *dst, advancing both: 0 when all
// of the input went, E2BIG when the output is full, EILSEQ or EINVAL at a
// sequence that does not convert.
int Convert(Converter cv, char** src, std::size_t* srcLeft, char** dst, std::size_t* dstLeft);

}  // namespace plsys

#endif  // QUILL_PLATFORM_SYS_H_
