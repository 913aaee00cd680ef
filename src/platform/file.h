// PlFile: a buffered file stream opened by Windows path.
//
// It stands in for the runtime's file stream: text or binary mode, fail and
// bad states, line reading, and large writes. Data is collected in a 64 KiB
// buffer and reaches the file in large write(2) calls; Close() flushes, makes
// a written file durable (fsync) and reports any failure on the way, so a
// caller that sees Close() succeed knows the bytes are on disk. A file opened
// for writing gets two 1 MiB buffers instead: one fills while a thread of its
// own writes the other, and a large file is handed to the disk as it grows
// and dropped from the system's cache once there, so that the sync at Close
// waits for its tail only and the file does not crowd the machine's memory.
// A buffer that the thread fails to write fails the stream at the first
// Write after the thread knows it, and at the latest at the next hand-over:
// a full disk stops the writer at the first lost buffer.
//
// Text mode (the default after Open) turns LF into CR LF when writing and
// CR LF into LF when reading; binary mode passes bytes unchanged.
#ifndef QUILL_PLATFORM_FILE_H_
#define QUILL_PLATFORM_FILE_H_

#include <atomic>
#include <cstddef>
#include <cstring>

class PlWriteBehind;
struct PlWritebackHint;

enum PlOpenFlags {
  PlOpen_Read = 1,       // reading; the file must exist
  PlOpen_Write = 2,      // writing; created when missing
  PlOpen_Append = 4,     // with Write: every write goes to the end
  PlOpen_Truncate = 8,   // with Write: an existing file is emptied
  PlOpen_Exclusive = 16  // with Write: fail when the file exists
};

// Result of ReadLine.
enum PlReadResult {
  PlRead_Line = 0,  // a line ended by LF was read (the LF is consumed)
  PlRead_End = 1,   // the end of the file came first (partial text in buf)
  PlRead_Error = 2  // the read failed; fail() and bad() are set
};

class PlFile {
 public:
  PlFile();
  ~PlFile();  // closes (errors ignored)
  PlFile(const PlFile&) = delete;
  PlFile& operator=(const PlFile&) = delete;

  // Opens a Windows path. False on failure: fail() is set, error() holds
  // errno, and no file is created for a failed read open. Only a regular
  // file opens (a folder gives EISDIR, a pipe or a device ENXIO, without
  // waiting). An exclusive open never follows a link at the path; the file
  // it creates gets the permission bits createMode when that is >= 0.
  bool Open(const char* winPath, int flags, int createMode = -1);
  bool IsOpen() const { return fd_ >= 0; }

  void SetBinary(bool binary) { binary_ = binary; }
  bool IsBinary() const { return binary_; }

  // Appends bytes; false once the stream has failed. Cheap when the bytes
  // fit the buffer in binary mode (the common case on the hot path).
  bool Write(const char* p, std::size_t n) {
    // writing_ also keeps a file opened for reading (or not at all) from
    // taking bytes it would never write.
    if (binary_ && writing_ && n <= cap_ - pos_ && !fail_ &&
        !behindFailed_->load(std::memory_order_relaxed)) {
      std::memcpy(buf_ + pos_, p, n);
      pos_ += n;
      return true;
    }
    return WriteSlow(p, n);
  }
  bool Put(char c) { return Write(&c, 1); }
  bool Write(const char* s) { return Write(s, std::strlen(s)); }

  // Reads up to the next LF, consuming it; stores at most cap - 1 bytes and a
  // NUL in buf and the full line length in *len (which may exceed cap - 1:
  // the rest of an over-long line is consumed, not returned). In text mode a
  // CR right before the LF is dropped.
  PlReadResult ReadLine(char* buf, std::size_t cap, std::size_t* len);

  // Writes buffered data out (no fsync). False on failure.
  bool Flush();
  // Flush, fsync when the file was opened for writing, close. False when any
  // of them failed; the file is closed either way.
  bool Close();
  // Closes without writing out what is buffered and without fsync: for a
  // file that is about to be removed, whose bytes nobody will read. A write
  // in flight is waited for first (its buffer is the stream's).
  void Discard();

  bool fail() const { return fail_; }
  bool bad() const { return bad_; }
  bool eof() const { return eof_; }
  void clear() { fail_ = bad_ = eof_ = false; }
  int error() const { return errno_; }

 private:
  static constexpr std::size_t kReadBufSize = 64 * 1024;
  // Each hand-over to the writing thread wakes it: few and large ones.
  static constexpr std::size_t kWriteBufSize = 1024 * 1024;
  // Bytes written between two hints to the disk: each hint starts writing
  // the bytes written since the one before, and drops from the cache the
  // bytes that one started writing.
  static constexpr std::size_t kWritebackChunk = 8 * 1024 * 1024;
  // The hint due once n more bytes are written (lengths 0 when none is).
  PlWritebackHint NextHint(std::size_t n);
  bool WriteSlow(const char* p, std::size_t n);
  bool WriteOut(const char* p, std::size_t n);
  // A full buffer goes to the writing thread while the other one fills.
  bool FlushBehind();
  // Takes the outcome of the write in flight, if any; false when it failed.
  bool WaitBehind();
  bool FillReadBuffer();
  // Records a failed operation (err: an errno value); always false.
  bool Fail(int err);

  int fd_ = -1;
  bool writing_ = false;
  bool binary_ = false;
  bool fail_ = false;
  bool bad_ = false;
  bool eof_ = false;
  int errno_ = 0;
  std::size_t pos_ = 0;   // write: bytes buffered; read: next byte
  std::size_t end_ = 0;   // read: bytes in the buffer
  // Writing, as offsets in the file: the bytes handed to write(2), those
  // handed on to the disk, and those dropped from the cache after that.
  std::size_t written_ = 0;
  std::size_t hinted_ = 0;
  std::size_t dropped_ = 0;
  std::size_t cap_;  // bytes buf_ holds
  char* buf_;
  PlWriteBehind* behind_ = nullptr;  // made when the file is opened for writing
  char* spare_ = nullptr;            // the buffer being written behind (cap_ bytes)
  // behind_'s failure flag; set whenever writing_ is.
  const std::atomic<bool>* behindFailed_ = nullptr;
};

#endif  // QUILL_PLATFORM_FILE_H_
