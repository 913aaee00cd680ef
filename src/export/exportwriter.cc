/*
 * Turns host records into the three output files of one export and manages their life on disk.
 * OpenFile derives each final path with OutputPath; the first real open begins the folder-wide
 * transaction, and every open creates a temporary through it. Header lines, rows and kind lines
 * are formatted into fixed record buffers and written through the attached ClTextFile. CloseFile
 * flushes, and CommitFiles closes and renames through the transaction or discards everything. The
 * first failure is kept in failedFile_ and failure_, and every later write returns at once. A
 * check run formats the same way, but only log lines leave the writer, through the sink.
 */
#include "export/exportwriter.h"

#include <charconv>
#include <cstring>

#include "export/fixeddecimal.h"
#include "export/kindwords.h"
#include "export/logcatalog.h"
#include "export/logmessage.h"
#include "export/mbtext.h"
#include "export/numbertext.h"
#include "host/domaincodes.h"
#include "platform/clock.h"
#include "platform/fileapi.h"
#include "platform/folderlock.h"
#include "platform/mbcs.h"

namespace {

// The longest line a single-column record carries.
constexpr std::size_t kLineBytes = 152;

// Header lines of the kind file, written in order by WriteSscHeader. The null slots at indices 2,
// 3 and 10 are replaced there: 2 and 10 from the business form, and 3 from the local date.
const char* const kSscHeaderLines[] = {
    ";/////////////////////////////////////////////////////////////////////////////////////////////",
    ";減価償却 資産種類ファイル",
    nullptr,  // corporation or individual
    nullptr,  // date
    ";備考\t\t：",
    ";",
    ";/////////////////////////////////////////////////////////////////////////////////////////////",
    "",
    "[Commonlnf]",
    "SisanSyuruiCDKetasuu=2",
    nullptr,  // corporation or individual
    "Version=21. 0. 0. 1(FILEVERSION=1.1)",
    "",
    "[Datalnf]",
    "SisanSyurui=1",
    "",
    "[SisanSyurui]",
};

}  // namespace

ClExportWriter::ClExportWriter(const char* logFileName) : logFileName_(logFileName) {}

// An export that never reached a successful commit, including one whose commit failed, has its
// temporaries removed here.
ClExportWriter::~ClExportWriter() {
  if (!committed_) DiscardFiles();
}

// Any value other than data or kind selects the log file.
ClTextFile& ClExportWriter::File(_OutFile which) {
  switch (which) {
    case OutFile_Data:
      return dataFile;
    case OutFile_Ssc:
      return kindFile;
    default:
      return logFile;
  }
}

// Only the first failure is kept, so the reported file and reason are those of the earliest
// problem. finalPath is read here, so callers set it before failing.
void ClExportWriter::Fail(_OutFile which, _OutFailure why) {
  if (failedFile_ >= 0) return;
  failedFile_ = which;
  failedPath_ = files_[which].finalPath;
  failure_ = why;
}

