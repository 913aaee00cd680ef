#include "app/exportapp.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "app/levelcheck.h"
#include "app/logviewer.h"
#include "dialog/conditiondlg.h"
#include "export/exportjob.h"
#include "host/domaincodes.h"
#include "platform/fileapi.h"
#include "platform/mbcs.h"
#include "platform/msgbox.h"
#include "platform/winworld.h"

namespace {

constexpr const char kTitle[] = "減価償却";

constexpr const char kRemarksMessage[] =
    "減価償却情報の出力が一応終了しました。\n\nアプリケーションを終了します。";
constexpr const char kSuccessFormat[] =
    "減価償却情報の出力が正常に終了しました。\n\n償却資産データ ⇒ %s    \n資産種類データ ⇒ %s    \n\n"
    "アプリケーションを終了します。";

// After a successful export: second names of earlier files that could not
// be removed (the next export into the folder removes them).
constexpr const char kLeftoversMessage[] =
    "出力は完了しましたが、次のファイルを削除できませんでした。\n"
    "次回この出力先に出力するときに削除されます。\n";

}  // namespace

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
  GetModuleFileNameA(nullptr, module, MAX_PATH);
  std::size_t cut = PlFindLastChar(module, '\\');
  if (cut == std::string::npos) return;
  module[cut + 1] = '\0';
  PlSetCurrentFolder(module);  // a failure leaves the current folder as it was
}

BOOL ClExportApp::InitInstance() {
  ClAccConnect* link = ClAccConnect::Inst();
  link->title = kTitle;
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

  char path[MAX_PATH + 1] = {};
  std::strncat(path, checkOnly_ ? checkPath_.c_str() : dialog.destPath.c_str(), MAX_PATH);

  frame_->BeginWaitCursor();
  auto job = std::make_unique<ClExportJob>(edition_.logFileName);
  job->outputPath = path;
  if (checkOnly_) job->writer.SetCheckOnly(checkSink_);
  job->WriteHeader(&record);
  job->WriteAssets();
  job->WriteKinds(&record);
  frame_->EndWaitCursor();

  if (!checkOnly_) dialog.SaveLastDestination(path);

  const _ExportResult exported = job->GetResult();
  if (exported == ExportResult_Clean || exported == ExportResult_Remarks) {
    summary_.ran = true;
    summary_.checkOnly = checkOnly_;
    summary_.rows = job->writer.rowsWritten();
    summary_.logEntries = job->writer.logEntries();
    summary_.logKept = !checkOnly_ && summary_.logEntries > 0;
    summary_.dataPath = path;
    summary_.kindPath = job->GetKindPath();
    summary_.logPath = job->GetLogPath();
    if (checkOnly_) {
      result_ = exported == ExportResult_Remarks ? RunResult_Remarks : RunResult_Clean;
    } else {
      ReportExport(path, job->GetLogPath(), job->GetKindPath(), exported == ExportResult_Remarks);
      if (!job->writer.leftovers().empty()) {
        std::string message = kLeftoversMessage;
        for (const std::string& file : job->writer.leftovers()) message += "\n" + file;
        MessageBoxA(nullptr, message.c_str(), kTitle, MB_OK | MB_ICONEXCLAMATION);
      }
    }
  } else {
    // An export that could not be completed is never reported as done.
    result_ = RunResult_Failed;
    char message[1024] = {};
    FormatExportFailure(*job, message, sizeof message);
    MessageBoxA(nullptr, message, kTitle, MB_OK | MB_ICONEXCLAMATION);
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
    MessageBoxA(nullptr, kRemarksMessage, kTitle, MB_OK | MB_ICONINFORMATION);
    return;
  }

  // An empty log is not put in place by the job.
  result_ = RunResult_Clean;
  char message[1024] = {};
  std::snprintf(message, sizeof message, kSuccessFormat, outputPath, kindPath.c_str());
  MessageBoxA(nullptr, message, kTitle, MB_OK | MB_ICONINFORMATION);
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
    // The text is cut to the buffer, as the period text would be.
    text[0] = ' ';
    std::size_t n = strnlen(info->companyName, sizeof info->companyName);
    if (n > sizeof text - 2) n = sizeof text - 2;
    std::memcpy(text + 1, info->companyName, n);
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
