#include "export/outputtransaction.h"

#include <errno.h>

#include <cstring>

#include "export/outputpaths.h"
#include "platform/fileapi.h"
#include "platform/interrupt.h"

namespace {

// Names tried before giving up: a clash is already unlikely at the first.
constexpr int kNameTries = 16;
// What an earlier version of this program called a final file's backup.
constexpr char kOldBackupSuffix[] = ".quillold";

_OutFailure FromErrno(int err) {
  if (err == ENAMETOOLONG) return OutFailure_NameTooLong;
  if (err == EWOULDBLOCK) return OutFailure_Busy;
  return OutFailure_Io;
}

// The state of a final name: 0 and *existed, or the failure to report.
_OutFailure CheckFinal(const std::string& path, bool* existed, int* mode) {
  PlFileStatus st;
  const int err = PlQueryFile(path.c_str(), &st);
  *existed = false;
  *mode = -1;
  if (err == ENOENT) return OutFailure_None;
  if (err != 0) return FromErrno(err);
  if (st.isFolder) return OutFailure_Io;
  if (!st.isFile) return OutFailure_NotFile;
  if (st.readOnly) return OutFailure_ReadOnly;
  *existed = true;
  *mode = static_cast<int>(st.mode);
  return OutFailure_None;
}

}  // namespace

const char* OutFailureDetail(_OutFailure failure) {
  switch (failure) {
    case OutFailure_ReadOnly:
      return "ファイルが読み取り専用のため、置き換えられません。";
    case OutFailure_NameTooLong:
      return "ファイル名が長すぎるため、このコンピュータでは作成できません。";
    case OutFailure_Busy:
      return "出力先フォルダには別の出力が書き込み中です。終わってから、もう一度実行してください。";
    case OutFailure_NotFile:
      return "出力先の名前はファイルではないため、置き換えられません。";
    case OutFailure_Reserved:
      return "この名前は出力中の一時ファイルに使われるため、使用できません。";
    default:
      return "";
  }
}

bool IsOutputTemporaryName(const std::string& name) { return PlIsTemporaryName(name); }

ClOutputTransaction::~ClOutputTransaction() {
  if (!committed_) Abort();
}

bool ClOutputTransaction::NewName(std::string* path) { return PlNewTemporaryName(folder_, path); }

_OutFailure ClOutputTransaction::Begin(const std::string& folder,
                                       const std::vector<std::string>& finals) {
  Abort();
  committed_ = false;
  leftovers_.clear();
  folder_ = folder;
  const int err = lock_.Lock(folder.c_str(), PlFolderLockWaitMs());
  if (err != 0) return FromErrno(err);
  TidyFolder(finals);
  return OutFailure_None;
}

void ClOutputTransaction::TidyFolder(const std::vector<std::string>& finals) {
  bool changed = PlRemoveTemporaries(folder_) > 0;
  for (const std::string& final : finals) {
    const std::string old = final + kOldBackupSuffix;
    bool mine = false;
    for (const std::string& f : finals) mine = mine || SameWinPath(old, f);
    if (mine) continue;
    PlFileStatus oldStatus, finalStatus;
    if (PlQueryFile(old.c_str(), &oldStatus) != 0 || !oldStatus.isFile) continue;
    // Put back only where the final name is empty. Beside a final file it
    // stays: nothing tells an old backup from a file of the user's that
    // happens to be named so (an earlier export's data file, say).
    if (PlQueryFile(final.c_str(), &finalStatus) == ENOENT &&
        PlRename(old.c_str(), final.c_str()) == 0)
      changed = true;
  }
  if (changed && !finals.empty()) PlSyncFolderOf(finals.front().c_str());
}

_OutFailure ClOutputTransaction::Create(int slot, const std::string& finalPath, ClTextFile* file) {
  if (slot < 0 || slot >= kSlots || !lock_.held()) return OutFailure_Io;
  Slot& s = slots_[slot];
  RemoveTemporary(&s);
  s = Slot();
  s.finalPath = finalPath;
  if (IsOutputTemporaryName(finalPath.substr(FolderPartLength(finalPath.c_str()))))
    return OutFailure_Reserved;
  int mode;
  const _OutFailure state = CheckFinal(finalPath, &s.existed, &mode);
  if (state != OutFailure_None) return state;
  for (int tries = 0; tries < kNameTries; ++tries) {
    std::string temp;
    if (!NewName(&temp)) return OutFailure_Io;
    if (file->Open(temp.c_str(), TFOpen_Write, mode) == 0) {
      s.tempPath = temp;
      s.tempTicket = PlRemoveOnInterrupt(temp.c_str());
      return OutFailure_None;
    }
    if (file->error() != EEXIST) return FromErrno(file->error());
  }
  return OutFailure_Io;
}

