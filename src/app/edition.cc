/*
 * Defines the three edition records and maps the host's numeric codes 0, 3 and 4 to them.
 */
#include "app/edition.h"

const ClEdition kEditionTal = {AppType_Tal, "QuillTalExport", "QuillTalSysErr.txt"};
const ClEdition kEditionMir = {AppType_Mir, "QuillMirExport", "QuillMirSysErr.txt"};
const ClEdition kEditionSev = {AppType_Sev, "QuillSevExport", "QuillSevSysErr.txt"};

const ClEdition* EditionByCode(int code) {
  switch (code) {
    case 0: return &kEditionTal;
    case 3: return &kEditionMir;
    case 4: return &kEditionSev;
    // Codes 1 and 2, like any other unlisted code, give null.
    default: return nullptr;
  }
}
