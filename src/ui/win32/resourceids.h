// The ids of the conditions dialog's template, for the resource compiler.
//
// windres reads plain preprocessor definitions only, so the template's ids
// are spelled here once more; winframe.cc checks at compile time that they
// equal the ids the dialog's logic uses (dialog/controlids.h).
#ifndef QUILL_UI_WIN32_RESOURCEIDS_H_
#define QUILL_UI_WIN32_RESOURCEIDS_H_

#define IDD_CONDITION 130

#define IDC_COMPANY_LABEL 1000
#define IDC_PERIOD_LABEL 1001
#define IDC_COMPANY 1002
#define IDC_PERIOD 1003
#define IDC_DEST_GROUP 1004
#define IDC_EXECUTE 1005
#define IDC_CANCEL 1006
#define IDC_PATH 1007
#define IDC_BROWSE 1008

#endif  // QUILL_UI_WIN32_RESOURCEIDS_H_
