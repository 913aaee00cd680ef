#include "ui/win32/winframe.h"

#include <cderr.h>
#include <commdlg.h>
#undef MessageBox

#include <cstring>
#include <vector>

#include "ui/win32/resourceids.h"

static_assert(IDC_COMPANY == kIdCompany && IDC_PERIOD == kIdPeriod && IDC_DEST_GROUP == kIdGroupBox &&
                  IDC_EXECUTE == kIdExecute && IDC_CANCEL == kIdCancel && IDC_PATH == kIdPath &&
                  IDC_BROWSE == kIdBrowse,
              "the template's control ids are the dialog's");

namespace {

// Room for what the file-save dialog returns: more than a path may hold, so
// that a long choice comes back whole and the destination checks refuse it
// with their message instead of the choice being lost.
constexpr DWORD kFileBufferSize = 1024;

bool Held(int vk) { return (::GetKeyState(vk) & 0x8000) != 0; }

// "CSV Files (*.csv)|*.csv||" as the common dialogs take a filter: the bars
// become NULs and the list ends in two NULs. A bar is looked for only at
// character starts, since the second byte of a double-byte character may
// have its code.
std::string FilterList(const std::string& filter) {
  std::string out;
  out.reserve(filter.size() + 2);
  for (std::size_t i = 0; i < filter.size(); ++i) {
    const char c = filter[i];
    if (::IsDBCSLeadByte(static_cast<BYTE>(c)) && i + 1 < filter.size()) {
      out += c;
      out += filter[++i];
    } else {
      out += c == '|' ? '\0' : c;
    }
  }
  if (!out.empty()) out.append(2, '\0');
  return out;
}

// Copies `text` into buf (size bytes with its NUL), cut at a character
// boundary when it does not fit.
void CopyWhole(const std::string& text, char* buf, std::size_t size) {
  std::size_t n = 0;
  while (n < text.size()) {
    const std::size_t step =
        ::IsDBCSLeadByte(static_cast<BYTE>(text[n])) && n + 1 < text.size() ? 2 : 1;
    if (n + step >= size) break;
    n += step;
  }
  std::memcpy(buf, text.data(), n);
  buf[n] = '\0';
}

// The letter after the "&" of a caption ("出力先(&O)" -> 'O'), 0 when none;
// "&&" is a literal ampersand.
int MnemonicOf(const char* caption) {
  for (const char* p = caption; *p != '\0'; ++p) {
    if (::IsDBCSLeadByte(static_cast<BYTE>(*p))) {
      if (p[1] == '\0') break;
      ++p;
      continue;
    }
    if (*p != '&') continue;
    const char next = p[1];
    if (next == '&') {
      ++p;
      continue;
    }
    if (next >= 'a' && next <= 'z') return next - 'a' + 'A';
    if ((next >= 'A' && next <= 'Z') || (next >= '0' && next <= '9')) return next;
    return 0;
  }
  return 0;
}

std::string WindowText(HWND hwnd) {
  const int n = ::GetWindowTextLengthA(hwnd);
  if (n <= 0) return std::string();
  std::vector<char> buf(static_cast<std::size_t>(n) + 1, '\0');
  const int got = ::GetWindowTextA(hwnd, buf.data(), n + 1);
  return std::string(buf.data(), got > 0 ? static_cast<std::size_t>(got) : 0);
}

bool IsClass(HWND hwnd, const char* name) {
  char cls[32] = {};
  return ::GetClassNameA(hwnd, cls, sizeof cls) > 0 && ::lstrcmpiA(cls, name) == 0;
}

// The button kind of a control: its BS_* type, -1 when it is no button.
LONG ButtonType(HWND hwnd) {
  if (!IsClass(hwnd, "Button")) return -1;
  return ::GetWindowLongA(hwnd, GWL_STYLE) & BS_TYPEMASK;
}

bool TakesFocus(HWND hwnd) {
  const LONG style = ::GetWindowLongA(hwnd, GWL_STYLE);
  return (style & WS_TABSTOP) != 0 && (style & WS_VISIBLE) != 0 && ::IsWindowEnabled(hwnd);
}

}  // namespace

