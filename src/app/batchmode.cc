/*
 * Turns the command line into a batch export or check run and prints its results. ParseCommandLine
 * fills ClCommandLine. RunBatch maps the destination with DestinationForDialog, installs a
 * ClBatchPresenter for every message box, then runs ClExportApp through a ClBatchFrame. During the
 * run, ClPrintLogPresenter (export) or ClPrintLogSink (check) prints the validation log and counts
 * its ERROR and WARNING lines in a ClLogTally, which SummaryLine reads afterwards.
 */
#include "app/batchmode.h"

#include <cstring>
#include <string_view>

#include "app/batchframe.h"
#include "app/levelcheck.h"
#include "platform/console.h"
#include "platform/file.h"
#include "platform/mbcs.h"
#include "platform/winworld.h"

namespace {

// Two leading backslashes, or an ASCII letter followed by a colon, make a Windows path: "d:x"
// counts, while "1:" and "./out" do not and go through the drive map.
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
    } else if (arg == "--version") {
      out->version = true;
    } else if (arg == "--dest") {
      if (i + 1 >= argc) {
        *error = "--dest needs a path";
        return false;
      }
      out->batch = true;
      // The next argument is taken as the path even when it begins with dashes.
      out->dest = argv[++i];
    } else if (arg.substr(0, 7) == "--dest=") {
      out->batch = true;
      out->dest = std::string(arg.substr(7));
    } else if (arg == "--create-folders") {
      out->createFolders = true;
    } else if (arg == "--overwrite") {
      out->overwrite = true;
    } else if (arg == "--check") {
      out->check = true;
    } else if (arg == "--quiet" || arg == "-q") {
      out->quiet = true;
    } else {
      *error = "unknown argument: " + std::string(arg);
      return false;
    }
  }
  // Help and version skip the combination checks below, whatever else was given.
  if (out->help || out->version) return true;
  if (out->check && (out->createFolders || out->overwrite)) {
    *error = "--create-folders and --overwrite do not go with --check, which changes nothing";
    return false;
  }
  // The answer options need --dest or --check, and --quiet does too: "--overwrite" alone fails
  // here, while "--check --quiet" passes.
  if (!out->batch && !out->check && (out->createFolders || out->overwrite)) {
    *error = "--create-folders and --overwrite go with --dest";
    return false;
  }
  if (!out->batch && !out->check && out->quiet) {
    *error = "--quiet goes with --dest or --check";
    return false;
  }
  return true;
}

std::string UsageText(const char* programName) {
  std::string p = programName;
  return "Usage:\n"
         "  " + p + "                     show the export dialog (needs a display)\n"
         "  " + p + " --dest PATH [--create-folders] [--overwrite] [--quiet]\n"
         "                                   export without a window to PATH\n"
         "  " + p + " --check [--dest PATH] [--quiet]\n"
         "                                   convert the selected data set and print\n"
         "                                   the validation log, creating no file\n"
         "  " + p + " --help | -h         print this text\n"
         "  " + p + " --version           print the version\n"
         "\n"
         "PATH beginning with a drive letter and a colon (C:\\out\\assets.csv) or with\n"
         "two backslashes (\\\\server\\share\\assets.csv) is a Windows path and is used as\n"
         "typed; any other PATH is a path of this machine, relative to the working\n"
         "directory, and is mapped to its Windows form through the drive map of\n"
         "QUILL_HOME (default ~/.quill).\n"
         "\n"
         "  --create-folders   answer Yes when asked to create a missing folder\n"
         "  --overwrite        answer Yes when asked to overwrite an existing file\n"
         "Without them the answer is No, the run ends as cancelled and standard error\n"
         "names the option that would have answered Yes.\n"
         "  --quiet, -q        print no log lines and no information messages;\n"
         "                     refusals and failures still go to standard error\n"
         "  --check            run the whole conversion of the selected data set without\n"
         "                     creating or changing any file (the remembered destination\n"
         "                     neither); PATH, when given, only names the files in the\n"
         "                     summary. Exits 0 or 1 as the export would.\n"
         "\n"
         "Messages go to standard output, refusals and failures to standard error.\n"
         "When the export has remarks, the validation log's path and entries are printed.\n"
         "A completed run ends with one summary line: rows written, log entries by\n"
         "ERROR and WARNING, and each file's Windows path with its path on this machine.\n"
         "\n"
         "Exports into one folder take turns: a run waits up to 30 seconds for another\n"
         "run into the same folder to finish (QUILL_LOCK_WAIT_MS sets the wait in\n"
         "milliseconds), then fails.\n"
         "\n"
         "Exit status: 0 exported without remarks, 1 exported with remarks,\n"
         "2 refused or cancelled, a bad option, or no display for the dialog,\n"
         "3 no connection to the host (nobody logged in) or an incompatible\n"
         "installation, 4 the export failed or was interrupted (SIGINT, SIGTERM or\n"
         "SIGHUP: the run's unfinished files are removed, earlier files stay).\n";
}

