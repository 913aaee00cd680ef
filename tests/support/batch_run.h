// A batch-mode run inside the test process with its standard output and
// standard error captured, for the tests that drive the programs' command
// line without starting a process.
#ifndef QUILL_TESTS_SUPPORT_BATCH_RUN_H_
#define QUILL_TESTS_SUPPORT_BATCH_RUN_H_

#include <string>

#include "app/batchmode.h"
#include "app/edition.h"

struct StBatchRun {
  int status = -1;  // the run's exit status
  std::string out;  // standard output (UTF-8)
  std::string err;  // standard error (UTF-8)
};

// Runs `commandLine` for `edition` as the program would, then starts the
// host afresh so that the next run reads the database anew.
StBatchRun RunBatchCaptured(const ClEdition& edition, const ClCommandLine& commandLine);

#endif  // QUILL_TESTS_SUPPORT_BATCH_RUN_H_
