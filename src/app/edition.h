// The three builds of the program and what sets them apart.
//
// One source gives three programs, one per edition of the host. They differ
// only in the edition code announced to the host, their program name (also
// the stem of the remembered-destination file) and the name of the
// validation log.
#ifndef QUILL_APP_EDITION_H_
#define QUILL_APP_EDITION_H_

#include "host/hostapi.h"

struct ClEdition {
  _AppType appType;
  const char* programName;  // "QuillTalExport", ...
  const char* logFileName;  // "QuillTalSysErr.txt", ...
};

extern const ClEdition kEditionTal;
extern const ClEdition kEditionMir;
extern const ClEdition kEditionSev;

// The edition of code 0, 3 or 4; null for any other code.
const ClEdition* EditionByCode(int code);

#endif  // QUILL_APP_EDITION_H_
