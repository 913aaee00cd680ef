// ClExportWriter: the files, record formatters and written-codes index of one
// export, and every operation that turns host records into lines.
//
// It writes the asset data file (header block, heading line, one row per
// asset or breakdown item), the asset kind file "syurui.SSC" and the
// validation log. The files go through an output transaction
// (outputtransaction.h): each is written to a temporary in the destination
// folder, CommitFiles puts all three in place once they are complete and
// closed, and DiscardFiles (also run by the destructor when nothing was
// committed) removes the temporaries, so a failed export leaves earlier files
// as they were and no partial file behind.
//
// A file that cannot be created, written or closed is remembered as the
// export's failure (Status()); once failed, the writer writes nothing more.
// Each data row is built by a ClAssetRecord (the column rules live there) and
// written here. Rows, log entries and amounts are built in fixed buffers:
// writing a row allocates nothing (only a new code grows the code index).
#ifndef QUILL_EXPORT_EXPORTWRITER_H_
#define QUILL_EXPORT_EXPORTWRITER_H_

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "export/assetrecord.h"
#include "export/codeindex.h"
#include "export/exportstatus.h"
#include "export/formatters.h"
#include "export/logmessage.h"
#include "export/outputpaths.h"
#include "export/outputtransaction.h"
#include "host/records.h"
#include "textio/textfile.h"

// Takes the validation log's entries of a check run, each as it would have
// been written (already cut, without its line end).
class ClExportLogSink {
 public:
  virtual ~ClExportLogSink() = default;
  virtual void Entry(const char* text, std::size_t n) = 0;
};

class ClExportWriter : private ClRowLog {
 public:
  // logFileName: the build's log file name, e.g. "QuillTalSysErr.txt"
  // (borrowed; must outlive the writer).
  explicit ClExportWriter(const char* logFileName);
  virtual ~ClExportWriter();
  ClExportWriter(const ClExportWriter&) = delete;
  ClExportWriter& operator=(const ClExportWriter&) = delete;

  // Opens `which` for the asset data file at dataPath (under a new temporary
  // name; the first file opened locks the folder). 1 opened, 0 failed (the
  // failure is kept).
  int OpenFile(_OutFile which, const char* dataPath);
  // Ends the writing of `which`: its bytes are written out (a failure to do
  // so is kept as the export's); the file is made durable and closed by
  // CommitFiles. Always 1.
  int CloseFile(_OutFile which);

  // Header block and column heading line of the asset data file. 1.
  int WriteDataHeader(const StDATAINFO& data);
  // One data row for the asset, or for its breakdown item `item` when
  // asset.method is 4. 1.
  int WriteAssetRecord(const StKOTEISHISANINFO& asset, const StKOTEINENINFO& year,
                       const StKOTEITSUKIINFO& months, const StIKKATSUINFO& item);
  // 1 when a code equal to `code` was written before; 2 when a code equal to
  // its first 6 bytes was (and came before any equal one); 0 otherwise, and
  // then `code` is recorded.
  int CheckDuplicateCode(const char* code);
  // Makes room in the written-codes index for about `codes` codes.
  void ReserveCodes(std::size_t codes) { writtenCodes.Reserve(codes); }
  // Every byte an ASCII letter or digit (an empty text is true).
  static bool IsAlnumCode(const char* text);
  // The text of an amount column for a currency value: whole yen truncated
  // toward zero, "" for 0, "************" (and an ErrAmountOverflow entry)
  // outside -9,999,999,999 to 99,999,999,999. Valid until the next call.
  const char* FormatAmount(const CY& value);
  // Fills the quantity and unit columns of the data row from a quantity text.
  void SplitQuantityAndUnit(const char* text);
  // Copies text without its "," and " " bytes into out (room for the text and
  // a NUL; out may be text itself); returns the length.
  static std::size_t RemoveNumberSeparators(const char* text, char* out);

  // Header block of the asset kind file. 1.
  int WriteSscHeader(const StDATAINFO& info);
  // One row of the asset kind file. 1.
  int WriteSscRecord(const StSHISANKUBUNINFO& kind);

  // One validation log entry: the text cut after at most 152 bytes (never
  // inside a double-byte character), then CR LF. 1.
  int WriteLogEntry(const char* text);

  // Makes the three files durable, renames them into place and makes the
  // renames durable. A failure is also kept as the writer's.
  StExportStatus CommitFiles();
  // Closes and removes whatever temporaries exist.
  void DiscardFiles();

  // Makes this a check run: every row, kind line and log entry is formed as
  // for an export, but no file, temporary or lock is created and no byte is
  // written; the log entries go to `sink` (borrowed, may be null) instead.
  // Call before the first OpenFile.
  void SetCheckOnly(ClExportLogSink* sink) {
    checkOnly_ = true;
    sink_ = sink;
  }

  // The writer's failure so far: ok, or the file that failed and why.
  StExportStatus Status() const;
  bool failed() const { return failedFile_ >= 0; }
  // Final path of the failed file ("" while none has).
  const std::string& failedPath() const { return failedPath_; }
  // What the failure message says below the failed file's path (CP932): why
  // it failed, and the earlier files a failed commit could not put back; ""
  // when there is nothing more to say.
  std::string FailureDetail() const;
  // Second names of earlier files left behind by a successful commit.
  const std::vector<std::string>& leftovers() const { return transaction_.leftovers(); }
  // Entries written to the log so far.
  long logEntries() const { return logEntries_; }
  // Data rows written so far (assets and breakdown items).
  long rowsWritten() const { return rows_; }

 private:
  struct OutputFile {
    std::string finalPath;
    bool opened = false;   // the temporary exists on disk
    bool written = false;  // every byte written out (CloseFile)
    bool closed = false;   // made durable and closed without error
  };

  void Fail(_OutFile which, _OutFailure why = OutFailure_Io);
  // Makes `which` durable and closes it; a failure is kept.
  void SettleFile(_OutFile which);
  ClTextFile& File(_OutFile which);
  // One line through headerRecord into `which`: text cut after at most 152
  // bytes at a character boundary, then CR LF.
  void WriteHeaderLine(_OutFile which, const char* text, std::size_t n);
  // One log entry of n bytes: cut after at most 152 bytes, then CR LF.
  void LogEntry(const char* text, std::size_t n) override;

  // The record formatters, each with its record buffer.
  ClDataRecord dataRecord;
  ClHeadingRecord headingRecord;
  ClHeaderRecord headerRecord;
  ClKindRecord kindRecord;

  ClTextFile dataFile;
  ClTextFile kindFile;
  ClTextFile logFile;
  ClCodeIndex writtenCodes;

  const char* logFileName_;
  OutputFile files_[3];
  ClOutputTransaction transaction_;
  int failedFile_ = -1;
  std::string failedPath_;
  _OutFailure failure_ = OutFailure_None;
  long logEntries_ = 0;
  long rows_ = 0;
  bool committed_ = false;
  bool checkOnly_ = false;
  ClExportLogSink* sink_ = nullptr;

  // Builds each data row in dataRecord; declared after what it borrows.
  ClAssetRecord row_{dataRecord, writtenCodes, *this};
  // dataRecord is attached to dataFile and in comma mode.
  bool dataRecordBound_ = false;
  // The file headerRecord is attached to (null before the first line).
  ClTextFile* headerBoundTo_ = nullptr;
};

#endif  // QUILL_EXPORT_EXPORTWRITER_H_
