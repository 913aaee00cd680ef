// Entry point of QuillTalExport, QuillMirExport and QuillSevExport.
//
// The build gives the edition code. Without --dest or --check the program
// shows the Qt dialog; with them, the batch run of the same sequence.
#include <cstdio>
#include <string>

#include "app/batchmode.h"
#include "app/edition.h"
#include "app/exportapp.h"
#include "host/hostapi.h"
#include "quill_version.h"

#ifdef QUILL_WITH_QT
#include "ui/screen.h"
#endif

namespace {

int RunWindow(const ClEdition& edition, int argc, char** argv) {
#ifdef QUILL_WITH_QT
  if (!QtDisplayAvailable()) {
    std::fprintf(stderr,
                 "%s: no display to show the dialog on. To export without a window, use\n"
                 "  %s --dest PATH   (see --help)\n",
                 edition.programName, edition.programName);
    return RunResult_Refused;
  }
  QtScreen screen(argc, argv);
  ClEditorLogPresenter logPresenter;
  ClExportApp app(edition, screen.frame(), &logPresenter);
  app.InitInstance();
  // The host explained itself on standard error, which a desktop user never
  // sees: the same reason goes into a box before the program ends.
  const std::string reason = app.hostUnreachable() ? ClAccConnect::Inst()->InitiateFailure() : "";
  const int status = app.ExitInstance();
  if (app.hostUnreachable()) QtShowHostUnreachable(reason);
  return status;
#else
  (void)argc;
  (void)argv;
  std::fprintf(stderr, "%s: built without a window system; use --dest PATH (see --help)\n",
               edition.programName);
  return RunResult_Refused;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  const ClEdition& edition = *EditionByCode(QUILL_EDITION_CODE);
  ClCommandLine commandLine;
  std::string error;
  if (!ParseCommandLine(argc, argv, &commandLine, &error)) {
    std::fprintf(stderr, "%s: %s\n\n%s", edition.programName, error.c_str(),
                 UsageText(edition.programName).c_str());
    return kExitUsage;
  }
  if (commandLine.help) {
    std::fputs(UsageText(edition.programName).c_str(), stdout);
    return 0;
  }
  if (commandLine.version) {
    std::printf("%s %s\n", edition.programName, QUILL_VERSION);
    return 0;
  }
  if (commandLine.batch || commandLine.check) return RunBatch(edition, commandLine);
  return RunWindow(edition, argc, argv);
}
