// The window run of a program: started without batch options, it shows the
// conditions dialog and runs the export from it (ClExportApp with a frame of
// the window system).
//
// The build links one implementation: the Qt window (ui/window.cc), the
// native Windows one (ui/win32/window.cc), or, in a build without a window
// system, a run that explains that only batch mode is there
// (app/nowindow.cc). Returns the program's exit status.
#ifndef QUILL_APP_WINDOW_H_
#define QUILL_APP_WINDOW_H_

struct ClEdition;

int RunWindow(const ClEdition& edition, int argc, char** argv);

#endif  // QUILL_APP_WINDOW_H_
