// The runtime's copy (getenv) and the process's own (the programs started
// inherit it) are kept apart on Windows: both change.
#include <stdlib.h>
#include <windows.h>

#include "support/env.h"

void SetTestEnv(const char* name, const char* value) {
  ::_putenv_s(name, value);
  ::SetEnvironmentVariableA(name, value);
}

void UnsetTestEnv(const char* name) {
  ::_putenv_s(name, "");  // an empty value removes it from the runtime's copy
  ::SetEnvironmentVariableA(name, nullptr);
}
