// ClConditionDlg: the conditions dialog, the program's only window.
//
// It shows the company and the accounting period of the data set the user
// selected in the host, takes the full path of the asset data file (typed,
// browsed, or last time's destination offered at start-up), checks it on
// Execute or F12, and ends with 1005 (execute, destPath holds the checked
// path) or 1006 (cancel). A destination that fails a check is refused with a
// message and the dialog stays open; a missing folder is created on request
// and an existing file is overwritten only after asking. The window itself
// is a ClDialogFrame; this class is its logic. After an export the caller
// asks the same object to remember the destination.
#ifndef QUILL_DIALOG_CONDITIONDLG_H_
#define QUILL_DIALOG_CONDITIONDLG_H_

#include <cstdint>
#include <string>

#include "dialog/frame.h"
#include "dialog/messages.h"

class ClConditionDlg : public ClDialogHandler {
 public:
  // The dialog template (its control ids are in dialog/controlids.h).
  static constexpr int kTemplateId = 130;

  // `frame` is borrowed. `programName` ("QuillTalExport", ...) names the
  // remembered destination file, programName + ".env".
  ClConditionDlg(ClDialogFrame* frame, const char* programName);
  // Releases the host's folder manager.
  ~ClConditionDlg() override;
  ClConditionDlg(const ClConditionDlg&) = delete;
  ClConditionDlg& operator=(const ClConditionDlg&) = delete;

  // Runs the dialog; 1005 (execute) or 1006 (cancel).
  int DoModal();

  // ClDialogHandler.
  void OnInitDialog() override;
  bool PreTranslateKeyDown(int vk, int focusId) override;
  void OnCommand(int id) override;

  void OnBrowse();
  void OnCancel();
  void OnExecute();
  // Moves the texts from the controls into the members (save) or back.
  void DoDataExchange(bool save);

  // Fills `buf` (261 bytes, cleared by the caller) with the destination
  // remembered for this user and selection: 1, or 0 with `buf` unchanged.
  int LoadLastDestination(char* buf);
  // Remembers `path` for this user and selection: 1 when written, else 0.
  int SaveLastDestination(const char* path);

  // Inputs, set before DoModal; destPath is the result after 1005. Texts are
  // CP932.
  std::string companyText;
  std::string periodText;
  std::string destPath;
  std::int32_t selectedNo1 = 0;
  std::int32_t selectedDataNo = 0;
  std::int32_t pastDataFlag = 0;
  char userId[65] = {};

 private:
  // Shows message `id` (its catalogue text, or `text` when given, which is
  // the id's format filled in); returns the answer.
  int Show(_MessageId id, UINT style, const char* text = nullptr);
  // Shows a refusal and puts the user back into the path field.
  void Refuse(_MessageId id, const char* text = nullptr);
  void SelectPathField();
  // The remembered destination file's Windows path; empty when the host
  // names no settings folder.
  std::string DestinationFilePath() const;
  std::string DestinationKey() const;

  ClDialogFrame* frame_;
  std::string programName_;
};

#endif  // QUILL_DIALOG_CONDITIONDLG_H_
