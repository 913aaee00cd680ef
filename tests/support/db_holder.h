// DbHolder: another program holding the host database. A child process opens
// the database, runs a statement that takes a lock (a read transaction, or
// BEGIN EXCLUSIVE) and keeps it until the holder goes, so tests can meet a
// busy or locked host the way users do. (On Windows, where the locks belong
// to a file handle, a second connection of the test process does.)
#ifndef QUILL_TESTS_SUPPORT_DB_HOLDER_H_
#define QUILL_TESTS_SUPPORT_DB_HOLDER_H_

#include <sys/types.h>

#include <string>

class DbHolder {
 public:
  // Opens `db` in a child and runs `sql` there (e.g. "BEGIN EXCLUSIVE", or
  // "BEGIN; SELECT count(*) FROM datasets;" for a reader).
  DbHolder(const std::string& db, const char* sql);
  // Lets the child go and waits for it.
  ~DbHolder();
  DbHolder(const DbHolder&) = delete;
  DbHolder& operator=(const DbHolder&) = delete;

  // The child opened the database and its statement succeeded.
  bool holding() const { return holding_; }

 private:
  pid_t pid_ = -1;      // the child (Linux)
  int release_ = -1;    // the pipe that lets it go (Linux)
  void* connection_ = nullptr;  // the second connection (Windows)
  bool holding_ = false;
};

#endif  // QUILL_TESTS_SUPPORT_DB_HOLDER_H_
