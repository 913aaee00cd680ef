#include "export/outputtransaction.h"

#include <errno.h>

#include <cstring>

#include "export/outputpaths.h"
#include "platform/file.h"
#include "platform/fileapi.h"
#include "platform/interrupt.h"
#include "platform/mbcs.h"

namespace {

// Names tried before giving up: a clash is already unlikely at the first.
constexpr int kNameTries = 16;
// What an earlier version of this program called a final file's backup.
constexpr char kOldBackupSuffix[] = ".quillold";

// The journal's first line, and its last one before an optional mark.
constexpr char kJournalHead[] = "quill commit journal 1";
constexpr char kJournalEnd[] = "end";
constexpr char kJournalRollingBack[] = "rolling back";
// Longest journal line read back: four names of a folder's files, escaped.
constexpr std::size_t kJournalLine = 8192;

// A name in a journal line: bytes that would end a field or a line, and the
// escape byte itself, as %XX; an empty name as a lone ".".
std::string EscapeName(const std::string& name) {
  if (name.empty()) return ".";
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : name) {
    if (c <= 0x20 || c == '%' || c == 0x7F) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool UnescapeName(std::string_view field, std::string* name) {
  name->clear();
  if (field == ".") return true;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '%') {
      *name += field[i];
      continue;
    }
    const int hi = i + 1 < field.size() ? HexDigit(field[i + 1]) : -1;
    const int lo = i + 2 < field.size() ? HexDigit(field[i + 2]) : -1;
    if (hi < 0 || lo < 0) return false;
    *name += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return !name->empty();
}

// A name the journal may give a final file: one name in the folder, never
// a path that leads elsewhere.
bool IsPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && FolderPartLength(name.c_str()) == 0 &&
         name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
}

// The fields of a line separated by single spaces.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  while (true) {
    const std::size_t space = line.find(' ');
    fields.push_back(line.substr(0, space));
    if (space == std::string_view::npos) return fields;
    line.remove_prefix(space + 1);
  }
}

// Whether something is at path: 1 yes, 0 no, -1 the system could not say.
int Probe(const std::string& path) {
  PlFileStatus st;
  const int err = PlQueryFile(path.c_str(), &st);
  return err == 0 ? 1 : err == ENOENT ? 0 : -1;
}

// One replacement as the journal records it (names within the folder).
struct JournalEntry {
  bool drop = false;
  bool existed = false;
  std::string final, temp, backup;  // backup "" when the earlier file had none
};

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
  if (!st.isFile) return OutFailure_NotFile;  // a folder, a pipe, a device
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
    case OutFailure_SameAsKinds:
      return "資産種類ファイル「%s」と同じ名前のため、使用できません。";
    case OutFailure_SameAsLog:
      return "検証ログ「%s」と同じ名前のため、使用できません。";
    case OutFailure_Unfinished:
      return "このフォルダで中断された前回の出力を、完了することも取り消すこともできませんでした。"
             "フォルダの記録ファイル「%s」をご確認ください。";
    case OutFailure_NotRestored:
      return "以前のファイルを元に戻せなかったため、次の名前で残しています。";
    default:
      return "";
  }
}

bool IsOutputTemporaryName(const std::string& name) {
  return PlIsTemporaryName(name) || PlEqualNoCase(name, kPlCommitJournalName);
}

ClOutputTransaction::~ClOutputTransaction() {
  if (!committed_) Abort();
}

bool ClOutputTransaction::NewName(std::string* path) { return PlNewTemporaryName(folder_, path); }

_OutFailure ClOutputTransaction::Begin(const std::string& folder,
                                       const std::vector<std::string>& finals) {
  Abort();
  committed_ = false;
  leftovers_.clear();
  notRestored_.clear();
  folder_ = folder;
  const int err = lock_.Lock(folder.c_str(), PlFolderLockWaitMs());
  if (err != 0) return FromErrno(err);
  const _OutFailure recovered = RecoverFolder();
  if (recovered != OutFailure_None) {
    Release();
    return recovered;
  }
  TidyFolder(finals);
  return OutFailure_None;
}

