// The screen side of a program, for sources that must not see Qt.
//
// A program that shows its dialog creates one QtScreen at start-up: it
// brings up the Qt application (unless one exists already), installs the Qt
// message boxes, the message pump and the Japanese font (QtUiSession), and
// owns the Qt dialog frame. Nothing in this header includes Qt, so the
// program's own code, compiled for CP932 texts, can use it directly.
#ifndef QUILL_UI_QT_SCREEN_H_
#define QUILL_UI_QT_SCREEN_H_

#include <memory>
#include <string>

#include "dialog/frame.h"

// Whether a window system can be reached (QT_QPA_PLATFORM, DISPLAY or
// WAYLAND_DISPLAY is set). Ask before creating a QtScreen: without a display
// the Qt application aborts the program.
bool QtDisplayAvailable();

// Tells a desktop user why the program cannot start: a box with the
// exclamation icon saying that the host cannot be reached, with `reason`
// (UTF-8, the host's own explanation) and that the program ends. The reason
// also went to standard error, which a desktop user never sees.
void QtShowHostUnreachable(const std::string& reason);

class QtScreen {
 public:
  // argc and argv must outlive the screen (Qt keeps them).
  QtScreen(int& argc, char** argv);
  ~QtScreen();
  QtScreen(const QtScreen&) = delete;
  QtScreen& operator=(const QtScreen&) = delete;

  // The dialog frame that shows the dialog in a window.
  ClDialogFrame* frame();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

#endif  // QUILL_UI_QT_SCREEN_H_
