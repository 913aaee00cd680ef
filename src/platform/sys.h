// The operating-system calls behind the platform layer's file operations.
//
// Each wrapper passes its fault point (fault.h) first, retries calls that a
// signal interrupted, and turns the outcome into one number: 0 on success,
// else the errno value. Callers keep that number as their error state; no
// other code of the layer reads errno after a file operation.
#ifndef QUILL_PLATFORM_SYS_H_
#define QUILL_PLATFORM_SYS_H_

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>

namespace plsys {

int Open(const char* path, int flags, int mode, int* fd);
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

// Makes a change of the folder `dir` durable (open, fsync, close).
int SyncFolder(const char* dir);

// stat(2), or lstat(2) when follow is false.
int Stat(const char* path, bool follow, struct stat* st);
// access(2) with the effective ids (how = F_OK, R_OK, W_OK...).
int Access(const char* path, int how);
// Opens a folder for listing or locking (O_RDONLY | O_DIRECTORY).
int OpenFolder(const char* path, int* fd);
// realpath(3) of an existing path.
int RealPath(const char* path, std::string* resolved);
// One try at an exclusive flock(2) of fd, never waiting: EWOULDBLOCK while
// another open file holds it.
int TryLock(int fd);
// fstat(2) of an open file.
int StatOpen(int fd, struct stat* st);
// fchmod(2).
int Chmod(int fd, unsigned mode);
// link(2): a second name for a file; never follows a link at `from`.
int Link(const char* from, const char* to);
// Starts `program` with the argument vector argv (null-terminated, argv[0]
// the program) in the folder `folder`: *pid gets the new process. A
// program that cannot be started is reported with the reason (the child's
// chdir or execv errno), not as a process that ends at once.
int Spawn(const char* program, char* const argv[], const char* folder, pid_t* pid);
// Reaps the process pid when it has ended (waiting for it when wait is
// true): *ended tells whether it had, *status is its waitpid status. Passes
// no fault point: a started process is always waited for.
int Reap(pid_t pid, bool wait, bool* ended, int* status);
// n unpredictable bytes (getrandom, else /dev/urandom).
int Random(void* p, std::size_t n);

}  // namespace plsys

#endif  // QUILL_PLATFORM_SYS_H_
