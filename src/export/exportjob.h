// ClExportJob: one export run, from the chosen path of the asset data file to
// the three files in place.
//
// The application creates the job after the conditions dialog, sets
// outputPath and calls WriteHeader, WriteAssets and WriteKinds in that order.
// The job walks the host's ledger through the depreciation rule object,
// hands each asset (or each breakdown item of a lump-sum asset) to its
// writer, then writes the asset kind file and, when everything succeeded,
// puts the files in place. A file that cannot be created, written or closed,
// and a ledger walk that the host reports as failed, end the export; the
// files then stay as they were before it. Outcome tells the application
// which of these happened, with the counts, paths and the text to show.
#ifndef QUILL_EXPORT_EXPORTJOB_H_
#define QUILL_EXPORT_EXPORTJOB_H_

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "export/exportstatus.h"
#include "export/exportwriter.h"
#include "host/hostapi.h"
#include "host/records.h"

enum _ExportResult {
  ExportResult_Incomplete = 0,  // the three operations have not all run
  ExportResult_Clean = 1,       // files in place, the log is empty
  ExportResult_Remarks = 2,     // files in place, the log holds entries
  ExportResult_FileFailed = 3,  // a file could not be written (GetFailedPath)
  ExportResult_HostFailed = 4,  // the host could not give the ledger
};

// What an export came to, as the application reports it.
struct StJobOutcome {
  _ExportResult result = ExportResult_Incomplete;
  long rows = 0;        // data rows written (assets and breakdown items)
  long logEntries = 0;  // entries of the validation log
  std::string kindPath, logPath;  // final paths of the companions (CP932)
  // A failed export: the text to show (CP932, with the exclamation icon),
  // naming the file that failed or saying that the ledger could not be read.
  std::string failureMessage;
  std::string failedPath;  // the file that failed ("" when the host failed)
  // Second names of earlier files that a successful commit left behind.
  std::vector<std::string> leftovers;
};

class ClExportJob {
 public:
  // logFileName: the build's log file name ("QuillTalSysErr.txt",
  // "QuillMirSysErr.txt" or "QuillSevSysErr.txt"); borrowed.
  explicit ClExportJob(const char* logFileName);
  virtual ~ClExportJob();
  ClExportJob(const ClExportJob&) = delete;
  ClExportJob& operator=(const ClExportJob&) = delete;

  // The full path of the asset data file; set right after construction.
  void SetOutputPath(std::string path) { outputPath = std::move(path); }
  // Makes this a check run (see ClExportWriter::SetCheckOnly); before
  // WriteHeader.
  void SetCheckOnly(ClExportLogSink* sink) { writer.SetCheckOnly(sink); }

  // Opens the log and the asset data file, writes the header block and the
  // heading line. 1, or 0 once the export has failed.
  int WriteHeader(const StDATAINFO* info);
  // Writes a row for every asset and breakdown item and ends the writing of
  // the data file and the log. 1, or 0 once the export has failed.
  int WriteAssets();
  // Writes the asset kind file and puts all files in place. 1, or 0 once the
  // export has failed.
  int WriteKinds(const StDATAINFO* info);

  // Creates the host rule object into `rule` (null when that fails).
  void CreateRule();

  // What the three operations came to.
  [[nodiscard]] StJobOutcome Outcome() const;

 private:
  // Gives the rule object the host's set manager, data set and option link.
  StExportStatus PrepareRule();
  // Ends the export as the host's failure: the files are discarded.
  void HostFailed();
  bool Over() const { return hostFailed_ || writer.failed(); }
  _ExportResult Result() const;
  std::string FailureMessage() const;

  // Members in the order the job's layout gives them.
  std::string outputPath;
  ClRuleGenkashokyaku* rule = nullptr;
  ClExportWriter writer;

  const char* logFileName_;
  bool hostFailed_ = false;
  bool committed_ = false;

  // Host records, cleared before every host call and reused for every asset.
  StKOTEISHISANINFO asset_;
  StKOTEINENINFO year_;
  StKOTEITSUKIINFO months_;
  StIKKATSUINFO item_;
};

#endif  // QUILL_EXPORT_EXPORTJOB_H_