bool DestinationForDialog(const std::string& dest, std::string* winPath, std::string* error) {
  // An empty destination is not an error; the frame then types an empty path.
  if (dest.empty()) {
    winPath->clear();
    return true;
  }
  if (IsWindowsForm(dest)) {
    // A Windows-form path is kept as typed and only converted to CP932; a failed conversion
    // refuses the run.
    if (!PlArgumentToCp932(dest, winPath)) {
      *error = "the destination holds characters that CP932 cannot hold: " + dest;
      return false;
    }
    return true;
  }
  // Any other path is taken as a path of this machine and must lie under a drive of the drive map.
  if (!PlToWindowsPath(dest, winPath)) {
    *error = "no drive of the drive map holds " + dest;
    return false;
  }
  return true;
}

void ClLogTally::Line(std::string_view line) {
  // Only a line that is exactly a marker counts; any text around it makes it an ordinary line.
  if (line == "＜ERROR＞") {
    ++errors_;
  } else if (line == "＜WARNING＞") {
    ++warnings_;
  }
}

void ClLogTally::Entry(std::string_view entry) {
  // Each LF ends a line, and the text after the last LF is counted too, so an entry without LF is
  // one line.
  for (;;) {
    const std::size_t lf = entry.find('\n');
    Line(entry.substr(0, lf));
    if (lf == std::string_view::npos) return;
    entry.remove_prefix(lf + 1);
  }
}

void ClPrintLogPresenter::ShowLog(const char* logPath) {
  std::string shown;
  if (!PlCp932ToConsole(logPath, &shown)) shown = logPath;
  if (!quiet_) std::fprintf(out_, "Validation log: %s\n", shown.c_str());

  PlFile file;
  if (!file.Open(logPath, PlOpen_Read)) {
    if (!quiet_) std::fprintf(out_, "(the log cannot be read)\n");
    return;
  }
  // Line by line, so that a large log costs no more memory than a small one.
  // Entries end with CR LF; the terminal wants plain line ends. No entry comes
  // near the buffer, whose overflow would only shorten what is shown. Lines
  // are gathered into batches converted and written in one go each: a log of
  // a large ledger has hundreds of thousands of lines.
  file.SetBinary(true);
  char line[4096];
  std::size_t len = 0;
  std::string batch;
  batch.reserve(kPrintBatch + sizeof line);
  for (;;) {
    const PlReadResult r = file.ReadLine(line, sizeof line, &len);
    if (r == PlRead_Error) break;
    // got is capped at 4095, so a line that filled the buffer is shown shortened, as the comment
    // above allows.
    std::size_t got = len < sizeof line ? len : sizeof line - 1;
    if (got > 0 && line[got - 1] == '\r') --got;
    // A last read with nothing left after CR stripping ends the loop without an empty line; a
    // final line lacking CR LF is still shown before the break below.
    if (r == PlRead_End && got == 0) break;
    const std::string_view text(line, got);
    // The tally sees every line, in quiet mode too, because the summary line needs the counts.
    tally_.Line(text);
    if (!quiet_) {
      batch.append(text);
      batch.push_back('\n');
      // Before an append the batch holds under kPrintBatch bytes and a line adds at most 4096, so
      // the reserved capacity is never exceeded.
      if (batch.size() >= kPrintBatch) PrintCp932(batch, &shown);
    }
    if (r == PlRead_End) break;
  }
  if (!quiet_) PrintCp932(batch, &shown);
  file.Close();
  std::fflush(out_);
}

// Writes the CP932 lines in `lines` as the console takes them and empties it. A line that
// does not convert is shown as it is, as alone it would be.
void ClPrintLogPresenter::PrintCp932(std::string& lines, std::string* shown) {
  // The whole batch is converted at once; only when that fails is it split at LF, so one bad line
  // does not leave the others unconverted.
  if (PlCp932ToConsole(lines, shown)) {
    std::fwrite(shown->data(), 1, shown->size(), out_);
  } else {
    std::string_view rest(lines);
    while (!rest.empty()) {
      const std::size_t lf = rest.find('\n');
      const std::string_view one = rest.substr(0, lf == rest.npos ? rest.size() : lf + 1);
      if (PlCp932ToConsole(one, shown)) {
        std::fwrite(shown->data(), 1, shown->size(), out_);
      } else {
        std::fwrite(one.data(), 1, one.size(), out_);
      }
      rest.remove_prefix(one.size());
    }
  }
  lines.clear();
}