int ClExportWriter::OpenFile(_OutFile which, const char* dataPath) {
  if (failed()) return 0;
  OutputFile& f = files_[which];
  // The path is set before any check, so a failure below still reports the file it was about.
  f.finalPath = OutputPath(which, dataPath, logFileName_);
  f.closed = false;
  f.written = false;
  // A data file named like the kind file or the log would be overwritten by
  // them.
  if (which == OutFile_Data) {
    // Checked before the folder is locked or anything is created, so a collision fails without
    // touching the disk.
    if (PlEqualNoCase(f.finalPath, OutputPath(OutFile_Ssc, dataPath, logFileName_))) {
      Fail(which, OutFailure_SameAsKinds);
      return 0;
    }
    if (PlEqualNoCase(f.finalPath, OutputPath(OutFile_Log, dataPath, logFileName_))) {
      Fail(which, OutFailure_SameAsLog);
      return 0;
    }
  }
  // A check run creates nothing: no lock, no temporary, no file.
  if (checkOnly_) return 1;
  // Begin runs once per export with the folder part of dataPath and all three final paths. The
  // later opens only create their temporaries.
  if (!transaction_.begun()) {
    // The first file of the run locks the folder for the whole run.
    const std::vector<std::string> finals = {OutputPath(OutFile_Data, dataPath, logFileName_),
                                             OutputPath(OutFile_Ssc, dataPath, logFileName_),
                                             OutputPath(OutFile_Log, dataPath, logFileName_)};
    const _OutFailure why =
        transaction_.Begin(std::string(dataPath, FolderPartLength(dataPath)), finals);
    if (why != OutFailure_None) {
      Fail(which, why);
      return 0;
    }
  }
  const _OutFailure why = transaction_.Create(which, f.finalPath, &File(which));
  if (why != OutFailure_None) {
    Fail(which, why);
    return 0;
  }
  f.opened = true;
  return 1;
}

int ClExportWriter::CloseFile(_OutFile which) {
  // Everything is written out now, so that a full disk fails the export
  // here; the file is made durable and closed only when the export commits,
  // so that a failure after this point spares the disk a sync of a file that
  // is about to be removed.
  OutputFile& f = files_[which];
  // A check run never opens, and a second call after a successful flush does nothing. Either way
  // the result is 1.
  if (!f.opened || f.closed || f.written) return 1;
  if (File(which).Flush() != 0) {
    Fail(which, OutFailure_Io);
    return 1;
  }
  f.written = true;
  return 1;
}

void ClExportWriter::SettleFile(_OutFile which) {
  OutputFile& f = files_[which];
  // Close (the transaction's durable close) runs once per file, and only on a file that is still
  // open.
  if (!f.opened || f.closed) return;
  if (File(which).Close() != 0) {
    Fail(which, OutFailure_Io);
    return;
  }
  f.closed = true;
}

StExportStatus ClExportWriter::CommitFiles() {
  if (checkOnly_) return Status();
  // Settled in data, kind, log order. Settling stops at the first failure, and the rest are
  // discarded below.
  static const _OutFile kAll[] = {OutFile_Data, OutFile_Ssc, OutFile_Log};
  for (_OutFile which : kAll) {
    // A file that was never opened counts as an I/O failure on that file, so a commit never puts a
    // partial set in place.
    if (!files_[which].opened && !failed()) Fail(which, OutFailure_Io);  // never written
    if (!failed()) SettleFile(which);
  }
  if (failed()) {
    DiscardFiles();
    return Status();
  }
  // The companions first and the data file last: a new data file in place
  // means new companions beside it. An empty log is not kept: an earlier log
  // goes in its turn, still under the folder's lock, so that a later run's
  // log is never taken for this run's.
  int slot;
  // When logEntries_ is 0, the log slot is passed as the one to drop, so no empty log replaces or
  // joins the others.
  const _OutFailure why = transaction_.Commit({OutFile_Ssc, OutFile_Log, OutFile_Data}, &slot,
                                              logEntries_ == 0 ? OutFile_Log : -1);
  // After Commit, whatever it returned, no file counts as opened. A later DiscardFiles then calls
  // Discard on none of them.
  for (OutputFile& f : files_) f.opened = false;
  if (why != OutFailure_None) {
    // A slot below 0 means the transaction named no file, and the failure is then reported against
    // the data file.
    Fail(static_cast<_OutFile>(slot >= 0 ? slot : OutFile_Data), why);
    return Status();
  }
  committed_ = true;
  return StExportStatus::Ok();
}

StExportStatus ClExportWriter::Status() const {
  if (!failed()) return StExportStatus::Ok();
  // FileFailed turns a stored OutFailure_None into OutFailure_Io, so a failed status always
  // carries a reason.
  return StExportStatus::FileFailed(static_cast<_OutFile>(failedFile_), failure_);
}

