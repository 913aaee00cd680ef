#include "app/batchmode.h"

#include <cstring>
#include <string_view>

#include "app/batchframe.h"
#include "app/levelcheck.h"
#include "platform/file.h"
#include "platform/mbcs.h"
#include "platform/winworld.h"

namespace {

bool IsWindowsForm(const std::string& path) {
  if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\') return true;
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

}  // namespace

bool ParseCommandLine(int argc, char** argv, ClCommandLine* out, std::string* error) {
  *out = ClCommandLine();
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      out->help = true;
    } else if (arg == "--dest") {
      if (i + 1 >= argc) {
        *error = "--dest needs a path";
        return false;
      }
      out->batch = true;
      out->dest = argv[++i];
    } else if (arg.substr(0, 7) == "--dest=") {
      out->batch = true;
      out->dest = std::string(arg.substr(7));
    } else if (arg == "--create-folders") {
      out->createFolders = true;
    } else if (arg == "--overwrite") {
      out->overwrite = true;
    } else {
      *error = "unknown argument: " + std::string(arg);
      return false;
    }
  }
  if (!out->batch && (out->createFolders || out->overwrite) && !out->help) {
    *error = "--create-folders and --overwrite go with --dest";
    return false;
  }
  return true;
}

std::string UsageText(const char* programName) {
  std::string p = programName;
  return "Usage:\n"
         "  " + p + "                     show the export dialog (needs a display)\n"
         "  " + p + " --dest PATH [--create-folders] [--overwrite]\n"
         "                                   export without a window to PATH\n"
         "  " + p + " --help              print this text\n"
         "\n"
         "PATH beginning with a drive letter and a colon (C:\\out\\assets.csv) or with\n"
         "two backslashes (\\\\server\\share\\assets.csv) is a Windows path and is used as\n"
         "typed; any other PATH is a path of this machine, relative to the working\n"
         "directory, and is mapped to its Windows form through the drive map of\n"
         "QUILL_HOME (default ~/.quill).\n"
         "\n"
         "  --create-folders   answer Yes when asked to create a missing folder\n"
         "  --overwrite        answer Yes when asked to overwrite an existing file\n"
         "Without them the answer is No and the run ends as cancelled.\n"
         "\n"
         "Messages go to standard output, refusals and failures to standard error.\n"
         "When the export has remarks, the validation log's path and entries are printed.\n"
         "\n"
         "Exit status: 0 exported without remarks, 1 exported with remarks,\n"
         "2 refused or cancelled, 3 no connection to the host or an incompatible\n"
         "installation, 4 the export failed.\n";
}

bool DestinationForDialog(const std::string& dest, std::string* winPath, std::string* error) {
  if (dest.empty()) {
    winPath->clear();
    return true;
  }
  if (IsWindowsForm(dest)) {
    if (!PlUtf8ToCp932(dest, winPath)) {
      *error = "the destination holds characters that CP932 cannot hold: " + dest;
      return false;
    }
    return true;
  }
  if (!PlToWindowsPath(dest, winPath)) {
    *error = "no drive of the drive map holds " + dest;
    return false;
  }
  return true;
}

void ClPrintLogPresenter::ShowLog(const char* logPath) {
  std::string utf8;
  if (!PlCp932ToUtf8(logPath, &utf8)) utf8 = logPath;
  std::fprintf(out_, "Validation log: %s\n", utf8.c_str());

  PlFile file;
  if (!file.Open(logPath, PlOpen_Read)) {
    std::fprintf(out_, "(the log cannot be read)\n");
    return;
  }
  // Line by line, so that a large log costs no more memory than a small one.
  // Entries end with CR LF; the terminal wants plain line ends. No entry comes
  // near the buffer, whose overflow would only shorten what is shown.
  file.SetBinary(true);
  char line[4096];
  std::size_t len = 0;
  for (;;) {
    const PlReadResult r = file.ReadLine(line, sizeof line, &len);
    if (r == PlRead_Error) break;
    std::size_t got = len < sizeof line ? len : sizeof line - 1;
    if (got > 0 && line[got - 1] == '\r') --got;
    if (r == PlRead_End && got == 0) break;
    const std::string_view text(line, got);
    if (PlIsAscii(text) || !PlCp932ToUtf8(text, &utf8)) utf8.assign(text);
    utf8.push_back('\n');
    std::fwrite(utf8.data(), 1, utf8.size(), out_);
    if (r == PlRead_End) break;
  }
  file.Close();
  std::fflush(out_);
}

int RunBatch(const ClEdition& edition, const ClCommandLine& commandLine) {
  std::string winPath;
  std::string error;
  if (!DestinationForDialog(commandLine.dest, &winPath, &error)) {
    std::fprintf(stderr, "%s: %s\n", edition.programName, error.c_str());
    return RunResult_Refused;
  }
  ClBatchPresenter presenter(commandLine.createFolders, commandLine.overwrite);
  PlMessagePresenter* previous = PlSetMessagePresenter(&presenter);
  ClBatchFrame frame(winPath);
  ClPrintLogPresenter logPresenter;
  SetProgramLevelExplanation(stderr, edition.programName);
  ClExportApp app(edition, &frame, &logPresenter);
  app.InitInstance();
  int status = app.ExitInstance();
  PlSetMessagePresenter(previous);
  return status;
}