WinDialogFrame::WinDialogFrame() = default;

WinDialogFrame::~WinDialogFrame() {
  if (hwnd_ != nullptr) ::DestroyWindow(hwnd_);
  while (waitCursors_ > 0) EndWaitCursor();
}

int WinDialogFrame::DoModal(ClDialogHandler* handler, int templateId) {
  if (handler == nullptr || hwnd_ != nullptr) return -1;
  handler_ = handler;
  result_ = -1;
  running_ = true;
  wantedFocus_ = 0;

  // A window of this program that is active now is the dialog's owner and
  // takes no input while the dialog runs.
  HWND owner = ::GetActiveWindow();
  // WM_INITDIALOG, and with it OnInitDialog, runs inside the creation.
  const HWND created = ::CreateDialogParamA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(templateId), owner,
                                            &WinDialogFrame::DialogProc, reinterpret_cast<LPARAM>(this));
  if (created == nullptr) {
    running_ = false;
    handler_ = nullptr;
    hwnd_ = nullptr;
    return -1;
  }
  hwnd_ = created;

  bool ownerDisabled = false;
  if (running_) {
    if (owner != nullptr && ::IsWindowEnabled(owner)) {
      ::EnableWindow(owner, FALSE);
      ownerDisabled = true;
    }
    ::ShowWindow(hwnd_, SW_SHOWNORMAL);
    ::SetForegroundWindow(hwnd_);
    ::UpdateWindow(hwnd_);
    // Activation gives the focus back to whatever the dialog manager last
    // saw focused; the control the dialog chose at start-up keeps it.
    if (HWND wanted = Control(wantedFocus_); wanted != nullptr && ::GetFocus() != wanted) ::SetFocus(wanted);

    MSG msg;
    while (running_) {
      const BOOL got = ::GetMessageA(&msg, nullptr, 0, 0);
      if (got == 0 || got == -1) {
        // The program is told to quit (or the queue failed): the dialog ends
        // as cancelled, never as an execute that skipped its checks. The
        // quit request stays for the program's own loop.
        if (got == 0) ::PostQuitMessage(static_cast<int>(msg.wParam));
        result_ = kIdCancel;
        running_ = false;
        break;
      }
      if (PreTranslate(msg)) continue;
      if (::IsDialogMessageA(hwnd_, &msg)) continue;
      ::TranslateMessage(&msg);
      ::DispatchMessageA(&msg);
    }
  }

  // The owner is enabled before the dialog goes, so that it becomes the
  // active window again rather than some other program's.
  if (ownerDisabled) ::EnableWindow(owner, TRUE);
  const HWND done = hwnd_;
  ::DestroyWindow(done);
  hwnd_ = nullptr;
  handler_ = nullptr;
  running_ = false;
  return result_;
}

INT_PTR CALLBACK WinDialogFrame::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  WinDialogFrame* self = nullptr;
  if (message == WM_INITDIALOG) {
    self = reinterpret_cast<WinDialogFrame*>(lParam);
    ::SetWindowLongPtrA(hwnd, DWLP_USER, reinterpret_cast<LONG_PTR>(self));
    self->hwnd_ = hwnd;
  } else {
    self = reinterpret_cast<WinDialogFrame*>(::GetWindowLongPtrA(hwnd, DWLP_USER));
  }
  if (self == nullptr || self->hwnd_ != hwnd) return FALSE;
  return self->OnMessage(message, wParam, lParam);
}