std::string ClExportWriter::FailureDetail() const {
  // The detail's "%s" names the file the failure is about.
  const std::string_view text = OutFailureDetail(failure_);
  // For a text "a%sb" the result is a, then the file name chosen by failure_, then b. Without
  // "%s", substr(0, npos) keeps the whole text.
  const std::size_t mark = text.find("%s");
  std::string detail(text.substr(0, mark));
  if (mark != std::string_view::npos) {
    detail.append(failure_ == OutFailure_SameAsKinds ? kKindFileName
                  : failure_ == OutFailure_SameAsLog ? logFileName_
                                                     : kPlCommitJournalName);
    detail.append(text.substr(mark + 2));
  }
  // Each earlier file the transaction could not restore is added on its own line.
  for (const std::string& kept : transaction_.notRestored()) detail.append(1, '\n').append(kept);
  return detail;
}

void ClExportWriter::DiscardFiles() {
  static const _OutFile kAll[] = {OutFile_Data, OutFile_Ssc, OutFile_Log};
  for (_OutFile which : kAll) {
    OutputFile& f = files_[which];
    // Nothing of a discarded file is read again: it is closed without
    // writing out its buffer or waiting for the disk.
    if (f.opened && !f.closed) File(which).Discard();
    // Flags are reset for every file, so the writer can be discarded again or reopened from a
    // clean state.
    f.opened = false;
    f.closed = false;
    f.written = false;
  }
  transaction_.Abort();
}

void ClExportWriter::WriteHeaderLine(_OutFile which, const char* text, std::size_t n) {
  if (failed()) return;
  // In a check run, header and kind lines go nowhere; only log lines reach the sink, cut just as
  // they would be written.
  if (checkOnly_) {
    if (which == OutFile_Log && sink_ != nullptr) sink_->Entry(text, HeadLength(text, n, kLineBytes));
    return;
  }
  // Attached anew only when the line goes to another file; the mode never
  // changes once set.
  if (headerBoundTo_ != &File(which)) {
    File(which).Attach(&headerRecord);
    if (headerBoundTo_ == nullptr) headerRecord.SetMode(Delimiter_Comma, Quote_None);
    headerBoundTo_ = &File(which);
  }
  // Zeroing first leaves the bytes after the copied text as NULs, which ends the line at the cut
  // length.
  std::memset(headerRecord.buffer, 0, sizeof headerRecord.buffer);
  std::memcpy(headerRecord.buffer, text, HeadLength(text, n, kLineBytes));
  if (headerRecord.Write() != 0) Fail(which);
}

int ClExportWriter::WriteDataHeader(const StDATAINFO& data) {
  // Room for the company name field plus the label text around it.
  char line[kHostTextSize + 64];
  auto put = [&](const char* text) { WriteHeaderLine(OutFile_Data, text, std::strlen(text)); };
  put("バージョン=21. 0. 0. 1(FILEVERSION=1.8)");
  put("顧問先コード=");
  std::size_t n = FormatLogMessage(line, sizeof line, "顧問先名称=%s",
                                   {FieldText(data.companyName, sizeof data.companyName)});
  WriteHeaderLine(OutFile_Data, line, n);
  // An unknown business form writes an empty header line rather than skipping it.
  put(IsCorporation(data.businessForm)  ? "法人個人区分=法人"
      : IsIndividual(data.businessForm) ? "法人個人区分=個人"
                                        : "");
  n = FormatLogMessage(line, sizeof line, "事業年度開始日=%d", {data.periodStart});
  WriteHeaderLine(OutFile_Data, line, n);
  n = FormatLogMessage(line, sizeof line, "事業年度終了日=%d", {data.periodEnd});
  WriteHeaderLine(OutFile_Data, line, n);

  // The heading line is written only in a real run and only while nothing has failed. A check run
  // skips it.
  if (failed() || checkOnly_) return 1;
  dataFile.Attach(&headingRecord);
  headingRecord.SetMode(Delimiter_Comma, Quote_None);
  std::memset(headingRecord.buffer, 0, sizeof headingRecord.buffer);
  for (int i = 0; i < kHeadColumnCount; ++i)
    std::strcpy(headingRecord.buffer + G_HEAD[i].offset, kHeadingTexts[i]);
  if (headingRecord.Write() != 0) Fail(OutFile_Data, OutFailure_Io);
  return 1;
}

