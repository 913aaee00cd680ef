// The window side of a program on Windows.
//
// RunWindow is the run of a program started without batch options: the
// conditions dialog as a native dialog, message boxes, the wait cursor, and
// the log opened in the system's editor while the program keeps its windows
// painted. It returns the run's result, the program's exit status.
#ifndef QUILL_UI_WIN32_WINDOW_H_
#define QUILL_UI_WIN32_WINDOW_H_

struct ClEdition;

int RunWindow(const ClEdition& edition, int argc, char** argv);

#endif  // QUILL_UI_WIN32_WINDOW_H_
