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
// the order given (the companions first, the asset data file last), so a
// new data file means new companions. Each earlier file is kept under a
// second name until the renames are durable: a hard link where the file
// system gives one (the final name then holds its earlier or its new
// content, whole, at every instant), else the earlier file itself renamed
// aside right before its new content takes its name. Before the first
// rename the commit's intent (which temporary goes to which name, which
// second name holds which earlier file) is made durable in the folder's
// journal; an interrupted commit is finished or rolled back from it by the
// next run into the folder, and a commit that fails is rolled back at once.
// A second name is removed only once the earlier file is no longer needed:
// one that could not be put back stays, and is named to the user. The new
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
  OutFailure_SameAsKinds,  // the data file's name is the asset kind file's
  OutFailure_SameAsLog,    // the data file's name is the validation log's
  OutFailure_Unfinished,   // an interrupted earlier commit could not be finished
  OutFailure_NotRestored,  // a failed commit could not put every earlier file back
};

// The line the failure message adds below the file's path (CP932), or ""
// when there is nothing more to say than that it failed. A "%s" in it stands
// for the file named with the failure: the kind file or the log whose name
// the data file took, or the folder's journal.
const char* OutFailureDetail(_OutFailure failure);

// True for a name (without folder) of the kind Create gives temporaries, or
// the folder's commit journal, whatever the case of its letters.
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
  // a commit its journal records is finished (when its data file was in
  // place) or rolled back (OutFailure_Unfinished, and the folder untouched
  // further, when that cannot be done); then temporaries are removed, and a
  // backup an earlier version of this program made (a final name with
  // ".quillold" appended) is put back when its final name is missing (never
  // one that is itself one of `finals`).
  _OutFailure Begin(const std::string& folder, const std::vector<std::string>& finals);
  bool begun() const { return lock_.held(); }

  // Checks the final path of `slot` and opens `file` on a new temporary for
  // it, with the earlier file's permission bits when there is one.
  _OutFailure Create(int slot, const std::string& finalPath, ClTextFile* file);

  // Renames the temporaries of the slots in `order` (their files closed
  // without error) over their final names and makes that durable. On a
  // failure the earlier files are put back, *failedSlot names the slot, and
  // no temporary is left; when an earlier file cannot be put back the result
  // is OutFailure_NotRestored, its second name stays (notRestored()) and so
  // does the journal, for the next run. Releases the lock either way. The
  // slot dropSlot (if any) is not put in place: its final name is emptied at
  // its turn. Interruptions wait until the commit is over.
  _OutFailure Commit(std::initializer_list<int> order, int* failedSlot, int dropSlot = -1);

  // Removes the temporaries (their files closed) and releases the lock.
  void Abort();

  // Second names of earlier files, and the temporary of a dropped slot, that
  // could not be removed after a successful commit (Windows paths; the next
  // run into the folder removes them).
  const std::vector<std::string>& leftovers() const { return leftovers_; }
  // After a failed commit: "earlier file ← second name" for each earlier
  // file that could not be put back (Windows paths).
  const std::vector<std::string>& notRestored() const { return notRestored_; }

 private:
  // How an earlier file is kept during the commit.
  enum Backup { Backup_None, Backup_Link, Backup_Aside };
  struct Slot {
    std::string finalPath;
    std::string tempPath;    // "" when no temporary exists
    std::string backupPath;  // "" when the earlier file has no second name
    Backup backup = Backup_None;
    bool existed = false;    // an earlier file was at the final name
    bool asideDone = false;  // the earlier file was renamed to backupPath
    bool placed = false;     // renamed into place (or emptied, when dropped)
    int tempTicket = -1;     // interrupt clean-up registration
  };

  // A new unused name in the folder for a temporary or a backup.
  bool NewName(std::string* path);
  void RemoveTemporary(Slot* s);
  void RemoveBackup(Slot* s);
  // Gives each earlier file of the commit a second name, or chooses the
  // name it is renamed aside to.
  _OutFailure KeepEarlierFiles(int* failedSlot);
  // The journal: written durably before the first rename, marked when the
  // commit is being rolled back, removed once the folder is consistent.
  bool WriteJournal(int dropSlot);
  bool MarkJournalRollingBack();
  bool RemoveJournal();
  // Finishes or rolls back the commit a journal in the folder records.
  _OutFailure RecoverFolder();
  void TidyFolder(const std::vector<std::string>& finals);
  // Puts the earlier files back after a commit that could not finish; false
  // when one could not be put back (named in notRestored_). *durable tells
  // whether the folder made the renames back durable.
  bool RollBack(bool* durable);
  void Release();
  std::string Path(const std::string& name) const { return folder_ + name; }
  std::string NameOf(const std::string& path) const { return path.substr(folder_.size()); }

  PlFolderLock lock_;
  std::string folder_;
  Slot slots_[kSlots];
  std::vector<int> order_;  // of the renames, for rolling them back
  int dropSlot_ = -1;
  std::vector<std::string> leftovers_;
  std::vector<std::string> notRestored_;
  bool committed_ = false;
};

#endif  // QUILL_EXPORT_OUTPUTTRANSACTION_H_
