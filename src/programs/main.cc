// Entry point of QuillTalExport, QuillMirExport and QuillSevExport.
//
// The build gives the edition code. Without --dest or --check the program
// shows the dialog of the window system it was built with (app/window.h);
// with them, the batch run of the same sequence.
#include <cstdio>
#include <string>

#include "app/batchmode.h"
#include "app/edition.h"
#include "app/window.h"
#include "platform/console.h"
#include "quill_version.h"

int main(int argc, char** argv) {
  const ClEdition& edition = *EditionByCode(QUILL_EDITION_CODE);
  // Started with options, the program answers on the command line it was
  // started from, even as a windowed program.
  if (argc > 1) PlUseParentConsole();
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
