// The window run on Linux: the Qt screen, the dialog frame on it, and the
// host's reason in a box when the host cannot be reached.
#include <cstdio>
#include <string>

#include "app/batchmode.h"
#include "app/edition.h"
#include "app/exportapp.h"
#include "app/window.h"
#include "host/hostapi.h"
#include "ui/qt/screen.h"

int RunWindow(const ClEdition& edition, int argc, char** argv) {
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
}
