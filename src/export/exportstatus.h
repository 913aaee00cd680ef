// StExportStatus: the result of a step of the export layer's own plumbing
// (putting the files in place, preparing the host's rule object).
//
// A step that can fail returns one of these: ok, or failed with the output
// file it failed on and why (a file), or without a file (the host could not
// give the ledger). A status is not to be dropped unread: where a failure
// does not matter, say so with a cast to void.
#ifndef QUILL_EXPORT_EXPORTSTATUS_H_
#define QUILL_EXPORT_EXPORTSTATUS_H_

#include "export/outputpaths.h"
#include "export/outputtransaction.h"

class [[nodiscard]] StExportStatus {
 public:
  static StExportStatus Ok() { return StExportStatus(); }
  static StExportStatus FileFailed(_OutFile file, _OutFailure why) {
    StExportStatus s;
    s.failed_ = true;
    s.file_ = file;
    s.why_ = why == OutFailure_None ? OutFailure_Io : why;
    return s;
  }
  static StExportStatus HostFailed() {
    StExportStatus s;
    s.failed_ = true;
    return s;
  }

  bool ok() const { return !failed_; }
  // A failure of an output file (else of the host); meaningful when failed.
  bool fileFailed() const { return failed_ && file_ >= 0; }
  int file() const { return file_; }
  _OutFailure why() const { return why_; }

 private:
  bool failed_ = false;
  int file_ = -1;  // an _OutFile, or -1
  _OutFailure why_ = OutFailure_None;
};

#endif  // QUILL_EXPORT_EXPORTSTATUS_H_
