// The window run of a build without a window system.
#include <cstdio>

#include "app/batchmode.h"
#include "app/edition.h"
#include "app/window.h"

int RunWindow(const ClEdition& edition, int /*argc*/, char** /*argv*/) {
  std::fprintf(stderr, "%s: built without a window system; use --dest PATH (see --help)\n",
               edition.programName);
  return RunResult_Refused;
}
