// A tiny program for the process tests: writes its working folder and its
// arguments, one per line, to "argv.txt" in its working folder, and exits
// with the number of arguments. "--sleep-ms N" first makes it wait N ms.
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc >= 3 && strcmp(argv[1], "--sleep-ms") == 0) {
    const long ms = atol(argv[2]);
    timespec ts{ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&ts, nullptr);
  }
  char cwd[PATH_MAX];
  if (getcwd(cwd, sizeof cwd) == nullptr) return 100;
  FILE* f = fopen("argv.txt", "w");
  if (f == nullptr) return 101;
  fprintf(f, "%s\n", cwd);
  for (int i = 1; i < argc; ++i) fprintf(f, "%s\n", argv[i]);
  fclose(f);
  return argc - 1;
}
