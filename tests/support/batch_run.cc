/*
 * Runs a batch command inside the test process and returns its status with its captured output.
 */
#include "support/batch_run.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "hoststub/admin.h"

StBatchRun RunBatchCaptured(const ClEdition& edition, const ClCommandLine& commandLine) {
  StBatchRun run;
  // Flushing first keeps earlier buffered output out of this run's captured text.
  std::fflush(stdout);
  std::fflush(stderr);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  run.status = RunBatch(edition, commandLine);
  std::fflush(stdout);
  std::fflush(stderr);
  run.out = testing::internal::GetCapturedStdout();
  run.err = testing::internal::GetCapturedStderr();
  HostReset();
  return run;
}
