// quill-ctrl-event: starts a program on this console and, after a delay,
// presses Ctrl+C in the console as a user does; reports the program's exit
// status.
//
//   quill-ctrl-event DELAY_MS RESULT_FILE COMMAND_LINE
//
// The event goes to every program of the console; this one handles it by
// going on. RESULT_FILE gets "sent=0|1 exit=N".
#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

BOOL WINAPI KeepGoing(DWORD) { return TRUE; }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: quill-ctrl-event DELAY_MS RESULT_FILE COMMAND_LINE\n");
    return 2;
  }
  // A handler, not the ignore flag: the started program would inherit that.
  SetConsoleCtrlHandler(KeepGoing, TRUE);
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessA(nullptr, argv[3], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    return 3;
  Sleep(static_cast<DWORD>(std::atoi(argv[1])));
  const BOOL sent = GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
  WaitForSingleObject(pi.hProcess, 120000);
  DWORD code = 0;
  GetExitCodeProcess(pi.hProcess, &code);
  if (FILE* f = std::fopen(argv[2], "w")) {
    std::fprintf(f, "sent=%d exit=%lu\n", sent ? 1 : 0, static_cast<unsigned long>(code));
    std::fclose(f);
  }
  return 0;
}
