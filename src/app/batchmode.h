// The command line of the three programs, and the run without a window.
//
//   PROGRAM                      shows the dialog (needs a display)
//   PROGRAM --dest PATH [--create-folders] [--overwrite] [--quiet]
//                                runs the same sequence without a window
//   PROGRAM --check [--dest PATH] [--quiet]
//                                runs the whole conversion, writes nothing
//   PROGRAM --help | --version
//
// PATH beginning with a drive letter and a colon, or with two backslashes, is
// a Windows path used as typed; any other non-empty PATH is a POSIX path
// (relative to the working directory) mapped to its Windows form; an empty
// PATH stays empty and is refused as the dialog would. Exit status: 0
// exported without remarks, 1 exported with remarks, 2 refused or cancelled,
// 3 no connection to the host or an incompatible installation, 4 the export
// failed. A completed run closes with one summary line on standard output.
#ifndef QUILL_APP_BATCHMODE_H_
#define QUILL_APP_BATCHMODE_H_

#include <cstdio>
#include <string>
#include <string_view>

#include "app/edition.h"
#include "app/exportapp.h"

struct ClCommandLine {
  bool help = false;
  bool version = false;
  bool batch = false;          // --dest given
  bool check = false;          // --check: convert everything, write nothing
  bool quiet = false;          // no log lines, no information messages
  std::string dest;            // as given (UTF-8)
  bool createFolders = false;  // answer Yes to the create-folder question
  bool overwrite = false;      // answer Yes to the overwrite question
};

// Exit status for a command line that cannot be understood.
constexpr int kExitUsage = 2;

// False with a message (UTF-8) when the arguments cannot be understood.
bool ParseCommandLine(int argc, char** argv, ClCommandLine* out, std::string* error);

// The usage text (UTF-8) for `programName`.
std::string UsageText(const char* programName);

// The destination as the dialog gets it: a CP932 Windows path. False with a
// message (UTF-8) when a POSIX path has no Windows form.
bool DestinationForDialog(const std::string& dest, std::string* winPath, std::string* error);

// Counts a validation log's entries by their tag lines.
class ClLogTally {
 public:
  // One line of the log (CP932, without its line end).
  void Line(std::string_view line);
  // Every line of an entry (CP932, lines split at LF).
  void Entry(std::string_view entry);
  long errors() const { return errors_; }
  long warnings() const { return warnings_; }

 private:
  long errors_ = 0;
  long warnings_ = 0;
};

// Prints the validation log's path and its entries in UTF-8, and counts its
// entries; quiet, it only counts.
class ClPrintLogPresenter : public ClLogPresenter {
 public:
  explicit ClPrintLogPresenter(std::FILE* out = stdout, bool quiet = false)
      : out_(out), quiet_(quiet) {}
  void ShowLog(const char* logPath) override;
  const ClLogTally& tally() const { return tally_; }

 private:
  // Bytes of lines gathered before they are converted and written.
  static constexpr std::size_t kPrintBatch = 64 * 1024;
  void PrintCp932(std::string& lines, std::string* shown);

  std::FILE* out_;
  bool quiet_;
  ClLogTally tally_;
};

// The log entries of a check run as they come: printed in UTF-8 (unless
// quiet) and counted.
class ClPrintLogSink : public ClExportLogSink {
 public:
  explicit ClPrintLogSink(std::FILE* out = stdout, bool quiet = false)
      : out_(out), quiet_(quiet) {}
  void Entry(const char* text, std::size_t n) override;
  const ClLogTally& tally() const { return tally_; }

 private:
  std::FILE* out_;
  bool quiet_;
  bool headed_ = false;
  ClLogTally tally_;
};

// The closing line of a completed run (UTF-8, with its line end): rows, log
// entries by tag, and each file's Windows path with its path on this machine.
std::string SummaryLine(const StExportSummary& summary, const ClLogTally& tally);

// The whole run in batch mode; returns the exit status.
int RunBatch(const ClEdition& edition, const ClCommandLine& commandLine);

#endif  // QUILL_APP_BATCHMODE_H_
