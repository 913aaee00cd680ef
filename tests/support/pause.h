// A short pause of the calling thread, for tests that play a slow host or a
// slow disk. (The tests' own sources take CP932 literals, which the
// standard library's time headers do not compile with.)
#ifndef QUILL_TESTS_SUPPORT_PAUSE_H_
#define QUILL_TESTS_SUPPORT_PAUSE_H_

void PauseMs(int ms);

#endif  // QUILL_TESTS_SUPPORT_PAUSE_H_
