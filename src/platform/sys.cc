/*
 * Wraps POSIX file calls so that each one returns 0 or an errno value instead of leaving errno for
 * its caller. Most wrappers first ask the fault layer whether to fail at their point, then retry
 * calls that a signal interrupted. SyncFolder opens a folder itself and hands it to Sync, whose
 * point then applies.
 */
#include "platform/sys.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/fault.h"

namespace plsys {

int Open(const char* path, int flags, int mode, int* fd) {
  *fd = -1;
  if (PlFaultHit(PlFault_Open)) return EIO;
  int r;
  do {
    // O_CLOEXEC is always added so that descriptors do not pass into programs the process starts.
    r = ::open(path, flags | O_CLOEXEC, mode);
  } while (r < 0 && errno == EINTR);
  if (r < 0) return errno;
  *fd = r;
  return 0;
}

int Write(int fd, const char* p, std::size_t n, std::size_t* written) {
  *written = 0;
  // A simulated failure reports a full disk, and nothing is written.
  if (PlFaultHit(PlFault_Write)) return ENOSPC;
  ssize_t r;
  do {
    r = ::write(fd, p, n);
  } while (r < 0 && errno == EINTR);
  if (r < 0) return errno;
  *written = static_cast<std::size_t>(r);
  return 0;
}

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

// Where sync_file_range is not available, the hint is dropped and nothing happens.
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

int Close(int fd) {
  // The fault point is checked before close so that the descriptor is still released when a
  // failure is simulated.
  const bool fault = PlFaultHit(PlFault_Close);
  // close(2) is not retried: after EINTR the descriptor is already gone.
  const int r = ::close(fd);
  if (fault) return EIO;
  // EINTR counts as success, since the descriptor is gone either way.
  return r < 0 && errno != EINTR ? errno : 0;
}

int Rename(const char* from, const char* to) {
  if (PlFaultHit(PlFault_Rename)) return EIO;
  return ::rename(from, to) < 0 ? errno : 0;
}

int Mkdir(const char* path) {
  if (PlFaultHit(PlFault_Mkdir)) return EIO;
  // The mode 0777 is narrowed by the process umask.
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

int SyncFolder(const char* dir) {
  int fd;
  do {
    // The folder is opened without a fault point; the Sync below passes its own.
    fd = ::open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno;
  const int err = Sync(fd);
  ::close(fd);
  return err;
}

}  // namespace plsys
