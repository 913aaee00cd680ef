#include "app/batchframe.h"

#include <cstring>

#include "platform/mbcs.h"

namespace {

// The two questions of the destination checks.
constexpr const char* kAskCreateFolder =
    "指定されたフォルダは存在しません。\n\n作成してもよろしいですか？";
constexpr const char* kAskOverwrite = "同名のファイルが存在します。\n\n上書きしてもよろしいですか？";

std::string ToUtf8(const char* cp932) {
  std::string out;
  if (!PlCp932ToUtf8(cp932, &out)) out = cp932;
  return out;
}

}  // namespace

ClBatchPresenter::ClBatchPresenter(bool createFolders, bool overwrite, std::FILE* out,
                                   std::FILE* err)
    : createFolders_(createFolders), overwrite_(overwrite), out_(out), err_(err) {}

int ClBatchPresenter::Show(HWND, const char* text, const char* caption, UINT style) {
  const bool question = (style & MB_TYPEMASK) == MB_YESNO;
  const bool exclamation = (style & MB_ICONMASK) == MB_ICONEXCLAMATION;
  std::FILE* to = exclamation ? err_ : out_;
  std::fprintf(to, "[%s] %s\n", ToUtf8(caption).c_str(), ToUtf8(text).c_str());
  int answer = IDOK;
  if (question) {
    bool yes = (std::strcmp(text, kAskCreateFolder) == 0 && createFolders_) ||
               (std::strcmp(text, kAskOverwrite) == 0 && overwrite_);
    answer = yes ? IDYES : IDNO;
    std::fprintf(to, "  -> %s\n", yes ? "Yes" : "No");
  }
  std::fflush(to);
  return answer;
}

ClBatchFrame::ClBatchFrame(std::string destPath) : destPath_(std::move(destPath)) {}

int ClBatchFrame::DoModal(ClDialogHandler* handler, int) {
  ended_ = false;
  refused_ = false;
  handler->OnInitDialog();
  if (ended_) return code_;
  SetControlText(kIdPath, destPath_);
  focus_ = kIdExecute;
  handler->OnCommand(kIdExecute);
  if (ended_) return code_;
  // The checks kept the dialog open: a person would now correct the path;
  // the command line cannot, so the run ends as cancelled.
  refused_ = true;
  return kIdCancel;
}

void ClBatchFrame::EndDialog(int code) {
  ended_ = true;
  code_ = code;
}

void ClBatchFrame::SetControlText(int id, const std::string& text) { texts_[id] = text; }

std::string ClBatchFrame::GetControlText(int id) {
  auto it = texts_.find(id);
  return it == texts_.end() ? std::string() : it->second;
}

int ClBatchFrame::MessageBox(const char* text, const char* caption, UINT style) {
  return MessageBoxA(nullptr, text, caption, style);
}
