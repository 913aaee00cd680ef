// The console on Windows: arguments in the ANSI code page, output in the
// console's code page when it goes to a console.
#include "platform/console.h"

#include "platform/wintypes.h"

#include <stdio.h>

namespace {

bool Recode(std::string_view in, UINT from, UINT to, std::string* out) {
  if (in.empty() || from == to) {
    out->assign(in);
    return true;
  }
  const int n = static_cast<int>(in.size());
  const int w = ::MultiByteToWideChar(from, MB_ERR_INVALID_CHARS, in.data(), n, nullptr, 0);
  if (w <= 0) return false;
  std::wstring wide(static_cast<std::size_t>(w), L'\0');
  ::MultiByteToWideChar(from, MB_ERR_INVALID_CHARS, in.data(), n, wide.data(), w);
  const int m = ::WideCharToMultiByte(to, 0, wide.data(), w, nullptr, 0, nullptr, nullptr);
  if (m <= 0) return false;
  out->resize(static_cast<std::size_t>(m));
  ::WideCharToMultiByte(to, 0, wide.data(), w, out->data(), m, nullptr, nullptr);
  return true;
}

// Where standard output goes to a console, that console's code page; else
// the ANSI code page.
UINT OutputCodePage() {
  DWORD mode;
  if (::GetConsoleMode(::GetStdHandle(STD_OUTPUT_HANDLE), &mode)) {
    if (const UINT cp = ::GetConsoleOutputCP(); cp != 0) return cp;
  }
  return ::GetACP();
}

// A standard handle that leads nowhere (a windowed program's).
bool Missing(DWORD which) {
  const HANDLE h = ::GetStdHandle(which);
  return h == nullptr || h == INVALID_HANDLE_VALUE || ::GetFileType(h) == FILE_TYPE_UNKNOWN;
}

}  // namespace

// Attached, the program is one of the console's programs: Ctrl+C, Ctrl+Break
// and the console's closing reach it as they reach a console program. The
// streams redirected to a file or a pipe stay where they go.
void PlUseParentConsole() {
  const bool out = Missing(STD_OUTPUT_HANDLE), err = Missing(STD_ERROR_HANDLE);
  if (!::AttachConsole(ATTACH_PARENT_PROCESS)) return;
  if (out && freopen("CONOUT$", "w", stdout) != nullptr) setvbuf(stdout, nullptr, _IOLBF, 4096);
  if (err && freopen("CONOUT$", "w", stderr) != nullptr) setvbuf(stderr, nullptr, _IONBF, 0);
}

bool PlArgumentToCp932(std::string_view arg, std::string* out) {
  return Recode(arg, CP_ACP, 932, out);
}

bool PlSystemTextToUtf8(std::string_view arg, std::string* out) {
  return Recode(arg, CP_ACP, CP_UTF8, out);
}

bool PlCp932ToConsole(std::string_view cp932, std::string* out) {
  return Recode(cp932, 932, OutputCodePage(), out);
}

bool PlUtf8ToConsole(std::string_view utf8, std::string* out) {
  return Recode(utf8, CP_UTF8, OutputCodePage(), out);
}
