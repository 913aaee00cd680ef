#include "app/exportapp.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "app/levelcheck.h"
#include "app/logviewer.h"
#include "dialog/conditiondlg.h"
#include "dialog/messages.h"
#include "dialog/pathfuncs.h"
#include "export/exportjob.h"
#include "host/domaincodes.h"
#include "platform/fileapi.h"
#include "platform/mbcs.h"
#include "platform/msgbox.h"
#include "platform/winworld.h"

void ClEditorLogPresenter::ShowLog(const char* logPath) {
  std::string commandLine;
  std::string folder;
  BuildViewerCommandLine(logPath, &commandLine, &folder);
  // The editor's result does not matter: if it cannot be started, the log
  // stays in the destination folder and the closing message follows.
  ExecuteProcess(commandLine.data(), folder.c_str(), 1);
}

ClExportApp::ClExportApp(const ClEdition& edition, ClDialogFrame* frame,
                         ClLogPresenter* logPresenter)
    : edition_(edition), frame_(frame), logPresenter_(logPresenter) {}

int ClExportApp::CheckProgramLevel(int showMessage) { return ::CheckProgramLevel(showMessage); }

int ClExportApp::ExecuteProcess(char* commandLine, const char* currentFolder, char wait) {
  return ::ExecuteProcess(commandLine, currentFolder, wait);
}

void ClExportApp::EnterProgramFolder() {
  char module[MAX_PATH + 1] = {};
  // A module path that does not fit comes back cut, and the folder of a cut
  // path may be another one: then the current folder stays as it is.
  const DWORD n = GetModuleFileNameA(nullptr, module, sizeof module);
  if (n == 0 || n >= sizeof module) return;
  std::size_t cut = PlFindLastChar(module, '\\');
  if (cut == std::string::npos) return;
  module[cut + 1] = '\0';
  PlSetCurrentFolder(module);  // a failure leaves the current folder as it was
}

