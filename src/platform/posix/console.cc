// The console on Linux: terminals and arguments speak UTF-8.
#include "platform/console.h"

#include "platform/mbcs.h"

// Linux has no parent console to attach to, so this does nothing.
void PlUseParentConsole() {}

bool PlArgumentToCp932(std::string_view arg, std::string* out) { return PlUtf8ToCp932(arg, out); }

// System text on Linux is already UTF-8, so it is copied unchanged.
bool PlSystemTextToUtf8(std::string_view arg, std::string* out) {
  out->assign(arg);
  return true;
}

bool PlCp932ToConsole(std::string_view cp932, std::string* out) {
  if (PlIsAscii(cp932)) {
    out->assign(cp932);
    return true;
  }
  return PlCp932ToUtf8(cp932, out);
}

// The terminal takes UTF-8 as it is, so no conversion is needed.
bool PlUtf8ToConsole(std::string_view utf8, std::string* out) {
  out->assign(utf8);
  return true;
}
