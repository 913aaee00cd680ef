#include "export/exportjob.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "host/domaincodes.h"
#include "platform/wintypes.h"

namespace {

// Breakdown items the target takes per lump-sum asset (indices 0 to 99 are
// fetched; WriteAssetRecord leaves out the one numbered 00).
constexpr long kMaxItems = 100;

// The data set's record as the host gave it, or a cleared one in *cleared
// when it gave none: the headers then carry empty texts and zeros.
const StDATAINFO& RecordOrCleared(const StDATAINFO* info, StDATAINFO* cleared) {
  if (info != nullptr) return *info;
  std::memset(cleared, 0, sizeof *cleared);
  return *cleared;
}

}  // namespace

ClExportJob::ClExportJob(const char* logFileName)
    : writer(logFileName), logFileName_(logFileName) {
  std::memset(&asset_, 0, sizeof asset_);
  std::memset(&year_, 0, sizeof year_);
  std::memset(&months_, 0, sizeof months_);
  std::memset(&item_, 0, sizeof item_);
}

ClExportJob::~ClExportJob() {
  if (rule != nullptr) rule->MoveFinish();
  if (!committed_) writer.DiscardFiles();
  delete rule;
  rule = nullptr;
}

void ClExportJob::CreateRule() { rule = new (std::nothrow) ClRuleGenkashokyaku(); }

void ClExportJob::HostFailed() {
  hostFailed_ = true;
  writer.DiscardFiles();
}

StExportStatus ClExportJob::PrepareRule() {
  if (rule != nullptr) return StExportStatus::Ok();
  CreateRule();
  if (rule == nullptr) return StExportStatus::HostFailed();
  ClDataMgr* data = ClDataMgr::Inst();
  rule->AttachSetMgr(data->GetSetMgr());
  ClSetData* sets = data->GetSetObject(5, 1);
  const StDATAINFO* selected = sets != nullptr ? sets->GetSelectedInfo() : nullptr;
  if (selected == nullptr) return StExportStatus::HostFailed();
  rule->SetCurDataID(selected->dataId);
  rule->AttachOptLink(ClLinkMgr::Inst()->GetOptLink());
  return StExportStatus::Ok();
}

int ClExportJob::WriteHeader(const StDATAINFO* info) {
  if (Over()) return 0;
  writer.OpenFile(OutFile_Log, outputPath.c_str());
  writer.OpenFile(OutFile_Data, outputPath.c_str());
  StDATAINFO cleared;
  writer.WriteDataHeader(RecordOrCleared(info, &cleared));
  if (writer.failed()) {
    writer.DiscardFiles();
    return 0;
  }
  return 1;
}

int ClExportJob::WriteAssets() {
  if (Over()) return 0;
  if (!PrepareRule().ok()) {
    HostFailed();
    return 0;
  }
  long count = 0;
  if (rule->MoveReady(nullptr, 0, 0) != 0 || rule->GetCount(&count) != 0) {
    HostFailed();
    return 0;
  }
  // One code per asset as a rule: sizing the index once spares rehashing it
  // while it grows. Bounded: a count is the host's word, not rows in hand.
  writer.ReserveCodes(count > 0 ? static_cast<std::size_t>(std::min(count, 1L << 16)) : 0);
  StIKKATSUINFO cleared;
  std::memset(&cleared, 0, sizeof cleared);
  for (long i = 0; i < count && !Over(); ++i) {
    std::memset(&asset_, 0, sizeof asset_);
    std::memset(&year_, 0, sizeof year_);
    std::memset(&months_, 0, sizeof months_);
    if (rule->Move(i, &asset_, &year_, &months_) != 0) {
      HostFailed();
      break;
    }
    if (asset_.method != Method_LumpSum) {
      writer.WriteAssetRecord(asset_, year_, months_, cleared);
      continue;
    }
    // A lump-sum asset is written as its breakdown items.
    unsigned char key[kHostAssetKeySize];
    std::memcpy(key, asset_.assetKey, sizeof key);
    long items = 0;
    bool ok = rule->MoveReadyIkkatsu(key) == 0 && rule->GetIkkatsuCount(&items) == 0;
    for (long j = 0; ok && j < items && j < kMaxItems && !writer.failed(); ++j) {
      std::memset(&item_, 0, sizeof item_);
      if (rule->MoveIkkatsu(j, &item_) != 0) {
        ok = false;
        break;
      }
      writer.WriteAssetRecord(asset_, year_, months_, item_);
    }
    rule->MoveFinishIkkatsu();
    if (!ok) HostFailed();
  }
  writer.CloseFile(OutFile_Data);
  writer.CloseFile(OutFile_Log);
  if (Over()) {
    writer.DiscardFiles();
    return 0;
  }
  return 1;
}

int ClExportJob::WriteKinds(const StDATAINFO* info) {
  if (Over()) return 0;
  writer.OpenFile(OutFile_Ssc, outputPath.c_str());
  StDATAINFO cleared;
  writer.WriteSscHeader(RecordOrCleared(info, &cleared));
  if (!PrepareRule().ok()) {
    HostFailed();
    return 0;
  }
  StSHISANKUBUNINFO* list = nullptr;
  long count = 0;
  if (rule->LoadShisanKubunInfo(&list, &count) != 0) {
    CoTaskMemFree(list);
    HostFailed();
    return 0;
  }
  for (long i = 0; i < count && !writer.failed(); ++i) writer.WriteSscRecord(list[i]);
  writer.CloseFile(OutFile_Ssc);
  CoTaskMemFree(list);
  if (writer.failed() || !writer.CommitFiles().ok()) {
    writer.DiscardFiles();
    return 0;
  }
  committed_ = true;
  return 1;
}

_ExportResult ClExportJob::Result() const {
  if (hostFailed_) return ExportResult_HostFailed;
  if (writer.failed()) return ExportResult_FileFailed;
  if (!committed_) return ExportResult_Incomplete;
  return writer.logEntries() > 0 ? ExportResult_Remarks : ExportResult_Clean;
}

StJobOutcome ClExportJob::Outcome() const {
  StJobOutcome o;
  o.result = Result();
  o.rows = writer.rowsWritten();
  o.logEntries = writer.logEntries();
  o.kindPath = OutputPath(OutFile_Ssc, outputPath.c_str(), logFileName_);
  o.logPath = OutputPath(OutFile_Log, outputPath.c_str(), logFileName_);
  o.failureMessage = FailureMessage();
  if (o.result == ExportResult_FileFailed) o.failedPath = writer.failedPath();
  o.leftovers = writer.leftovers();
  return o;
}

std::string ClExportJob::FailureMessage() const {
  std::string message;
  switch (Result()) {
    case ExportResult_FileFailed: {
      // The path, and on a line of its own what made the file fail when
      // there is more to say than that it did.
      const std::string detail = writer.FailureDetail();
      message = "減価償却情報の出力に失敗しました。\n\n出力できなかったファイル ⇒ ";
      message.append(writer.failedPath());
      if (!detail.empty()) message.append(1, '\n').append(detail);
      break;
    }
    case ExportResult_HostFailed:
      message = "減価償却情報の出力に失敗しました。\n\n減価償却データを読み込めませんでした。";
      break;
    default:
      return message;
  }
  message.append("\n\nアプリケーションを終了します。");
  return message;
}