BOOL ClExportApp::InitInstance() {
  ClAccConnect* link = ClAccConnect::Inst();
  link->title = kMessageCaption;
  link->SetAppType(edition_.appType);
  link->SetUseDataType(3);
  result_ = RunResult_NoHost;
  if (link->Initiate() != 0) {
    hostUnreachable_ = true;
    return FALSE;
  }

  EnterProgramFolder();
  if (CheckProgramLevel(1) == 0) return FALSE;
  if (link->ExpSysLink() != 0) return FALSE;

  result_ = RunResult_Refused;
  ClConditionDlg dialog(frame_, edition_.programName);

  StDATAINFO record;
  std::memset(&record, 0, sizeof record);
  ReadSelectedDataInfo(&record);

  ClSysUser* user = ClDataMgr::Inst()->GetSysUserObject();
  user->GetCurUserID(dialog.userId);
  user->GetSelectedNo(dialog.userId, &dialog.selectedNo1, &dialog.selectedDataNo);
  dialog.pastDataFlag = record.dataKind == DataKind_PastResults ? 1 : 0;
  dialog.companyText = FormatDialogText(0, &record);
  dialog.periodText = FormatDialogText(1, &record);

  if (dialog.DoModal() == kIdCancel) return FALSE;

  // The dialog refuses a destination longer than the path buffer; a check
  // run leaves the dialog's checks out, so it is refused here alike. Either
  // way the path is never cut to fit.
  const std::string& chosen = checkOnly_ ? checkPath_ : dialog.destPath;
  if (const std::size_t excess = PathExcess(chosen); excess > 0) {
    PlMessageBox(nullptr, PathTooLongText(excess).c_str(), kMessageCaption, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  if (const std::string device = ReservedDeviceName(chosen); !device.empty()) {
    PlMessageBox(nullptr, ReservedNameText(device).c_str(), kMessageCaption,
                 MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  const char* path = chosen.c_str();

  frame_->BeginWaitCursor();
  auto job = std::make_unique<ClExportJob>(edition_.logFileName);
  job->SetOutputPath(chosen);
  if (checkOnly_) job->SetCheckOnly(checkSink_);
  job->WriteHeader(&record);
  job->WriteAssets();
  job->WriteKinds(&record);
  frame_->EndWaitCursor();

  if (!checkOnly_) dialog.SaveLastDestination(path);

  const StJobOutcome outcome = job->Outcome();
  if (outcome.result == ExportResult_Clean || outcome.result == ExportResult_Remarks) {
    summary_.ran = true;
    summary_.checkOnly = checkOnly_;
    summary_.rows = outcome.rows;
    summary_.logEntries = outcome.logEntries;
    summary_.logKept = !checkOnly_ && summary_.logEntries > 0;
    summary_.dataPath = chosen;
    summary_.kindPath = outcome.kindPath;
    summary_.logPath = outcome.logPath;
    if (checkOnly_) {
      result_ = outcome.result == ExportResult_Remarks ? RunResult_Remarks : RunResult_Clean;
    } else {
      ReportExport(path, outcome.logPath, outcome.kindPath, outcome.result == ExportResult_Remarks);
      if (!outcome.leftovers.empty()) {
        std::string message = MessageText(Message_Leftovers);
        for (const std::string& file : outcome.leftovers) message += "\n" + file;
        PlMessageBox(nullptr, message.c_str(), kMessageCaption, MB_OK | MB_ICONEXCLAMATION);
      }
    }
  } else {
    // An export that could not be completed is never reported as done.
    result_ = RunResult_Failed;
    PlMessageBox(nullptr, outcome.failureMessage.c_str(), kMessageCaption, MB_OK | MB_ICONEXCLAMATION);
  }
  job.reset();
  return TRUE;
}

void ClExportApp::ReportExport(const char* outputPath, const std::string& logPath,
                               const std::string& kindPath, bool remarks) {
  // The job counted the log's entries as it wrote them: that, not the file's
  // status as read again now, tells whether the log has anything to show.
  if (remarks) {
    result_ = RunResult_Remarks;
    if (logPresenter_ != nullptr) logPresenter_->ShowLog(logPath.c_str());
    PlMessageBox(nullptr, MessageText(Message_ExportRemarks), kMessageCaption, MB_OK | MB_ICONINFORMATION);
    return;
  }

  // An empty log is not put in place by the job.
  result_ = RunResult_Clean;
  PlMessageBox(nullptr, ExportDoneText(outputPath, kindPath.c_str()).c_str(), kMessageCaption,
              MB_OK | MB_ICONINFORMATION);
}

int ClExportApp::ExitInstance() {
  ClAccConnect* link = ClAccConnect::Inst();
  link->LogOut();
  link->Terminate();
  link->Release();
  return result_;
}

int ClExportApp::ReadSelectedDataInfo(StDATAINFO* out) {
  if (out == nullptr) return 0;
  if (setData == nullptr) setData = ClDataMgr::Inst()->GetSetObject(5, 1);
  std::memset(out, 0, sizeof *out);

  char userId[kHostUserIdSize] = {};
  std::int32_t selectedNo1 = 0;
  std::int32_t selectedDataNo = 0;
  ClSysUser* user = ClDataMgr::Inst()->GetSysUserObject();
  user->GetCurUserID(userId);
  user->GetSelectedNo(userId, &selectedNo1, &selectedDataNo);
  if (setData == nullptr) return 1;

  long cursor = 0;
  setData->GetDatCursor(&cursor);
  setData->ReadyDat(cursor, 0);
  StDATAINFO work;
  for (;;) {
    std::memset(&work, 0, sizeof work);
    if (setData->WalkDat(&work, cursor) != 0) break;
    if (work.dataNo == selectedDataNo) {
      *out = work;
      break;
    }
  }
  setData->ReleaseDatCursor(cursor);
  return 1;
}

const char* ClExportApp::FormatDialogText(short which, const StDATAINFO* info) {
  static char text[256];
  std::memset(text, 0, sizeof text);
  if (info == nullptr) return text;
  if (which == 0) {
    // The text is cut to the buffer, as the period text would be, but never
    // inside a double-byte character.
    text[0] = ' ';
    const char* name = info->companyName;
    const std::size_t n = strnlen(name, sizeof info->companyName);
    std::size_t kept = 0;
    while (kept < n) {
      const std::size_t len = PlCharLen(name, kept, n);
      if (kept + len > sizeof text - 2) break;
      kept += len;
    }
    std::memcpy(text + 1, name, kept);
  } else if (which == 1) {
    auto y = [](std::int32_t v) { return v / 10000; };
    auto m = [](std::int32_t v) { return (v % 10000) / 100; };
    auto d = [](std::int32_t v) { return v % 100; };
    std::snprintf(text, sizeof text, " %04d/%02d/%02d～%04d/%02d/%02d", y(info->periodStart),
                  m(info->periodStart), d(info->periodStart), y(info->periodEnd),
                  m(info->periodEnd), d(info->periodEnd));
  }
  return text;
}
