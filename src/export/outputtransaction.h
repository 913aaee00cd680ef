// ClOutputTransaction: puts the files of one export into their folder as a
// whole, or leaves the folder as it was.
//
// Each file is written to a temporary of its own in the destination folder:
// a short name (".quill-" and twelve random letters, ".tmp") created
// exclusively, never through a link or over anything already there, so that
// neither another run nor a name planted beforehand can receive the data,
// and so that a final name as long as the file system takes still exports.
// Runs into one folder are serialised by the folder's advisory lock, held
// from Begin to the end of Commit or Abort; a run that holds it knows every
// temporary in the folder to be a leftover of a run that ended early and
// removes it.
//
// Commit renames the complete, closed temporaries over the final names in
// the order given (the companions first, the asset data file last), so each
// final name holds its earlier content or its new content, whole, at every
// instant, and a new data file means new companions. An earlier file keeps a
// second name (a hard link, where the file system gives one) until the
// renames are durable, so a commit that cannot finish puts it back. The new
// file takes the earlier file's permission bits; a read-only earlier file,
// or something other than a file at a final name, is refused.
#ifndef QUILL_EXPORT_OUTPUTTRANSACTION_H_
#define QUILL_EXPORT_OUTPUTTRANSACTION_H_

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/folderlock.h"
#include "textio/textfile.h"

// Why an output file could not be put in place.
enum _OutFailure {
  OutFailure_None = 0,
  OutFailure_Io,           // creating, writing, closing or renaming failed
  OutFailure_ReadOnly,     // the earlier file at the final name is read-only
  OutFailure_NameTooLong,  // the file system cannot hold the final name
  OutFailure_Busy,         // another export kept the folder past the wait
  OutFailure_NotFile,      // a pipe, a device or the like is at the final name
  OutFailure_Reserved,     // the final name is of the kind temporaries have
};

// The line the failure message adds below the file's path (CP932), or ""
// when there is nothing more to say than that it failed.
const char* OutFailureDetail(_OutFailure failure);

// True for a name (without folder) of the kind Create gives temporaries,
// whatever the case of its letters.
bool IsOutputTemporaryName(const std::string& name);

class ClOutputTransaction {
 public:
  static constexpr int kSlots = 3;

  ClOutputTransaction() = default;
  // Aborts unless committed.
  ~ClOutputTransaction();
  ClOutputTransaction(const ClOutputTransaction&) = delete;
  ClOutputTransaction& operator=(const ClOutputTransaction&) = delete;

  // Takes the lock of `folder` (a Windows folder part: "C:\out\", "C:" or ""
  // for the current folder) and tidies what an interrupted run left there:
  // temporaries are removed, and a backup an earlier version of this
  // program made (a final name with ".quillold" appended) is put back when
  // its final name is missing (never one that is itself one of `finals`).
  _OutFailure Begin(const std::string& folder, const std::vector<std::string>& finals);
  bool begun() const { return lock_.held(); }

  // Checks the final path of `slot` and opens `file` on a new temporary for
  // it, with the earlier file's permission bits when there is one.
  _OutFailure Create(int slot, const std::string& finalPath, ClTextFile* file);

  // Renames the temporaries of the slots in `order` (their files closed
  // without error) over their final names and makes that durable. On a
  // failure the earlier files are put back, *failedSlot names the slot, and
  // no temporary is left. Releases the lock either way.
  _OutFailure Commit(std::initializer_list<int> order, int* failedSlot);

  // Removes the temporaries (their files closed) and releases the lock.
  void Abort();

  // Second names of earlier files that could not be removed after a
  // successful commit (Windows paths; the next run into the folder removes
  // them).
  const std::vector<std::string>& leftovers() const { return leftovers_; }

 private:
  struct Slot {
    std::string finalPath;
    std::string tempPath;    // "" when no temporary exists
    std::string backupPath;  // "" when the earlier file has no second name
    bool existed = false;    // an earlier file was at the final name
    bool placed = false;     // renamed into place
    int tempTicket = -1;     // interrupt clean-up registrations
    int backupTicket = -1;
  };

  // A new unused name in the folder for a temporary or a backup.
  bool NewName(std::string* path);
  void RemoveTemporary(Slot* s);
  void RemoveBackup(Slot* s, bool report);
  void TidyFolder(const std::vector<std::string>& finals);
  // Puts the earlier files back after a commit that could not finish.
  void RollBack();
  void Release();

  PlFolderLock lock_;
  std::string folder_;
  Slot slots_[kSlots];
  std::vector<int> order_;  // of the renames, for rolling them back
  std::vector<std::string> leftovers_;
  bool committed_ = false;
};

#endif  // QUILL_EXPORT_OUTPUTTRANSACTION_H_
