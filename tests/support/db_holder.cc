/*
 * Linux holder of the host database. A forked child opens the database, runs the statement and
 * reports 'y' or 'n' through one pipe. It then blocks on a second pipe until the parent closes its
 * end.
 */
#include "support/db_holder.h"

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

DbHolder::DbHolder(const std::string& db, const char* sql) {
  int ready[2], release[2];
  if (pipe(ready) != 0) return;
  if (pipe(release) != 0) {
    close(ready[0]);
    close(ready[1]);
    return;
  }
  pid_ = fork();
  if (pid_ == 0) {
    close(ready[0]);
    // The child closes its own copy of the release write end; otherwise the read loop below could
    // never reach end of file.
    close(release[1]);
    sqlite3* h = nullptr;
    char ok = 'n';
    if (sqlite3_open(db.c_str(), &h) == SQLITE_OK &&
        sqlite3_exec(h, sql, nullptr, nullptr, nullptr) == SQLITE_OK)
      ok = 'y';
    (void)!write(ready[1], &ok, 1);
    // Holds on until the other end of the pipe closes.
    char c;
    while (read(release[0], &c, 1) > 0) {
    }
    _exit(0);
  }
  close(ready[1]);
  close(release[0]);
  char ok = 'n';
  // holding_ stays false when fork failed or the child's byte was not 'y'.
  holding_ = pid_ > 0 && read(ready[0], &ok, 1) == 1 && ok == 'y';
  close(ready[0]);
  release_ = release[1];
}

DbHolder::~DbHolder() {
  if (release_ >= 0) close(release_);
  if (pid_ > 0) waitpid(pid_, nullptr, 0);
}