void ClOutputTransaction::RemoveTemporary(Slot* s) {
  if (s->tempPath.empty()) return;
  PlRemove(s->tempPath.c_str());
  PlForgetOnInterrupt(s->tempTicket);
  s->tempTicket = -1;
  s->tempPath.clear();
}

void ClOutputTransaction::RemoveBackup(Slot* s, bool report) {
  if (s->backupPath.empty()) return;
  if (PlRemove(s->backupPath.c_str()) != 0 && report) leftovers_.push_back(s->backupPath);
  PlForgetOnInterrupt(s->backupTicket);
  s->backupTicket = -1;
  s->backupPath.clear();
}

_OutFailure ClOutputTransaction::Commit(std::initializer_list<int> order, int* failedSlot) {
  *failedSlot = -1;
  order_.assign(order.begin(), order.end());
  _OutFailure failure = lock_.held() ? OutFailure_None : OutFailure_Io;
  // Every final name is checked again, and each earlier file gets a second
  // name to come back from, before the first rename.
  for (int i : order) {
    if (failure != OutFailure_None) break;
    Slot& s = slots_[i];
    int mode;
    if (s.tempPath.empty()) {
      failure = OutFailure_Io;
    } else {
      failure = CheckFinal(s.finalPath, &s.existed, &mode);
    }
    if (failure != OutFailure_None) {
      *failedSlot = i;
      break;
    }
    if (!s.existed) continue;
    for (int tries = 0; tries < kNameTries; ++tries) {
      std::string backup;
      if (!NewName(&backup)) break;
      if (PlLink(s.finalPath.c_str(), backup.c_str()) == 0) {
        s.backupPath = backup;
        s.backupTicket = PlRemoveOnInterrupt(backup.c_str());
        break;
      }
      // Without a second name (a file system without links, or a file
      // another user owns) the earlier file cannot come back; the renames
      // still never leave its name empty.
      if (errno != EEXIST) break;
    }
  }
  for (int i : order) {
    if (failure != OutFailure_None) break;
    Slot& s = slots_[i];
    if (PlRename(s.tempPath.c_str(), s.finalPath.c_str()) != 0) {
      failure = FromErrno(errno);
      *failedSlot = i;
      break;
    }
    s.placed = true;
    PlForgetOnInterrupt(s.tempTicket);
    s.tempTicket = -1;
    s.tempPath.clear();
  }
  if (failure == OutFailure_None && order.size() > 0) {
    const int last = *(order.end() - 1);
    if (!PlSyncFolderOf(slots_[last].finalPath.c_str())) {
      failure = OutFailure_Io;
      *failedSlot = last;
    }
  }
  if (failure != OutFailure_None) {
    RollBack();
    Abort();
    return failure;
  }
  for (Slot& s : slots_) RemoveBackup(&s, true);
  committed_ = true;
  Release();
  return OutFailure_None;
}

void ClOutputTransaction::RollBack() {
  // The reverse of the renames: the data file first, so that it never stands
  // new beside earlier companions.
  const std::string* changed = nullptr;
  for (int k = static_cast<int>(order_.size()) - 1; k >= 0; --k) {
    Slot& s = slots_[order_[k]];
    if (!s.placed) continue;
    if (!s.backupPath.empty()) {
      if (PlRename(s.backupPath.c_str(), s.finalPath.c_str()) == 0) {
        PlForgetOnInterrupt(s.backupTicket);
        s.backupTicket = -1;
        s.backupPath.clear();
      }
    } else if (!s.existed) {
      PlRemove(s.finalPath.c_str());
    }
    s.placed = false;
    changed = &s.finalPath;
  }
  if (changed != nullptr) PlSyncFolderOf(changed->c_str());
}

void ClOutputTransaction::Abort() {
  for (Slot& s : slots_) {
    RemoveTemporary(&s);
    RemoveBackup(&s, false);
  }
  Release();
}

void ClOutputTransaction::Release() {
  for (Slot& s : slots_) {
    PlForgetOnInterrupt(s.tempTicket);
    PlForgetOnInterrupt(s.backupTicket);
    s.tempTicket = s.backupTicket = -1;
  }
  lock_.Unlock();
}