INT_PTR WinDialogFrame::OnMessage(UINT message, WPARAM wParam, LPARAM /*lParam*/) {
  switch (message) {
    case WM_INITDIALOG:
      handler_->OnInitDialog();
      // TRUE lets the dialog manager focus the first tab stop; the handler
      // normally chose a control itself.
      return wantedFocus_ == 0 && running_ ? TRUE : FALSE;
    case WM_COMMAND: {
      // Clicks (and Alt with a mnemonic, handled before the dialog manager)
      // of the three buttons; the generic cancel of the dialog manager (the
      // close box). The generic OK never ends the dialog: only Execute's
      // checks do.
      if (HIWORD(wParam) != BN_CLICKED) return FALSE;
      const int id = LOWORD(wParam);
      if (id == kIdExecute || id == kIdCancel || id == kIdBrowse || id == IDCANCEL) Command(id);
      return TRUE;
    }
    case WM_CLOSE:
      Command(IDCANCEL);
      return TRUE;
    case WM_SETCURSOR:
      if (waitCursors_ == 0) return FALSE;
      ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
      ::SetWindowLongPtrA(hwnd_, DWLP_MSGRESULT, TRUE);
      return TRUE;
    default:
      return FALSE;
  }
}

bool WinDialogFrame::PreTranslate(const MSG& msg) {
  if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return false;
  if (msg.hwnd != hwnd_ && !::IsChild(hwnd_, msg.hwnd)) return false;
  const int vk = static_cast<int>(msg.wParam);
  ClDialogHandler* handler = handler_;
  const int focusId = GetFocus();
  bool done = handler->PreTranslateKeyDown(vk, focusId);
  if (!done && running_) done = ClDialogFrame::StandardKey(handler, vk, focusId);
  if (!done && running_ && Held(VK_MENU) && !Held(VK_CONTROL)) done = Mnemonic(vk);
  if (done || !running_) return true;
  // Enter and Esc never reach the dialog manager, which would turn them
  // into its generic OK and cancel.
  return vk == VK_RETURN || vk == VK_ESCAPE;
}

