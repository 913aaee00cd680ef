// The four record formatters of an export: each is a ClTextAccessor bound to
// one of the format tables, carrying its own record buffer right behind the
// accessor.
#ifndef QUILL_EXPORT_FORMATTERS_H_
#define QUILL_EXPORT_FORMATTERS_H_

#include "export/formats.h"
#include "textio/textaccessor.h"

// One data row of the asset data file (G_INFO).
class ClDataRecord : public ClTextAccessor {
 public:
  ClDataRecord() : ClTextAccessor(kInfoFormatName, G_INFO, kInfoColumnCount, buffer) {}
  ~ClDataRecord() override = default;
  char buffer[kInfoBufferSize] = {};
};

// The column heading line of the asset data file (G_HEAD).
class ClHeadingRecord : public ClTextAccessor {
 public:
  ClHeadingRecord() : ClTextAccessor(kHeadFormatName, G_HEAD, kHeadColumnCount, buffer) {}
  ~ClHeadingRecord() override = default;
  char buffer[kHeadBufferSize] = {};
};

// One free line: the header lines of both files and every log entry
// (G_HEADER).
class ClHeaderRecord : public ClTextAccessor {
 public:
  ClHeaderRecord() : ClTextAccessor(kHeaderFormatName, G_HEADER, kHeaderColumnCount, buffer) {}
  ~ClHeaderRecord() override = default;
  char buffer[kHeaderBufferSize] = {};
};

// One row of the asset kind file (G_SSC).
class ClKindRecord : public ClTextAccessor {
 public:
  ClKindRecord() : ClTextAccessor(kSscFormatName, G_SSC, kSscColumnCount, buffer) {}
  ~ClKindRecord() override = default;
  char buffer[kSscBufferSize] = {};
};

#endif  // QUILL_EXPORT_FORMATTERS_H_
