// The control ids of the conditions dialog, in one place for the dialog's
// logic, its three frames (the Qt window, batch mode, the scripted test
// frame) and the window's template. Execute and Cancel are also the codes the
// dialog ends with.
#ifndef QUILL_DIALOG_CONTROLIDS_H_
#define QUILL_DIALOG_CONTROLIDS_H_

constexpr int kIdCompany = 1002;   // company name (static text)
constexpr int kIdPeriod = 1003;    // business period (static text)
constexpr int kIdGroupBox = 1004;  // the destination group box
constexpr int kIdExecute = 1005;   // Execute (F12); the dialog's end code after the checks
constexpr int kIdCancel = 1006;    // Cancel (Esc); the dialog's end code when cancelled
constexpr int kIdPath = 1007;      // the destination path field
constexpr int kIdBrowse = 1008;    // Browse... (the file-save dialog)

#endif  // QUILL_DIALOG_CONTROLIDS_H_
