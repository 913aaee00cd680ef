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
// files then stay as they were before it. GetResult tells the application
// which of these happened, and FormatExportFailure gives the text to show.
#ifndef QUILL_EXPORT_EXPORTJOB_H_
#define QUILL_EXPORT_EXPORTJOB_H_

#include <cstddef>
#include <string>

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

class ClExportJob {
 public:
  // logFileName: the build's log file name ("QuillTalSysErr.txt",
  // "QuillMirSysErr.txt" or "QuillSevSysErr.txt"); borrowed.
  explicit ClExportJob(const char* logFileName);
  virtual ~ClExportJob();
  ClExportJob(const ClExportJob&) = delete;
  ClExportJob& operator=(const ClExportJob&) = delete;

  // Opens the log and the asset data file, writes the header block and the
  // heading line. 1, or 0 once the export has failed.
  int WriteHeader(const StDATAINFO* info);
  // Writes a row for every asset and breakdown item, closes the data file
  // and the log. 1, or 0 once the export has failed.
  int WriteAssets();
  // Writes the asset kind file and puts all files in place. 1, or 0 once the
  // export has failed.
  int WriteKinds(const StDATAINFO* info);

  // Creates the host rule object into `rule` (null when that fails).
  void CreateRule();

  _ExportResult GetResult() const;
  // Final path of the file that could not be written ("" unless FileFailed).
  const char* GetFailedPath() const { return writer.failedPath().c_str(); }
  // Final paths of the outputs, for the result message.
  std::string GetLogPath() const;
  std::string GetKindPath() const;

  // Full path of the asset data file; set right after construction.
  std::string outputPath;
  ClRuleGenkashokyaku* rule = nullptr;
  ClExportWriter writer;

 private:
  // Gives the rule object the host's set manager, data set and option link.
  bool PrepareRule();
  void HostFailed();
  bool Over() const { return hostFailed_ || writer.failed(); }

  const char* logFileName_;
  bool hostFailed_ = false;
  bool committed_ = false;

  // Host records, cleared before every host call and reused for every asset.
  StKOTEISHISANINFO asset_;
  StKOTEINENINFO year_;
  StKOTEITSUKIINFO months_;
  StIKKATSUINFO item_;
};

// The message the application shows for a failed export (CP932, with the
// exclamation icon): which file could not be written, or that the ledger could
// not be read. Writes at most cap - 1 bytes and a NUL; returns the length.
// For a job that did not fail, writes an empty text.
std::size_t FormatExportFailure(const ClExportJob& job, char* out, std::size_t cap);

#endif  // QUILL_EXPORT_EXPORTJOB_H_
