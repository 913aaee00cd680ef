// The command line of the three programs, and the run without a window.
//
//   PROGRAM                      shows the dialog (needs a display)
//   PROGRAM --dest PATH [--create-folders] [--overwrite]
//                                runs the same sequence without a window
//   PROGRAM --help
//
// PATH beginning with a drive letter and a colon, or with two backslashes, is
// a Windows path used as typed; any other non-empty PATH is a POSIX path
// (relative to the working directory) mapped to its Windows form; an empty
// PATH stays empty and is refused as the dialog would. Exit status: 0
// exported without remarks, 1 exported with remarks, 2 refused or cancelled,
// 3 no connection to the host or an incompatible installation, 4 the export
// failed.
#ifndef QUILL_APP_BATCHMODE_H_
#define QUILL_APP_BATCHMODE_H_

#include <cstdio>
#include <string>

#include "app/edition.h"
#include "app/exportapp.h"

struct ClCommandLine {
  bool help = false;
  bool batch = false;          // --dest given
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

// Prints the validation log's path and its entries in UTF-8.
class ClPrintLogPresenter : public ClLogPresenter {
 public:
  explicit ClPrintLogPresenter(std::FILE* out = stdout) : out_(out) {}
  void ShowLog(const char* logPath) override;

 private:
  std::FILE* out_;
};

// The whole run in batch mode; returns the exit status.
int RunBatch(const ClEdition& edition, const ClCommandLine& commandLine);

#endif  // QUILL_APP_BATCHMODE_H_