int ClExportWriter::WriteLogEntry(const char* text) {
  LogEntry(text, std::strlen(text));
  return 1;
}

void ClExportWriter::LogEntry(const char* text, std::size_t n) {
  if (failed()) return;
  // logEntries_ rises even in a check run, so the count matches what a real run would log.
  WriteHeaderLine(OutFile_Log, text, n);
  ++logEntries_;
}

int ClExportWriter::CheckDuplicateCode(const char* code) {
  return writtenCodes.Check(code, std::strlen(code));
}

bool ClExportWriter::IsAlnumCode(const char* text) { return ClAssetRecord::IsAlnumCode(text); }

const char* ClExportWriter::FormatAmount(const CY& value) { return row_.FormatAmount(value); }

void ClExportWriter::SplitQuantityAndUnit(const char* text) { row_.SplitQuantityAndUnit(text); }

std::size_t ClExportWriter::RemoveNumberSeparators(const char* text, char* out) {
  return ClAssetRecord::RemoveNumberSeparators(text, out);
}

int ClExportWriter::WriteAssetRecord(const StKOTEISHISANINFO& asset, const StKOTEINENINFO& year,
                                     const StKOTEITSUKIINFO& /*months*/, const StIKKATSUINFO& item) {
  // After a failure, no row is built and rows_ stops counting.
  if (failed()) return 1;
  // The data record is only ever bound to the data file, in one mode.
  if (!dataRecordBound_) {
    dataFile.Attach(&dataRecord);
    dataRecord.SetMode(Delimiter_Comma, Quote_None);
    dataRecordBound_ = true;
  }
  // Build reports whether the asset gives a row. In a check run, rows are counted without being
  // written.
  if (row_.Build(asset, year, item)) {
    if (!checkOnly_ && dataRecord.Write() != 0) Fail(OutFile_Data);
    if (!failed()) ++rows_;
  }
  // Finish runs whether or not a row was built.
  row_.Finish();
  return 1;
}

int ClExportWriter::WriteSscHeader(const StDATAINFO& info) {
  char line[64];
  int year = 0, month = 0, day = 0;
  PlLocalDate(&year, &month, &day);
  // Each index writes exactly one line. A substituted empty text yields n of 0, which is an empty
  // line.
  for (int i = 0; i < static_cast<int>(std::size(kSscHeaderLines)); ++i) {
    const char* text = kSscHeaderLines[i];
    std::size_t n = 0;
    if (i == 2) {
      text = IsCorporation(info.businessForm)  ? ";顧問先\t\t：[0004 法人関与先]"
             : IsIndividual(info.businessForm) ? ";顧問先\t\t：[0004 個人関与先]"
                                               : "";
    } else if (i == 10) {
      text = IsCorporation(info.businessForm)  ? "HoujinKojinKubun=1"
             : IsIndividual(info.businessForm) ? "HoujinKojinKubun=2"
                                               : "";
    } else if (i == 3) {
      n = FormatLogMessage(line, sizeof line, ";日付\t\t：%d/%d/%d", {year, month, day});
      text = line;
    }
    // Only the formatted date line has its length from FormatLogMessage. Every other text is
    // measured with strlen.
    if (text != line) n = std::strlen(text);
    WriteHeaderLine(OutFile_Ssc, text, n);
  }
  return 1;
}

