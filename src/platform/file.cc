#include "platform/file.h"

#include <errno.h>

#include <string>
#include <utility>

#include "platform/fault.h"
#include "platform/sys.h"
#include "platform/winworld.h"
#include "platform/writebehind.h"

PlFile::PlFile() : cap_(kReadBufSize), buf_(new char[kReadBufSize]) {}

PlFile::~PlFile() {
  if (fd_ >= 0) Close();
  delete behind_;
  delete[] spare_;
  delete[] buf_;
}

bool PlFile::Fail(int err) {
  fail_ = true;
  bad_ = true;
  errno_ = err;
  return false;
}

bool PlFile::Open(const char* winPath, int flags, int createMode) {
  if (fd_ >= 0) {
    // Already open: the open fails and leaves the open file alone.
    fail_ = true;
    errno_ = EBUSY;
    return false;
  }
  fail_ = bad_ = eof_ = false;
  errno_ = 0;
  pos_ = end_ = 0;
  written_ = hinted_ = dropped_ = 0;
  binary_ = false;
  writing_ = false;

  const bool read = (flags & PlOpen_Read) != 0;
  const bool write = (flags & PlOpen_Write) != 0;
  std::string path;
  if (!read && !write) {
    fail_ = true;
    errno_ = EINVAL;
    return false;
  }
  if (winPath == nullptr || !PlMapPath(winPath, &path)) {
    fail_ = true;
    errno_ = winPath == nullptr ? EINVAL : errno;
    return false;
  }
  // kOpenNoWait: a pipe or a device never holds the open; it is refused
  // right after (for a regular file the flag changes nothing).
  unsigned oflags = (read ? plsys::kOpenRead : 0u) | (write ? plsys::kOpenWrite : 0u) |
                    plsys::kOpenNoWait;
  if (write) {
    oflags |= plsys::kOpenCreate;
    if (flags & PlOpen_Append) oflags |= plsys::kOpenAppend;
    if (flags & PlOpen_Truncate) oflags |= plsys::kOpenTruncate;
    if (flags & PlOpen_Exclusive) oflags |= plsys::kOpenExclusive;
  }
  int fd;
  int err = plsys::Open(path.c_str(), oflags, 0666, &fd);
  if (err == 0) {
    // Only a regular file is a file stream: a folder opens for reading on
    // POSIX, and a pipe or a device would never end or never be written.
    plsys::Status st;
    err = plsys::StatOpen(fd, &st);
    if (err != 0) {
    } else if (st.isFolder) {
      err = EISDIR;
    } else if (!st.isFile) {
      err = ENXIO;
    } else if (createMode >= 0 && (flags & PlOpen_Exclusive)) {
      // A new file takes the permissions asked for whatever the umask.
      err = plsys::Chmod(fd, static_cast<unsigned>(createMode));
    }
    // Appended bytes land after what the file holds.
    if (err == 0 && (flags & PlOpen_Append))
      written_ = hinted_ = dropped_ = static_cast<std::size_t>(st.size);
    if (err != 0) {
      plsys::Close(fd);
      // A file this open created exclusively is its own to take back.
      if (flags & PlOpen_Exclusive) plsys::Unlink(path.c_str());
    }
  }
  if (err != 0) {
    fail_ = true;
    errno_ = err;
    return false;
  }
  fd_ = fd;
  writing_ = write;
  if (write && behind_ == nullptr) {
    // Made here, not with the first full buffer: writing allocates nothing.
    // Pages of the buffers that are never filled are never touched.
    delete[] buf_;
    buf_ = new char[kWriteBufSize];
    spare_ = new char[kWriteBufSize];
    cap_ = kWriteBufSize;
    behind_ = new PlWriteBehind;
    behindFailed_ = &behind_->Failed();
  }
  return true;
}

// Writes n bytes straight to the file, in as few write(2) calls as it takes.
// A large file is handed to the disk while it is being written, a chunk at
// a time, so that the sync at Close waits for its tail only.
bool PlFile::WriteOut(const char* p, std::size_t n) {
  while (n > 0) {
    std::size_t done;
    const int err = plsys::Write(fd_, p, n, &done);
    if (err != 0) return Fail(err);
    if (done == 0) return Fail(EIO);
    p += done;
    n -= done;
    PlWritebackHintCarryOut(fd_, NextHint(done));
  }
  return true;
}

PlWritebackHint PlFile::NextHint(std::size_t n) {
  PlWritebackHint hint;
  written_ += n;
  if (written_ - hinted_ >= kWritebackChunk) {
    hint.startAt = hinted_;
    hint.startLength = written_ - hinted_;
    hint.dropAt = dropped_;
    hint.dropLength = hinted_ - dropped_;
    dropped_ = hinted_;
    hinted_ = written_;
  }
  return hint;
}

// The write fault point is passed here, in the order the writes are issued;
// the thread only makes the system call. A failure shows at the next write,
// flush or close, as the file's failure.
bool PlFile::FlushBehind() {
  if (!WaitBehind()) return false;
  if (pos_ == 0) return true;
  const std::size_t n = pos_;
  pos_ = 0;
  if (PlFaultHit(PlFault_Write)) return Fail(ENOSPC);
  // The hint to the disk goes with the write, so that the writing thread
  // makes those system calls too (the drop waits for the disk).
  behind_->Start(fd_, buf_, n, NextHint(n));
  std::swap(buf_, spare_);
  return true;
}

