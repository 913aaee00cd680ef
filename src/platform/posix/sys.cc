// The POSIX implementation of the seam's files, folders, names and
// processes (sys_posix_runtime.cc holds the rest of sys.h).
#include "platform/sys.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <type_traits>

#include "platform/fault.h"

// Spawn and Reap hand pid_t values through plsys::Pid without conversion, and RealPath, ReadLink
// and CurrentFolder size their buffers by PATH_MAX; both asserts stop the build if either equality
// fails.
static_assert(std::is_same_v<pid_t, plsys::Pid>, "a process id is an int");
static_assert(PATH_MAX == plsys::kPathMax, "the system's path limit");

namespace plsys {

namespace {

// Maps the seam's open flags onto open(2) flags; with neither read nor write set the file opens
// read-only, and every descriptor is marked close-on-exec so spawned children do not inherit it.
int OpenFlags(unsigned flags) {
  const bool read = (flags & kOpenRead) != 0, write = (flags & kOpenWrite) != 0;
  int o = read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY;
  if (flags & kOpenCreate) o |= O_CREAT;
  if (flags & kOpenAppend) o |= O_APPEND;
  if (flags & kOpenTruncate) o |= O_TRUNC;
  // Exclusive creation also refuses a symbolic link as the last component.
  if (flags & kOpenExclusive) o |= O_EXCL | O_NOFOLLOW;
  if (flags & kOpenNoWait) o |= O_NONBLOCK;
  return o | O_CLOEXEC;
}

void ToStatus(const struct stat& st, Status* out) {
  out->isFile = S_ISREG(st.st_mode);
  out->isFolder = S_ISDIR(st.st_mode);
  out->isLink = S_ISLNK(st.st_mode);
  // Keeps the permission bits together with the set-user-id, set-group-id and sticky bits, and
  // drops the file-type bits.
  out->mode = static_cast<unsigned>(st.st_mode & 07777);
  // Compares the owner with the effective user id, not the real one.
  out->mine = st.st_uid == ::geteuid();
  out->size = static_cast<std::uint64_t>(st.st_size);
}

}  // namespace

int Open(const char* path, unsigned flags, unsigned mode, int* fd) {
  *fd = -1;
  // Each operation checks its fault point first, so an injected failure returns an error code
  // without touching the system.
  if (PlFaultHit(PlFault_Open)) return EIO;
  const int oflags = OpenFlags(flags);
  int r;
  do {
    r = ::open(path, oflags, static_cast<mode_t>(mode));
  } while (r < 0 && errno == EINTR);
  if (r < 0) return errno;
  *fd = r;
  return 0;
}

int Write(int fd, const char* p, std::size_t n, std::size_t* written) {
  *written = 0;
  if (PlFaultHit(PlFault_Write)) return ENOSPC;
  // Write differs from WritePassed only by the fault check, so WritePassed is the path that can
  // never be made to fail on purpose; a short count in *written is not retried here.
  return WritePassed(fd, p, n, written);
}

int WritePassed(int fd, const char* p, std::size_t n, std::size_t* written) {
  *written = 0;
  ssize_t r;
  do {
    r = ::write(fd, p, n);
  } while (r < 0 && errno == EINTR);
  if (r < 0) return errno;
  *written = static_cast<std::size_t>(r);
  return 0;
}

// A zero count with a zero result means end of file; EINTR is retried and other errors come back
// as errno values.
int Read(int fd, char* p, std::size_t n, std::size_t* got) {
  *got = 0;
  if (PlFaultHit(PlFault_Read)) return EIO;
  ssize_t r;
  do {
    r = ::read(fd, p, n);
  } while (r < 0 && errno == EINTR);
  if (r < 0) return errno;
  *got = static_cast<std::size_t>(r);
  return 0;
}

int Sync(int fd) {
  if (PlFaultHit(PlFault_Sync)) return EIO;
  int r;
  do {
    r = ::fsync(fd);
  } while (r < 0 && errno == EINTR);
  return r < 0 ? errno : 0;
}

// Only asks the kernel to begin writing the range back and does not wait; where sync_file_range is
// unavailable the call does nothing.
void StartWriteback(int fd, std::size_t offset, std::size_t n) {
#ifdef SYNC_FILE_RANGE_WRITE
  ::sync_file_range(fd, static_cast<off_t>(offset), static_cast<off_t>(n),
                    SYNC_FILE_RANGE_WRITE);
#else
  (void)fd;
  (void)offset;
  (void)n;
#endif
}

// Waits for the range to reach the disk before advising the kernel to drop it from the page cache,
// because only clean pages can be dropped; the advice alone is still given where sync_file_range
// is missing.
void DropWritten(int fd, std::size_t offset, std::size_t n) {
#ifdef SYNC_FILE_RANGE_WRITE
  ::sync_file_range(fd, static_cast<off_t>(offset), static_cast<off_t>(n),
                    SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE |
                        SYNC_FILE_RANGE_WAIT_AFTER);
#endif
  ::posix_fadvise(fd, static_cast<off_t>(offset), static_cast<off_t>(n), POSIX_FADV_DONTNEED);
}

int Close(int fd) {
  // The fault is read before closing, so even an injected EIO still releases the descriptor.
  const bool fault = PlFaultHit(PlFault_Close);
  // close(2) is not retried: after EINTR the descriptor is already gone.
  const int r = ::close(fd);
  if (fault) return EIO;
  // An EINTR from close counts as success, since the descriptor is released either way.
  return r < 0 && errno != EINTR ? errno : 0;
}

int Rename(const char* from, const char* to) {
  if (PlFaultHit(PlFault_Rename)) return EIO;
  return ::rename(from, to) < 0 ? errno : 0;
}

int Mkdir(const char* path) {
  if (PlFaultHit(PlFault_Mkdir)) return EIO;
  // Mode 0777 is narrowed by the process umask.
  return ::mkdir(path, 0777) < 0 ? errno : 0;
}

int Unlink(const char* path) {
  if (PlFaultHit(PlFault_Remove)) return EIO;
  return ::unlink(path) < 0 ? errno : 0;
}

int Rmdir(const char* path) {
  if (PlFaultHit(PlFault_Remove)) return EIO;
  return ::rmdir(path) < 0 ? errno : 0;
}

// Syncs the folder that holds the path so a rename or creation in it becomes durable: "/a/b" syncs
// "/a", "/x" syncs "/", and a bare "x" syncs ".".
int SyncFolderOf(const char* path) {
  const char* slash = ::strrchr(path, '/');
  const std::string dir = slash == nullptr ? std::string(".")
                          : slash == path ? std::string("/")
                                          : std::string(path, slash);
  int fd;
  const int open = OpenFolder(dir.c_str(), &fd);
  if (open != 0) return open;
  const int err = Sync(fd);
  ::close(fd);
  return err;
}

void CloseFolder(int fd) { ::close(fd); }

int ListFolder(const char* path, std::vector<std::string>* names) {
  names->clear();
  int fd;
  if (const int err = OpenFolder(path, &fd); err != 0) return err;
  // On success the DIR stream owns the descriptor and closedir releases it; only on failure must
  // it be closed by hand.
  DIR* d = ::fdopendir(fd);
  if (d == nullptr) {
    const int err = errno;
    ::close(fd);
    return err;
  }
  while (const dirent* e = ::readdir(d)) {
    // Returns every entry except "." and "..", in the order readdir gives them.
    if (::strcmp(e->d_name, ".") == 0 || ::strcmp(e->d_name, "..") == 0) continue;
    names->emplace_back(e->d_name);
  }
  ::closedir(d);
  return 0;
}

int Stat(const char* path, bool follow, Status* out) {
  *out = Status();
  if (PlFaultHit(PlFault_Stat)) return EIO;
  struct stat st;
  // With follow false a symbolic link is described itself, so isLink can only be set on that
  // route.
  const int r = follow ? ::stat(path, &st) : ::lstat(path, &st);
  if (r < 0) return errno;
  ToStatus(st, out);
  return 0;
}

int Access(const char* path, AccessTest how) {
  if (PlFaultHit(PlFault_Stat)) return EIO;
  const int mode = how == kWritable ? W_OK : F_OK;
  // Checked with the effective ids; any test other than kWritable only asks whether the path
  // exists.
  return ::faccessat(AT_FDCWD, path, mode, AT_EACCESS) < 0 ? errno : 0;
}

int OpenFolder(const char* path, int* fd) {
  *fd = -1;
  if (PlFaultHit(PlFault_OpenDir)) return EIO;
  int r;
  do {
    r = ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (r < 0 && errno == EINTR);
  if (r < 0) return errno;
  *fd = r;
  return 0;
}

int RealPath(const char* path, std::string* resolved) {
  if (PlFaultHit(PlFault_RealPath)) return EIO;
  char buf[PATH_MAX];
  // realpath fails when any component is missing, which is why PlRealPathSoFar walks up until it
  // finds one that exists.
  if (::realpath(path, buf) == nullptr) return errno;
  resolved->assign(buf);
  return 0;
}

int ReadLink(const char* path, std::string* target) {
  target->clear();
  if (PlFaultHit(PlFault_RealPath)) return EIO;
  char buf[PATH_MAX];
  // readlink writes no terminating NUL, so the returned count sets the length.
  const ssize_t n = ::readlink(path, buf, sizeof buf - 1);
  if (n < 0) return errno;
  target->assign(buf, static_cast<std::size_t>(n));
  return 0;
}

int ProgramPath(std::string* path) {
  // Reads the Linux /proc link to the running executable; an empty target is treated as not found.
  const int err = ReadLink("/proc/self/exe", path);
  if (err == 0 && path->empty()) return ENOENT;
  return err;
}

int CurrentFolder(std::string* path) {
  path->clear();
  if (PlFaultHit(PlFault_RealPath)) return EIO;
  char buf[PATH_MAX];
  if (::getcwd(buf, sizeof buf) == nullptr) return errno;
  path->assign(buf);
  return 0;
}

std::string UserHome() {
  const passwd* pw = ::getpwuid(::getuid());
  // Looks up the real user id in the password database; an empty string means no entry or no home
  // field.
  return pw != nullptr && pw->pw_dir != nullptr ? std::string(pw->pw_dir) : std::string();
}

int TryLock(int fd) {
  if (PlFaultHit(PlFault_Lock)) return EIO;
  int r;
  do {
    // Exclusive and non-blocking, so a lock held elsewhere returns at once with an error code
    // instead of waiting.
    r = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (r < 0 && errno == EINTR);
  return r < 0 ? errno : 0;
}

int StatOpen(int fd, Status* out) {
  *out = Status();
  if (PlFaultHit(PlFault_Stat)) return EIO;
  struct stat st;
  if (::fstat(fd, &st) < 0) return errno;
  ToStatus(st, out);
  return 0;
}

int Chmod(int fd, unsigned mode) {
  if (PlFaultHit(PlFault_Chmod)) return EIO;
  return ::fchmod(fd, static_cast<mode_t>(mode)) < 0 ? errno : 0;
}

int Link(const char* from, const char* to) {
  if (PlFaultHit(PlFault_Link)) return EIO;
  // Flags of 0 make a hard link to a symbolic link itself, not to its target.
  return ::linkat(AT_FDCWD, from, AT_FDCWD, to, 0) < 0 ? errno : 0;
}

int SymLink(const char* target, const char* path) {
  if (PlFaultHit(PlFault_Link)) return EIO;
  return ::symlink(target, path) < 0 ? errno : 0;
}

int Spawn(const char* program, char* const argv[], const char* folder, Pid* pid) {
  *pid = -1;
  if (PlFaultHit(PlFault_Spawn)) return EAGAIN;
  // The pipe closes on a successful exec; otherwise the child sends errno.
  // After fork the child only calls chdir, execv, write and _exit.
  int fds[2];
  // Close-on-exec on both ends is what lets the parent tell the outcomes apart: a successful execv
  // closes the write end and the read returns 0.
  if (::pipe2(fds, O_CLOEXEC) != 0) return errno;
  const pid_t child = ::fork();
  if (child < 0) {
    const int err = errno;
    ::close(fds[0]);
    ::close(fds[1]);
    return err;
  }
  if (child == 0) {
    ::close(fds[0]);
    // Only chdir, execv, write and _exit run in the child, so nothing there takes locks or
    // allocates memory that the fork copied mid-use.
    int err = 0;
    if (::chdir(folder) != 0) {
      err = errno;
    } else {
      ::execv(program, argv);
      err = errno;
    }
    ssize_t w;
    do {
      w = ::write(fds[1], &err, sizeof err);
    } while (w < 0 && errno == EINTR);
    ::_exit(127);
  }
  ::close(fds[1]);
  int childErr = 0;
  ssize_t got;
  do {
    got = ::read(fds[0], &childErr, sizeof childErr);
  } while (got < 0 && errno == EINTR);
  ::close(fds[0]);
  // Bytes on the pipe mean chdir or exec failed; the child has already exited, so it is reaped
  // here to leave no zombie, and the call reports its errno, or ENOEXEC if that was 0.
  if (got > 0) {
    int status;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return childErr != 0 ? childErr : ENOEXEC;
  }
  *pid = child;
  return 0;
}

int Reap(Pid pid, bool wait, bool* ended, int* exitCode) {
  *ended = false;
  *exitCode = 0;
  for (;;) {
    int status = 0;
    // With wait false, WNOHANG makes waitpid return 0 at once for a child still running, which
    // leaves *ended false.
    const pid_t r = ::waitpid(pid, &status, wait ? 0 : WNOHANG);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return errno;
    *ended = r == pid;
    // A normal exit gives its status; a death by signal follows the shell convention of 128 plus
    // the signal number, so SIGKILL (9) gives 137.
    if (*ended) *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return 0;
  }
}

int Random(void* p, std::size_t n) {
  if (PlFaultHit(PlFault_Random)) return EIO;
  unsigned char* out = static_cast<unsigned char*>(p);
  while (n > 0) {
    // getrandom may fill less than asked, so the pointer and count advance until n reaches 0.
    const ssize_t r = ::getrandom(out, n, 0);
    if (r < 0) {
      if (errno == EINTR) continue;
      // Any error other than EINTR leaves the rest to the device read below, which continues from
      // where getrandom stopped.
      break;
    }
    out += r;
    n -= static_cast<std::size_t>(r);
  }
  if (n == 0) return 0;
  // Without getrandom: the kernel's pool through its device.
  const int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  while (n > 0) {
    const ssize_t r = ::read(fd, out, n);
    if (r < 0 && errno == EINTR) continue;
    // An end of file from the device counts as a failure, since the buffer would otherwise be left
    // partly filled.
    if (r <= 0) {
      ::close(fd);
      return EIO;
    }
    out += r;
    n -= static_cast<std::size_t>(r);
  }
  ::close(fd);
  return 0;
}

}  // namespace plsys
