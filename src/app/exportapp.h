// ClExportApp: one start of the program is one export.
//
// The application object connects to the running host, checks that the
// installation fits, reads which data set the logged-in user has selected,
// runs the conditions dialog, runs the export job, tells the user the result
// and disconnects. InitInstance does the whole run; ExitInstance always
// disconnects afterwards, however the run ended.
//
// The screen is reached only through the dialog frame given at construction
// and the process's message presenter (PlMessageBox); how a non-empty
// validation log is shown to the user is a ClLogPresenter, so the same run
// serves the window, the command line and the tests.
#ifndef QUILL_APP_EXPORTAPP_H_
#define QUILL_APP_EXPORTAPP_H_

#include <string>

#include "app/edition.h"
#include "dialog/frame.h"
#include "export/exportwriter.h"
#include "host/hostapi.h"
#include "platform/wintypes.h"

// Shows a validation log that holds entries and returns when the user is done
// with it.
class ClLogPresenter {
 public:
  virtual ~ClLogPresenter() = default;
  virtual void ShowLog(const char* logPath) = 0;
};

// Opens the log in the system's text editor and waits until it is closed.
class ClEditorLogPresenter : public ClLogPresenter {
 public:
  void ShowLog(const char* logPath) override;
};

// How a run ended, which is also the exit status of the batch mode.
enum ClRunResult {
  RunResult_Clean = 0,     // exported without remarks
  RunResult_Remarks = 1,   // exported with remarks (the log stays)
  RunResult_Refused = 2,   // refused or cancelled
  RunResult_NoHost = 3,    // no connection to the host, or incompatible
  RunResult_Failed = 4,    // the export failed
};

// What the export job produced, for the command line's closing summary.
struct StExportSummary {
  bool ran = false;     // the job ran to its end (exported, or checked)
  bool checkOnly = false;
  long rows = 0;        // data rows (assets and breakdown items)
  long logEntries = 0;
  bool logKept = false;  // the log stays beside the data (it has entries)
  std::string dataPath, kindPath, logPath;  // CP932 Windows paths
};

class ClExportApp {
 public:
  // `frame` and `logPresenter` are borrowed and must outlive the run.
  ClExportApp(const ClEdition& edition, ClDialogFrame* frame, ClLogPresenter* logPresenter);

  // The whole run. 0 after every early end, 1 after an export.
  BOOL InitInstance();
  // Disconnects from the host. Returns the run's result.
  int ExitInstance();

  // Finds the selected data set's record: 0 when out is null, else 1 (out
  // stays cleared when nothing matches).
  int ReadSelectedDataInfo(StDATAINFO* out);
  // " <company>" (which 0) or " yyyy/mm/dd～yyyy/mm/dd" (which 1) in a static
  // buffer overwritten by the next call; empty for anything else.
  static const char* FormatDialogText(short which, const StDATAINFO* info);
  // 1 when the installation fits, else 0 (after its message when showMessage).
  int CheckProgramLevel(int showMessage);
  int ExecuteProcess(char* commandLine, const char* currentFolder, char wait);

  ClRunResult result() const { return result_; }
  const StExportSummary& summary() const { return summary_; }
  // True when the run ended because the host could not be reached.
  bool hostUnreachable() const { return hostUnreachable_; }

  // Makes the run a check: the dialog's checks are left out (the frame ends
  // it at once), the whole conversion runs but no file is created or changed
  // (the remembered destination neither), and the log's entries go to
  // `sink`. `destPath` (CP932, may be empty) names the files the summary
  // would show. The result is what the export would have given.
  void SetCheckOnly(ClExportLogSink* sink, std::string destPath) {
    checkOnly_ = true;
    checkSink_ = sink;
    checkPath_ = std::move(destPath);
  }

 private:
  // Makes the program's own folder the current folder.
  void EnterProgramFolder();
  // After a complete export: the log check, the viewer, the result message.
  void ReportExport(const char* outputPath, const std::string& logPath,
                    const std::string& kindPath, bool remarks);

  const ClEdition& edition_;
  ClDialogFrame* frame_;
  ClLogPresenter* logPresenter_;
  ClSetData* setData = nullptr;
  ClRunResult result_ = RunResult_Refused;
  StExportSummary summary_;
  bool hostUnreachable_ = false;
  bool checkOnly_ = false;
  ClExportLogSink* checkSink_ = nullptr;
  std::string checkPath_;
};

#endif  // QUILL_APP_EXPORTAPP_H_
