// PlFolderLock: the advisory lock that serialises the runs writing into one
// folder.
//
// Runs that put files into a folder under names of their own (temporaries,
// then renames) take the folder's lock first and keep it until the last
// rename, so two of them never mix their files, and whatever temporary a run
// finds in the folder while it holds the lock is a leftover of a run that
// ended early. On Linux the lock is an flock(2) on the folder itself: it
// leaves no file behind, and every user who can read the folder can take it.
// A Windows folder takes no lock itself: there the lock is LockFileEx on a
// byte of a hidden file ".quill-lock" in the folder, which stays for the
// next run. Either way it goes away with the process that held it, however
// that process ended.
#ifndef QUILL_PLATFORM_FOLDERLOCK_H_
#define QUILL_PLATFORM_FOLDERLOCK_H_

#include <string>
#include <string_view>

class PlFolderLock {
 public:
  PlFolderLock() = default;
  ~PlFolderLock() { Unlock(); }
  PlFolderLock(const PlFolderLock&) = delete;
  PlFolderLock& operator=(const PlFolderLock&) = delete;

  // Takes the lock of the folder at winFolder (a Windows path; "" is the
  // current folder), waiting at most waitMs milliseconds while another run
  // holds it. 0 when held; EWOULDBLOCK when the wait ran out; else the errno
  // of the failure (the folder missing or unreadable). While it waits, the
  // installed message pump (PlSetMessagePump) keeps the windows painted; the
  // user's input of that time is dropped when the wait ends.
  int Lock(const char* winFolder, int waitMs);
  void Unlock();
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// Temporaries of the runs that take the lock: ".quill-", twelve random
// letters or digits, ".tmp". Short, so that they fit wherever the final name
// fits, and of one pattern, so that the next run can find the ones left.

// A new name for a temporary in the folder `winFolder` (a Windows folder part
// such as "C:\out\", "C:" or "" for the current folder): the folder text
// followed by the name. False when the system gives no randomness.
bool PlNewTemporaryName(const std::string& winFolder, std::string* path);
// True for a name (without folder) of that pattern, whatever the case of
// its letters.
bool PlIsTemporaryName(std::string_view name);
// True for a name exactly as PlNewTemporaryName makes them (its letters in
// lower case): one that only looks alike in another case is somebody's own.
bool PlIsExactTemporaryName(std::string_view name);
// Removes the temporaries in the folder (only names exactly as
// PlNewTemporaryName makes them). Call with the folder's lock held: every
// one found then belongs to a run that ended early. Returns how many went.
// While the folder holds a commit journal nothing is removed: the
// temporaries it names hold files that a replacement still needs, and the
// run that finishes or rolls back that replacement tidies them.
int PlRemoveTemporaries(const std::string& winFolder);

// The name of the journal in which a run records, before it replaces files
// in a folder, which temporary goes to which name and where each earlier
// file is kept until the replacement is durable.
extern const char kPlCommitJournalName[];

// How long a run waits for a folder another run is writing into, in
// milliseconds: QUILL_LOCK_WAIT_MS when set, else 30 seconds.
int PlFolderLockWaitMs();

#endif  // QUILL_PLATFORM_FOLDERLOCK_H_
