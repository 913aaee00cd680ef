// Which threads of this process would take an interruption: the blocked
// signals of every thread, as the system lists them for the process.
#ifndef QUILL_TESTS_SUPPORT_SIGNAL_MASKS_H_
#define QUILL_TESTS_SUPPORT_SIGNAL_MASKS_H_

#include <vector>

// The threads other than the process's first one that do not block all of
// SIGINT, SIGTERM and SIGHUP (their system thread ids).
std::vector<int> ThreadsTakingInterrupts();
// How many threads the process has.
int ThreadCount();

#endif  // QUILL_TESTS_SUPPORT_SIGNAL_MASKS_H_
