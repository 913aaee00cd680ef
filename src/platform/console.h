// The program's command line and console: how the texts the system keeps in
// CP932 (and the stand-in host's in UTF-8) reach the user's console, and how
// arguments arrive from it.
//
// On Linux terminals and arguments speak UTF-8. On Windows arguments come in
// the system's ANSI code page (CP932 on a Japanese system) and a console has
// a code page of its own; output that does not go to a console (a file, a
// pipe) stays in the ANSI code page, as Windows programs write it.
#ifndef QUILL_PLATFORM_CONSOLE_H_
#define QUILL_PLATFORM_CONSOLE_H_

#include <string>
#include <string_view>

// A windowed program started from a console on Windows has no standard
// output of its own: this takes its parent's console for standard output
// and error, where they are not redirected, so that a command-line run
// prints where it was started. Nothing on Linux.
void PlUseParentConsole();

// A command-line argument as CP932 (false: it holds a character CP932 cannot
// spell, *out unspecified).
bool PlArgumentToCp932(std::string_view arg, std::string* out);
// Text as the system gives it and takes it (an argument, a path of the
// system's calls) as UTF-8: on Linux it is UTF-8 already.
bool PlSystemTextToUtf8(std::string_view text, std::string* out);

// CP932 or UTF-8 text as standard output and error take it. False when the
// text does not convert; callers then print it as it is.
bool PlCp932ToConsole(std::string_view cp932, std::string* out);
bool PlUtf8ToConsole(std::string_view utf8, std::string* out);

#endif  // QUILL_PLATFORM_CONSOLE_H_
