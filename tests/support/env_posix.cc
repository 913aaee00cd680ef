/*
 * Sets and removes this process's environment variables; setting overwrites an existing value.
 */
#include <stdlib.h>

#include "support/env.h"

void SetTestEnv(const char* name, const char* value) { setenv(name, value, 1); }

void UnsetTestEnv(const char* name) { unsetenv(name); }
