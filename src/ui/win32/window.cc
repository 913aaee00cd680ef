#include "app/window.h"

#include <string>

#include "app/edition.h"
#include "app/exportapp.h"
#include "host/hostapi.h"
#include "platform/process.h"
#include "ui/win32/winframe.h"
#include "ui/win32/winpump.h"

namespace {

std::wstring Widen(const std::string& text, UINT codePage) {
  if (text.empty()) return std::wstring();
  const int n = ::MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (n <= 0) return std::wstring();
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  ::MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
  return out;
}

// Tells a desktop user why the program cannot start. The host's reason is
// UTF-8 and may name a path in any script, so this one box is shown in
// UTF-16 rather than through the ANSI code page.
void ShowHostUnreachable(const std::string& reason) {
  std::wstring text = L"ホストに接続できませんでした。";
  if (!reason.empty()) text += L"\n\n" + Widen(reason, CP_UTF8);
  text += L"\n\nアプリケーションを終了します。";
  ::MessageBoxW(nullptr, text.c_str(), L"減価償却", MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

int RunWindow(const ClEdition& edition, int /*argc*/, char** /*argv*/) {
  WinDialogFrame frame;
  WinMessagePump pump;
  PlMessagePump* const previousPump = PlSetMessagePump(&pump);
  ClEditorLogPresenter logPresenter;
  ClExportApp app(edition, &frame, &logPresenter);
  app.InitInstance();
  // The host explained itself on standard error, which a windowed program's
  // user never sees: the same reason goes into a box before the program ends.
  const std::string reason = app.hostUnreachable() ? ClAccConnect::Inst()->InitiateFailure() : "";
  const int status = app.ExitInstance();
  if (app.hostUnreachable()) ShowHostUnreachable(reason);
  PlSetMessagePump(previousPump);
  return status;
}