bool WinDialogFrame::Mnemonic(int vk) {
  for (HWND child = ::GetWindow(hwnd_, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
    const LONG type = ButtonType(child);
    // Static texts show their texts as they are; only the group box and the
    // push buttons have mnemonics.
    if (type != BS_GROUPBOX && type != BS_PUSHBUTTON && type != BS_DEFPUSHBUTTON) continue;
    if (MnemonicOf(WindowText(child).c_str()) != vk) continue;
    if (type != BS_GROUPBOX) {
      if (::IsWindowEnabled(child)) Command(::GetDlgCtrlID(child));
      return true;
    }
    // A group box hands the focus to the first control after it that takes
    // it, an edit field with its whole text selected.
    for (HWND next = ::GetWindow(child, GW_HWNDNEXT); next != nullptr; next = ::GetWindow(next, GW_HWNDNEXT)) {
      if (!TakesFocus(next)) continue;
      ::SetFocus(next);
      if (IsClass(next, "Edit")) ::SendMessageA(next, EM_SETSEL, 0, -1);
      break;
    }
    return true;
  }
  return false;
}

void WinDialogFrame::Command(int id) {
  if (running_ && handler_ != nullptr) handler_->OnCommand(id);
}

void WinDialogFrame::EndDialog(int code) {
  if (!running_) return;
  result_ = code;
  running_ = false;
  // The loop looks at running_ after each message; this one makes sure
  // there is a next message.
  if (hwnd_ != nullptr) ::PostMessageA(hwnd_, WM_NULL, 0, 0);
}

HWND WinDialogFrame::Control(int id) const {
  if (hwnd_ == nullptr || id == 0) return nullptr;
  return ::GetDlgItem(hwnd_, id);
}

HWND WinDialogFrame::OwnerForPopup() const {
  return hwnd_ != nullptr && ::IsWindowVisible(hwnd_) ? hwnd_ : nullptr;
}

void WinDialogFrame::SetControlText(int id, const std::string& text) {
  if (HWND c = Control(id)) ::SetWindowTextA(c, text.c_str());
}

std::string WinDialogFrame::GetControlText(int id) {
  HWND c = Control(id);
  return c != nullptr ? WindowText(c) : std::string();
}

// A person reads the text and answers; the id is for frames that answer alone.
int WinDialogFrame::MessageBox(_MessageId, const char* text, const char* caption, UINT style) {
  return ::MessageBoxA(OwnerForPopup(), text, caption, style);
}

void WinDialogFrame::SetFocus(int id) {
  HWND c = Control(id);
  if (c == nullptr) return;
  ::SetFocus(c);
  if (!::IsWindowVisible(hwnd_)) wantedFocus_ = id;
}

int WinDialogFrame::GetFocus() {
  if (hwnd_ == nullptr) return 0;
  HWND f = ::GetFocus();
  if (f == nullptr || !::IsChild(hwnd_, f)) return 0;
  // The control itself, when the focus is in a window inside it.
  while (::GetAncestor(f, GA_PARENT) != hwnd_) f = ::GetAncestor(f, GA_PARENT);
  return ::GetDlgCtrlID(f);
}

void WinDialogFrame::LimitText(int id, int n) {
  if (HWND c = Control(id)) ::SendMessageA(c, EM_LIMITTEXT, static_cast<WPARAM>(n), 0);
}

void WinDialogFrame::SelectAllAndScroll(int id) {
  HWND c = Control(id);
  if (c == nullptr) return;
  ::SendMessageA(c, EM_SETSEL, 0, -1);
  ::SendMessageA(c, EM_SCROLLCARET, 0, 0);
}

bool WinDialogFrame::IsControlEnabled(int id) {
  HWND c = Control(id);
  return c != nullptr && ::IsWindowEnabled(c);
}

bool WinDialogFrame::IsKeyDown(int vk) { return Held(vk); }

bool WinDialogFrame::FileSaveDialog(const ClFileSaveOptions& options, std::string* path) {
  const std::string filter = FilterList(options.filter);
  char file[kFileBufferSize] = {};
  CopyWhole(options.initialName, file, sizeof file);

  OPENFILENAMEA ofn;
  std::memset(&ofn, 0, sizeof ofn);
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = OwnerForPopup();
  ofn.lpstrFilter = filter.empty() ? nullptr : filter.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  ofn.lpstrInitialDir = options.initialFolder.empty() ? nullptr : options.initialFolder.c_str();
  ofn.lpstrTitle = options.title.empty() ? nullptr : options.title.c_str();
  ofn.lpstrDefExt = options.defaultExt.empty() ? nullptr : options.defaultExt.c_str();
  ofn.Flags = OFN_EXPLORER;
  if (options.hideReadOnly) ofn.Flags |= OFN_HIDEREADONLY;
  if (options.noChangeDir) ofn.Flags |= OFN_NOCHANGEDIR;
  if (options.pathMustExist) ofn.Flags |= OFN_PATHMUSTEXIST;
  if (options.fileMustExist) ofn.Flags |= OFN_FILEMUSTEXIST;

  BOOL ok = ::GetSaveFileNameA(&ofn);
  // A name the dialog cannot start with (a character a file name may not
  // hold) fails before anything is shown; the user still gets the dialog,
  // without the name.
  if (!ok && ::CommDlgExtendedError() == FNERR_INVALIDFILENAME && file[0] != '\0') {
    file[0] = '\0';
    ok = ::GetSaveFileNameA(&ofn);
  }
  if (!ok) return false;
  *path = file;
  return true;
}

void WinDialogFrame::BeginWaitCursor() {
  HCURSOR previous = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
  if (waitCursors_++ == 0) cursorBeforeWait_ = previous;
}

void WinDialogFrame::EndWaitCursor() {
  if (waitCursors_ == 0) return;
  if (--waitCursors_ > 0) return;
  ::SetCursor(cursorBeforeWait_ != nullptr ? cursorBeforeWait_ : ::LoadCursor(nullptr, IDC_ARROW));
  cursorBeforeWait_ = nullptr;
}