_OutFailure ClOutputTransaction::RecoverFolder() {
  const std::string journal = Path(kPlCommitJournalName);
  PlFileStatus status;
  const int err = PlQueryFile(journal.c_str(), &status);
  if (err == ENOENT) return OutFailure_None;
  if (err != 0) return FromErrno(err);
  // Only a run of the same user acts on a journal: in a folder others write
  // to, a journal somebody placed must not make this run rename or remove
  // files with this user's rights. Another user's interrupted commit waits
  // for that user's next export into the folder.
  if (!status.isFile || !status.mine) return OutFailure_Unfinished;
  PlFile file;
  if (!file.Open(journal.c_str(), PlOpen_Read)) return OutFailure_Unfinished;
  file.SetBinary(true);
  std::vector<JournalEntry> entries;
  bool headSeen = false, ended = false, rollingBack = false, garbled = false;
  char line[kJournalLine];
  for (;;) {
    std::size_t len = 0;
    const PlReadResult r = file.ReadLine(line, sizeof line, &len);
    if (r == PlRead_Error) {
      garbled = true;
      break;
    }
    if (r == PlRead_End && len == 0) break;
    if (len >= sizeof line) {
      garbled = true;
      break;
    }
    const std::string_view text(line, len);
    if (!headSeen) {
      headSeen = text == kJournalHead;
      if (!headSeen) garbled = true;
    } else if (ended) {
      if (text == kJournalRollingBack) rollingBack = true;
    } else if (text == kJournalEnd) {
      ended = true;
    } else {
      const std::vector<std::string_view> f = Fields(text);
      JournalEntry e;
      if (f.size() != 7 || (f[0] != "place" && f[0] != "drop") || (f[1] != "0" && f[1] != "1") ||
          (f[2] != "none" && f[2] != "link" && f[2] != "aside") || !UnescapeName(f[3], &e.final) ||
          !UnescapeName(f[4], &e.temp) || (f[5] != "." && !UnescapeName(f[5], &e.backup)) ||
          f[6] != "." || !IsPlainName(e.final) || IsOutputTemporaryName(e.final) ||
          !PlIsExactTemporaryName(e.temp) ||
          (!e.backup.empty() && !PlIsExactTemporaryName(e.backup)) ||
          (f[2] != "none") != !e.backup.empty()) {
        garbled = true;
        break;
      }
      e.drop = f[0] == "drop";
      e.existed = f[1] == "1";
      entries.push_back(std::move(e));
    }
    if (r == PlRead_End) break;
  }
  file.Close();
  // A journal is put in place whole, by a rename: one that does not read
  // back is not ours to act on, and the folder is left as it is.
  if (garbled || !ended || entries.empty()) return OutFailure_Unfinished;

  // What is still there decides; a name the system cannot look at leaves
  // the folder as it is.
  const std::size_t n = entries.size();
  std::vector<int> tempLeft(n), backupLeft(n);
  for (std::size_t i = 0; i < n; ++i) {
    tempLeft[i] = Probe(Path(entries[i].temp));
    backupLeft[i] = entries[i].backup.empty() ? 0 : Probe(Path(entries[i].backup));
    if (tempLeft[i] < 0 || backupLeft[i] < 0) return OutFailure_Unfinished;
  }
  // The data file goes last: once its temporary has taken its name the new
  // set is complete and only the second names are left to remove.
  const bool finish = !rollingBack && !tempLeft[n - 1];
  // A roll back removes the temporaries by which the next run would tell;
  // the journal says first that it is one.
  if (!finish && !rollingBack && !MarkJournalRollingBack()) return OutFailure_Unfinished;
  bool ok = true;
  for (std::size_t k = n; k-- > 0;) {
    const JournalEntry& e = entries[k];
    const std::string final = Path(e.final), temp = Path(e.temp), backup = Path(e.backup);
    if (finish) {
      if (backupLeft[k] && PlRemove(backup.c_str()) != 0) leftovers_.push_back(backup);
      if (tempLeft[k] && PlRemove(temp.c_str()) != 0) leftovers_.push_back(temp);
      continue;
    }
    if (backupLeft[k]) {
      // The earlier file comes back, over the new one if that took its
      // place (a second name of a file still in place stays, and goes with
      // the folder's temporaries).
      if (PlRename(backup.c_str(), final.c_str()) != 0) ok = false;
    } else if (!e.existed && !e.drop && !tempLeft[k]) {
      // A name the commit added goes again.
      const int there = Probe(final);
      if (there < 0 || (there > 0 && PlRemove(final.c_str()) != 0)) ok = false;
    }
    if (tempLeft[k] && PlRemove(temp.c_str()) != 0) ok = false;
  }
  if (!ok) return OutFailure_Unfinished;
  if (!PlSyncFolderOf(journal.c_str())) return OutFailure_Unfinished;
  if (PlRemove(journal.c_str()) != 0) return OutFailure_Unfinished;
  PlSyncFolderOf(journal.c_str());
  return OutFailure_None;
}

