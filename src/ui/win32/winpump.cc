#include "ui/win32/winpump.h"

#include "platform/wintypes.h"  // <windows.h>, as the system takes it

namespace {

// A window whose paint handler leaves its region invalid gets WM_PAINT
// again at once; the loops stop after this many rounds rather than spin.
constexpr int kMaxRounds = 10000;

}  // namespace

void WinMessagePump::DispatchPending(int maxMs) {
  const DWORD start = ::GetTickCount();
  const DWORD limit = maxMs > 0 ? static_cast<DWORD>(maxMs) : 0;
  MSG msg;
  for (int round = 0; round < kMaxRounds && ::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++round) {
    if (msg.message == WM_QUIT) {
      // The quit request is for the program's own loop, not for this wait.
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
    if (::GetTickCount() - start > limit) return;
  }
}

void WinMessagePump::DispatchPaint() {
  MSG msg;
  for (int round = 0; round < kMaxRounds && ::PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE);
       ++round) {
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
}

void WinMessagePump::DiscardPending() {
  // Keys and mouse messages, of the client and the frame (the close box
  // included), wherever they are in the queue; repaints and the program's
  // own posted messages stay.
  MSG msg;
  for (int round = 0; round < kMaxRounds && ::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE | PM_QS_INPUT);
       ++round) {
  }
  static const UINT kRanges[][2] = {
      {WM_KEYFIRST, WM_KEYLAST},
      {WM_MOUSEFIRST, WM_MOUSELAST},
      {WM_NCMOUSEMOVE, WM_NCXBUTTONDBLCLK},
  };
  for (const auto& range : kRanges) {
    for (int round = 0; round < kMaxRounds && ::PeekMessageA(&msg, nullptr, range[0], range[1], PM_REMOVE);
         ++round) {
    }
  }
}