int ClExportWriter::WriteSscRecord(const StSHISANKUBUNINFO& kind) {
  if (failed()) return 1;
  // Attached and set to comma mode on every call, unlike the other records, which bind once.
  kindFile.Attach(&kindRecord);
  kindRecord.SetMode(Delimiter_Comma, Quote_None);
  char* b = kindRecord.buffer;
  std::memset(b, 0, sizeof kindRecord.buffer);
  auto text = [&](_SscColumn column, const char* s, std::size_t n) {
    const StTAFORMAT& f = G_SSC[column];
    // At most size minus 1 bytes are copied, so each text column keeps a terminating NUL in the
    // zeroed buffer.
    std::size_t room = static_cast<std::size_t>(f.size - 1);
    std::memcpy(b + f.offset, s, n < room ? n : room);
  };
  auto text0 = [&](_SscColumn column, const char* s) { text(column, s, std::strlen(s)); };
  // Integer and currency columns are stored as raw 4- and 8-byte values at their offsets, not as
  // text.
  auto int32 = [&](_SscColumn column, std::int32_t v) { std::memcpy(b + G_SSC[column].offset, &v, 4); };
  auto cy = [&](_SscColumn column, CY v) { std::memcpy(b + G_SSC[column].offset, &v, 8); };

  const std::int32_t k = kind.kindNo;
  const std::int16_t m = kind.defaultMethod;
  const bool deferred = k == Kind_Deferred;
  const bool depreciable = k != Kind_NonDepreciable;
  char code[16];
  std::size_t codeLength = FormatTwoDigits(k, code);
  text(SscColumn_KindCode, code, codeLength);
  std::string_view name = FieldText(kind.kindName, sizeof kind.kindName);
  // The kind name is cut at 12 bytes on a character boundary before the column's own limit
  // applies.
  text(SscColumn_KindName, name.data(), HeadLength(name.data(), name.size(), 12));
  text0(SscColumn_AssetClass, deferred ? "繰延資産" : "有形固定資産");
  text0(SscColumn_DepreciationClass, depreciable ? "償却資産" : "非償却資産");
  if (depreciable) {
    const char* method = "定率法";
    // The declining-balance text is the default. Inside the method range, a deferred kind takes
    // equal instalments, and otherwise only the old straight-line method takes the straight-line
    // text.
    if (m == Method_LumpSum) {
      method = "一括決算";
    } else if (m >= Method_OldDecliningBalance && m <= Method_EqualInstalments) {
      method = deferred ? "均等償却" : (m == Method_OldStraightLine ? "定額法" : "定率法");
    }
    text0(SscColumn_Method, method);
    text0(SscColumn_DisposalMethod, "除却日まで償却");
  }
  int32(SscColumn_ResidualRatio,
        (deferred || !depreciable) ? 0 : (kind.residualRatio == 0 ? 10 : kind.residualRatio));
  // The lump-sum asset kind gets 10. Deferred and non-depreciable kinds get 0, and every other
  // kind gets 5.
  int32(SscColumn_LimitRatio, k == Kind_LumpSumAsset ? 10 : ((deferred || !depreciable) ? 0 : 5));
  text0(SscColumn_DeclaredKind, DeclaredKindText(k));
  if (depreciable) {
    // The three apportion pairs are written only for depreciable kinds. Otherwise they stay zero
    // from the memset.
    cy(SscColumn_Apportion1Numerator, 0);
    cy(SscColumn_Apportion1Denominator, 1000000);
    cy(SscColumn_Apportion2Numerator, 1000000);
    cy(SscColumn_Apportion2Denominator, 1000000);
    cy(SscColumn_Apportion3Numerator, 0);
    cy(SscColumn_Apportion3Denominator, 1000000);
  }
  text0(SscColumn_BiologicalClass, "該当しない");
  if (!checkOnly_ && kindRecord.Write() != 0) Fail(OutFile_Ssc, OutFailure_Io);
  return 1;
}
