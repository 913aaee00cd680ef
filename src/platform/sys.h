// The operating-system calls behind the platform layer's file operations.
//
// Each wrapper passes its fault point (fault.h) first, retries calls that a
// signal interrupted, and turns the outcome into one number: 0 on success,
// else the errno value. Callers keep that number as their error state; no
// other code of the layer reads errno after a file operation.
#ifndef QUILL_PLATFORM_SYS_H_
#define QUILL_PLATFORM_SYS_H_

#include <cstddef>

namespace plsys {

int Open(const char* path, int flags, int mode, int* fd);
// One write(2); *written gets the bytes taken (may be fewer than n).
int Write(int fd, const char* p, std::size_t n, std::size_t* written);
// One read(2); *got is 0 at the end of the file.
int Read(int fd, char* p, std::size_t n, std::size_t* got);
int Sync(int fd);
// Asks the system to start writing the file's bytes [offset, offset + n) to
// the disk (n 0: up to the end of the file) without waiting for them, so
// that a later Sync has less to wait for. Only a hint: nothing is reported
// and nothing changes when the system cannot take it.
void StartWriteback(int fd, std::size_t offset, std::size_t n);
// The descriptor is released even when the result is a failure.
int Close(int fd);
int Rename(const char* from, const char* to);
int Mkdir(const char* path);
int Unlink(const char* path);
int Rmdir(const char* path);

// Makes a change of the folder `dir` durable (open, fsync, close).
int SyncFolder(const char* dir);

}  // namespace plsys

#endif  // QUILL_PLATFORM_SYS_H_
