// The tests' own environment variables (QUILL_HOME, QUILL_TODAY, ...), set
// and removed the way each system does it, so that the code under test and
// the programs it starts see them.
#ifndef QUILL_TESTS_SUPPORT_ENV_H_
#define QUILL_TESTS_SUPPORT_ENV_H_

void SetTestEnv(const char* name, const char* value);
void UnsetTestEnv(const char* name);

#endif  // QUILL_TESTS_SUPPORT_ENV_H_
