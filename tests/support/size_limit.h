// FileSizeLimit: while it lives, the files this process writes take no more
// than a given size, as a full disk would refuse them (the write fails, the
// process goes on). Linux has the means (a file size limit); Windows has no
// such limit for one process, and there active() is false.
#ifndef QUILL_TESTS_SUPPORT_SIZE_LIMIT_H_
#define QUILL_TESTS_SUPPORT_SIZE_LIMIT_H_

#include <cstddef>

class FileSizeLimit {
 public:
  explicit FileSizeLimit(std::size_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  bool active() const { return active_; }

 private:
  bool active_ = false;
  unsigned long long old_ = 0;  // the limit before
  void (*oldHandler_)(int) = nullptr;
};

#endif  // QUILL_TESTS_SUPPORT_SIZE_LIMIT_H_