bool PlFile::WaitBehind() {
  if (behind_ == nullptr || !behind_->Busy()) return true;
  const int err = behind_->Wait();
  if (err != 0) return Fail(err);
  return true;
}

bool PlFile::WriteSlow(const char* p, std::size_t n) {
  if (fail_) return false;
  if (fd_ < 0 || !writing_) {
    fail_ = true;
    errno_ = EBADF;
    return false;
  }
  // A buffer written behind is lost: the stream takes no more bytes that
  // could never follow it.
  if (behindFailed_->load(std::memory_order_relaxed) && !WaitBehind()) return false;
  if (binary_) {
    if (n <= cap_ - pos_) {
      std::memcpy(buf_ + pos_, p, n);
      pos_ += n;
      return true;
    }
    if (n >= cap_) return Flush() && WriteOut(p, n);
    if (!FlushBehind()) return false;
    std::memcpy(buf_, p, n);
    pos_ = n;
    return true;
  }
  // Text mode: every LF leaves as CR LF. The text between line feeds is
  // copied in pieces as large as the buffer takes.
  while (n > 0) {
    if (cap_ - pos_ < 2 && !FlushBehind()) return false;
    const std::size_t room = cap_ - pos_ - 1;  // keeps a byte for CR LF
    const std::size_t span = n < room ? n : room;
    const char* lf = static_cast<const char*>(std::memchr(p, '\n', span));
    const std::size_t plain = lf ? static_cast<std::size_t>(lf - p) : span;
    std::memcpy(buf_ + pos_, p, plain);
    pos_ += plain;
    p += plain;
    n -= plain;
    if (lf) {
      buf_[pos_++] = '\r';
      buf_[pos_++] = '\n';
      ++p;
      --n;
    }
  }
  return true;
}

// Data already taken is written out even after a refused call set fail();
// only an input/output failure (bad()) means the file has lost data.
bool PlFile::Flush() {
  if (fd_ < 0) {
    fail_ = true;
    errno_ = EBADF;
    return false;
  }
  if (bad_) return false;
  if (!WaitBehind()) return false;
  if (!writing_ || pos_ == 0) return true;
  const std::size_t n = pos_;
  pos_ = 0;
  return WriteOut(buf_, n);
}

bool PlFile::Close() {
  if (fd_ < 0) {
    fail_ = true;
    errno_ = EBADF;
    return false;
  }
  bool ok = true;
  if (writing_) {
    ok = WaitBehind() && Flush();
    if (ok) {
      const int err = plsys::Sync(fd_);
      if (err != 0) ok = Fail(err);
    }
  }
  const int err = plsys::Close(fd_);
  if (err != 0) ok = Fail(err);
  fd_ = -1;
  writing_ = false;
  pos_ = end_ = 0;
  return ok;
}

void PlFile::Discard() {
  if (fd_ < 0) return;
  if (behind_ != nullptr && behind_->Busy()) (void)behind_->Wait();
  (void)plsys::Close(fd_);
  fd_ = -1;
  writing_ = false;
  pos_ = end_ = 0;
}

bool PlFile::FillReadBuffer() {
  std::size_t got;
  const int err = plsys::Read(fd_, buf_, cap_, &got);
  pos_ = 0;
  end_ = 0;
  if (err != 0) return Fail(err);
  end_ = got;
  return got > 0;
}

PlReadResult PlFile::ReadLine(char* buf, std::size_t cap, std::size_t* len) {
  std::size_t n = 0;       // full line length so far
  bool lastWasCr = false;  // the byte before was a CR (text mode)
  PlReadResult result = PlRead_Line;
  if (fd_ < 0 || writing_) {
    Fail(EBADF);
    result = PlRead_Error;
  } else if (bad_) {
    result = PlRead_Error;
  } else {
    for (;;) {
      if (pos_ == end_) {
        if (!FillReadBuffer()) {
          if (bad_) {
            result = PlRead_Error;
          } else {
            eof_ = true;
            if (n == 0) fail_ = true;  // nothing at all was read
            result = PlRead_End;
          }
          break;
        }
      }
      // Scan the buffered bytes for the LF in one go.
      const char* start = buf_ + pos_;
      const char* lf = static_cast<const char*>(std::memchr(start, '\n', end_ - pos_));
      const std::size_t take = lf ? static_cast<std::size_t>(lf - start) : end_ - pos_;
      if (take > 0) {
        if (cap > 0 && n < cap - 1) {
          const std::size_t room = cap - 1 - n;
          std::memcpy(buf + n, start, take < room ? take : room);
        }
        n += take;
        lastWasCr = start[take - 1] == '\r';
      }
      pos_ += take;
      if (lf) {
        ++pos_;
        if (!binary_ && lastWasCr) --n;
        break;
      }
    }
  }
  if (cap > 0) buf[n < cap - 1 ? n : cap - 1] = '\0';
  if (len) *len = n;
  return result;
}
