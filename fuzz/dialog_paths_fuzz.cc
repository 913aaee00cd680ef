// The destination checks and the path functions on arbitrary path bytes.
//
// Input: byte 0 holds the answers to the dialog's questions (bit 0: create
// the missing folder, bit 1: overwrite); the rest, cut at the first NUL, is
// a path typed into the conditions dialog and then handed to every path
// function. The drives are folders of a temporary world (fuzz_world.h),
// laid out afresh for each input. Checked besides memory safety: Windows
// paths never map outside their drive's folder, a folder chain that cannot
// be made leaves nothing behind, one that can is a folder afterwards, and a
// destination the dialog accepts has an existing folder (both unless the
// drive has no volume, which the checks let pass on purpose).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "dialog/conditiondlg.h"
#include "dialog/pathfuncs.h"
#include "dialog/scripted_frame.h"
#include "fuzz_world.h"
#include "platform/fileapi.h"
#include "platform/msgbox.h"
#include "platform/winworld.h"

namespace {

// Names under the world's folder, recursively, as one sorted text.
std::string WorldListing() {
  std::string out;
  std::error_code ec;
  std::vector<std::string> names;
  for (auto it = std::filesystem::recursive_directory_iterator(FuzzHome() + "/world", ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    names.push_back(it->path().string());
  }
  std::sort(names.begin(), names.end());
  for (const std::string& n : names) out += n + "\n";
  return out;
}

// True when the root of `path` is an existing folder. A chain on a drive
// without a volume has nothing to make and counts as made; the export that
// follows reports that it cannot write there.
bool RootExists(const char* path) {
  char root[kPathBufSize];
  std::memset(root, 0, sizeof root);
  std::memcpy(root, path, strnlen(path, kPathBufSize - 1));
  return PathStripToRootA(root) && PathIsDirectoryA(root);
}

void CheckMapping(const char* path) {
  std::string posix;
  if (!PlMapPath(path, &posix)) return;
  const std::string world = FuzzHome() + "/world/";
  // Letters and shares of the drive map only; N has no volume.
  FuzzCheck(posix.compare(0, world.size(), world) == 0, "a Windows path maps outside its drive");
}

void PathFunctions(const char* path) {
  CheckMapping(path);
  char buf[kPathBufSize + 8];
  std::memset(buf, 0, sizeof buf);
  const std::size_t n = std::min(std::strlen(path), kPathBufSize - 1);
  std::memcpy(buf, path, n);
  for (std::size_t i = 0; i < n; ++i) IsDbcsByteAt(buf, i);
  char copy[kPathBufSize];
  std::memcpy(copy, buf, kPathBufSize);
  EnsureTrailingBackslash(copy, kPathBufSize);
  FuzzCheck(std::strlen(copy) < kPathBufSize, "EnsureTrailingBackslash overruns");
  std::memcpy(copy, buf, kPathBufSize);
  GetFolderPart(copy);
  FuzzCheck(std::strlen(copy) <= n, "GetFolderPart grows the text");
  IsExistingFolder(buf);
  CheckInvalidChars(buf);
  CheckDrive(buf);
  PathUpToLastBackslash(buf);
  PathAfterLastBackslash(buf);
  PathUpToLastColon(buf);
  PathAfterLastColon(buf);
  CsvPatternIn(buf);
  PathSkipRootA(buf);
  std::memcpy(copy, buf, kPathBufSize);
  PathStripToRootA(copy);

  const std::string before = WorldListing();
  if (CreateFolderChain(buf) == 1) {
    std::memcpy(copy, buf, kPathBufSize);
    if (GetFolderPart(copy) && RootExists(copy)) {
      FuzzCheck(IsExistingFolder(copy) == 1, "a folder chain made is not a folder");
      // Undo what was made, keeping the drive's root.
      RemoveCreatedFolders(copy, "C:\\");
    }
  } else {
    FuzzCheck(WorldListing() == before, "a failed folder chain leaves folders behind");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzHome();
  if (size < 1) return 0;
  const std::string path(reinterpret_cast<const char*>(data + 1),
                         strnlen(reinterpret_cast<const char*>(data + 1), size - 1));
  FuzzResetDrives();
  PlWorldReload();
  PathFunctions(path.c_str());

  FuzzResetDrives();
  ClScriptedFrame frame;
  PlSetMessagePresenter(&frame.presenter());
  frame.QueueAnswer((data[0] & 1) ? IDYES : IDNO);
  frame.QueueAnswer((data[0] & 2) ? IDYES : IDNO);
  frame.Type(path);
  frame.Key(VK_F12);
  int result;
  std::string dest;
  {
    ClConditionDlg dlg(&frame, "QuillTalExport");
    dlg.companyText = " fuzz";
    dlg.periodText = " 2021/04/01";
    dlg.selectedNo1 = 1;
    dlg.selectedDataNo = 1;
    std::strcpy(dlg.userId, "fuzz");
    result = dlg.DoModal();
    dest = dlg.destPath;
  }
  PlSetMessagePresenter(nullptr);
  FuzzCheck(result == 1005 || result == ClScriptedFrame::kStillOpen, "the dialog ended oddly");
  // A path without a backslash names the current folder, which always exists.
  if (result == 1005 && dest.find('\\') != std::string::npos && RootExists(dest.c_str())) {
    FuzzCheck(IsExistingFolder(dest.c_str()) == 1, "an accepted destination has no folder");
  }
  return 0;
}