void ClPrintLogSink::Entry(const char* text, std::size_t n) {
  const std::string_view entry(text, n);
  // Counted before the quiet check, so a quiet check run still reports its ERROR and WARNING
  // totals.
  tally_.Entry(entry);
  if (quiet_) return;
  if (!headed_) {
    std::fputs("Validation log (check run, not written):\n", out_);
    headed_ = true;
  }
  std::string shown;
  // An ASCII entry is written without conversion, and one that fails to convert is written as its
  // raw bytes.
  if (PlIsAscii(entry) || !PlCp932ToConsole(entry, &shown)) shown.assign(entry);
  shown.push_back('\n');
  std::fwrite(shown.data(), 1, shown.size(), out_);
}

namespace {

// "C:\out\a.csv (/home/me/.quill/drive_c/out/a.csv)" as the console takes it.
std::string BothForms(const std::string& winPath) {
  std::string shown;
  if (!PlCp932ToConsole(winPath, &shown)) shown = winPath;
  std::string posix;
  // A path that no drive maps is shown with the words "no drive" in place of the local path.
  if (!PlMapPath(winPath.c_str(), &posix)) posix = "no drive";
  return shown + " (" + posix + ")";
}

}  // namespace

std::string SummaryLine(const StExportSummary& summary, const ClLogTally& tally) {
  std::string line = summary.checkOnly ? "Check (nothing written): " : "Summary: ";
  // For example, 1 row and 2 entries with 1 error give "Summary: 1 row, 2 log entries (1 ERROR, 0
  // WARNING);" before the paths.
  line += std::to_string(summary.rows) + (summary.rows == 1 ? " row, " : " rows, ") +
          std::to_string(summary.logEntries) +
          (summary.logEntries == 1 ? " log entry (" : " log entries (") +
          std::to_string(tally.errors()) + " ERROR, " + std::to_string(tally.warnings()) + " WARNING)";
  if (summary.checkOnly) {
    // A check run without a destination has no paths to show and ends after the counts.
    if (summary.dataPath.empty()) return line + "\n";
    line += "; would write";
  } else {
    line += ";";
  }
  line += " data " + BothForms(summary.dataPath) + ", kinds " + BothForms(summary.kindPath) +
          ", log " + (summary.checkOnly || summary.logKept ? BothForms(summary.logPath) : "none");
  return line + "\n";
}

int RunBatch(const ClEdition& edition, const ClCommandLine& commandLine) {
  std::string winPath;
  std::string error;
  // A destination that cannot be mapped refuses the run before any presenter is installed or the
  // app starts.
  if (!DestinationForDialog(commandLine.dest, &winPath, &error)) {
    std::fprintf(stderr, "%s: %s\n", edition.programName, error.c_str());
    return RunResult_Refused;
  }
  ClBatchPresenter presenter(commandLine.createFolders, commandLine.overwrite);
  presenter.SetQuiet(commandLine.quiet);
  presenter.SetProgramName(edition.programName);
  // The previous presenter is restored right after ExitInstance, before this local presenter goes
  // out of scope.
  PlMessagePresenter* previous = PlSetMessagePresenter(&presenter);
  ClBatchFrame frame(&presenter, winPath, commandLine.check);
  ClPrintLogPresenter logPresenter(stdout, commandLine.quiet);
  ClPrintLogSink sink(stdout, commandLine.quiet);
  SetProgramLevelExplanation(stderr, edition.programName);
  ClExportApp app(edition, &frame, &logPresenter);
  if (commandLine.check) app.SetCheckOnly(&sink, winPath);
  app.InitInstance();
  int status = app.ExitInstance();
  PlSetMessagePresenter(previous);
  // A line is printed only when the app's summary says it ran; the counts come from the sink in a
  // check run and from the log presenter otherwise.
  if (app.summary().ran) {
    const std::string line =
        SummaryLine(app.summary(), commandLine.check ? sink.tally() : logPresenter.tally());
    std::fputs(line.c_str(), stdout);
    std::fflush(stdout);
  }
  return status;
}