void ClOutputTransaction::TidyFolder(const std::vector<std::string>& finals) {
  bool changed = PlRemoveTemporaries(folder_) > 0;
  for (const std::string& final : finals) {
    const std::string old = final + kOldBackupSuffix;
    bool mine = false;
    for (const std::string& f : finals) mine = mine || PlEqualNoCase(old, f);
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

void ClOutputTransaction::RemoveBackup(Slot* s) {
  // A second name goes; an earlier file renamed aside is its only copy and
  // goes only by a rename back (the name chosen for it may not exist yet).
  if (s->backup == Backup_Link) PlRemove(s->backupPath.c_str());
  s->backupPath.clear();
  s->backup = Backup_None;
}

_OutFailure ClOutputTransaction::KeepEarlierFiles(int* failedSlot) {
  for (int i : order_) {
    Slot& s = slots_[i];
    if (!s.existed) continue;
    for (int tries = 0; tries < kNameTries && s.backup == Backup_None; ++tries) {
      std::string backup;
      if (!NewName(&backup)) break;
      if (PlLink(s.finalPath.c_str(), backup.c_str()) == 0) {
        s.backupPath = backup;
        s.backup = Backup_Link;
      } else if (errno != EEXIST) {
        // No second name here (a file system without links, a file another
        // user owns): the earlier file itself is renamed to this name at its
        // turn, and comes back from it if the commit does not finish.
        s.backupPath = backup;
        s.backup = Backup_Aside;
      }
    }
    if (s.backup == Backup_None) {
      *failedSlot = i;
      return OutFailure_Io;
    }
  }
  return OutFailure_None;
}

bool ClOutputTransaction::WriteJournal(int dropSlot) {
  std::string text = kJournalHead;
  text += '\n';
  for (int i : order_) {
    const Slot& s = slots_[i];
    text += i == dropSlot ? "drop " : "place ";
    text += s.existed ? "1 " : "0 ";
    text += s.backup == Backup_Link ? "link " : s.backup == Backup_Aside ? "aside " : "none ";
    text += EscapeName(NameOf(s.finalPath)) + ' ';
    text += EscapeName(NameOf(s.tempPath)) + ' ';
    text += EscapeName(s.backupPath.empty() ? std::string() : NameOf(s.backupPath)) + " .\n";
  }
  text += kJournalEnd;
  text += '\n';
  // Written whole under a temporary name, then renamed: a journal in place
  // is always complete.
  for (int tries = 0; tries < kNameTries; ++tries) {
    std::string temp;
    if (!NewName(&temp)) return false;
    PlFile file;
    if (!file.Open(temp.c_str(), PlOpen_Write | PlOpen_Exclusive)) {
      if (file.error() == EEXIST) continue;
      return false;
    }
    file.SetBinary(true);
    const bool written = file.Write(text.data(), text.size());
    if (!file.Close() || !written || PlRename(temp.c_str(), Path(kPlCommitJournalName).c_str()) != 0) {
      PlRemove(temp.c_str());
      return false;
    }
    return PlSyncFolderOf(temp.c_str());
  }
  return false;
}

bool ClOutputTransaction::MarkJournalRollingBack() {
  // Should a crash stop the roll back, the next run goes on with it instead
  // of finishing a commit that was reported as failed.
  PlFile file;
  if (!file.Open(Path(kPlCommitJournalName).c_str(), PlOpen_Write | PlOpen_Append)) return false;
  file.SetBinary(true);
  const bool written = file.Write(kJournalRollingBack) && file.Put('\n');
  return file.Close() && written;
}

bool ClOutputTransaction::RemoveJournal() {
  // Not made durable: a journal that came back after a power cut would only
  // make the next run finish again what is finished.
  return PlRemove(Path(kPlCommitJournalName).c_str()) == 0;
}

_OutFailure ClOutputTransaction::Commit(std::initializer_list<int> order, int* failedSlot,
                                        int dropSlot) {
  *failedSlot = -1;
  order_.assign(order.begin(), order.end());
  dropSlot_ = dropSlot;
  if (order_.empty()) return OutFailure_Io;
  // The renames and their record run to the end once begun; an interruption
  // is taken when they are over.
  PlInterruptsDeferred deferred;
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
    if (failure != OutFailure_None) *failedSlot = i;
  }
  if (failure == OutFailure_None) failure = KeepEarlierFiles(failedSlot);
  if (failure == OutFailure_None && !WriteJournal(dropSlot)) {
    failure = OutFailure_Io;
    *failedSlot = order_.front();
    PlRemove(Path(kPlCommitJournalName).c_str());  // if its rename got through
  }
  if (failure != OutFailure_None) {
    // Nothing was renamed: the final names hold what they held.
    Abort();
    return failure;
  }
  // From here the journal speaks for the temporaries and second names.
  for (int i : order) {
    PlForgetOnInterrupt(slots_[i].tempTicket);
    slots_[i].tempTicket = -1;
  }
  for (int i : order) {
    Slot& s = slots_[i];
    if (s.backup == Backup_Aside) {
      if (PlRename(s.finalPath.c_str(), s.backupPath.c_str()) != 0) {
        failure = FromErrno(errno);
        *failedSlot = i;
        break;
      }
      s.asideDone = true;
    }
    if (i == dropSlot) {
      // Nothing to keep: the earlier file goes, and so does the temporary.
      if (s.backup == Backup_Link && PlRemove(s.finalPath.c_str()) != 0) {
        failure = OutFailure_Io;
        *failedSlot = i;
        break;
      }
      s.placed = true;
      if (PlRemove(s.tempPath.c_str()) != 0) leftovers_.push_back(s.tempPath);
      s.tempPath.clear();
      continue;
    }
    if (PlRename(s.tempPath.c_str(), s.finalPath.c_str()) != 0) {
      failure = FromErrno(errno);
      *failedSlot = i;
      break;
    }
    s.placed = true;
    s.tempPath.clear();
  }
  if (failure == OutFailure_None && !PlSyncFolderOf(slots_[order_.back()].finalPath.c_str())) {
    failure = OutFailure_Io;
    *failedSlot = order_.back();
  }
  if (failure != OutFailure_None) {
    MarkJournalRollingBack();
    bool durable = true;
    if (RollBack(&durable)) {
      // Every earlier file is back. A journal that stays (the folder could
      // not make that durable) only has the next run undo what is undone.
      if (durable) RemoveJournal();
      Abort();
      return failure;
    }
    // The journal stays, and with it the temporaries and second names it
    // names: the next run into the folder goes on from there.
    for (Slot& s : slots_) {
      s.tempPath.clear();
      s.backupPath.clear();
      s.backup = Backup_None;
    }
    Release();
    return OutFailure_NotRestored;
  }
  // The new set is in place and durable: the journal and the second names
  // go (a journal left here would only make the next run finish the same).
  if (!RemoveJournal()) leftovers_.push_back(Path(kPlCommitJournalName));
  for (Slot& s : slots_) {
    if (!s.backupPath.empty() && PlRemove(s.backupPath.c_str()) != 0) leftovers_.push_back(s.backupPath);
    s.backupPath.clear();
    s.backup = Backup_None;
  }
  committed_ = true;
  Release();
  return OutFailure_None;
}

bool ClOutputTransaction::RollBack(bool* durable) {
  // The reverse of the renames: the data file first, so that it never stands
  // new beside earlier companions.
  bool all = true;
  const std::string* changed = nullptr;
  for (int k = static_cast<int>(order_.size()) - 1; k >= 0; --k) {
    Slot& s = slots_[order_[k]];
    if (!s.placed && !s.asideDone) continue;
    if (!s.backupPath.empty()) {
      if (PlRename(s.backupPath.c_str(), s.finalPath.c_str()) == 0) {
        s.backupPath.clear();
        s.backup = Backup_None;
      } else {
        all = false;
        notRestored_.push_back(s.finalPath + " ← " + s.backupPath);
      }
    } else if (!s.existed && s.placed && order_[k] != dropSlot_ &&
               PlRemove(s.finalPath.c_str()) != 0) {
      all = false;
    }
    s.placed = false;
    s.asideDone = false;
    changed = &s.finalPath;
  }
  *durable = changed == nullptr || PlSyncFolderOf(changed->c_str());
  return all;
}

void ClOutputTransaction::Abort() {
  for (Slot& s : slots_) {
    RemoveTemporary(&s);
    RemoveBackup(&s);
  }
  Release();
}

void ClOutputTransaction::Release() {
  for (Slot& s : slots_) {
    PlForgetOnInterrupt(s.tempTicket);
    s.tempTicket = -1;
  }
  lock_.Unlock();
}
