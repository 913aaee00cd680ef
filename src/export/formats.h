// The four record formats of an export: the data row (G_INFO), the column
// heading line (G_HEAD), a single free line (G_HEADER: header lines of both
// files and every log entry) and the asset kind row (G_SSC).
//
// The tables are the interchange layout the depreciation application
// imports: column order, widths, slot offsets and sizes are fixed by it, and
// the record buffers below must be at least as long as the largest slot end.
// kHeadingTexts holds the 151 texts of the heading line, which differ from the
// G_INFO row names (the heading line is written from these, not from names).
#ifndef QUILL_EXPORT_FORMATS_H_
#define QUILL_EXPORT_FORMATS_H_

#include "textio/textaccessor.h"

constexpr int kInfoColumnCount = 151;
constexpr int kHeadColumnCount = 151;
constexpr int kHeaderColumnCount = 1;
constexpr int kSscColumnCount = 16;

constexpr int kInfoBufferSize = 1364;
constexpr int kHeadBufferSize = 3016;
constexpr int kHeaderBufferSize = 153;
constexpr int kSscBufferSize = 150;

extern const StTAFORMAT G_INFO[kInfoColumnCount];
extern const StTAFORMAT G_HEAD[kHeadColumnCount];
extern const StTAFORMAT G_HEADER[kHeaderColumnCount];
extern const StTAFORMAT G_SSC[kSscColumnCount];

// Table names (at most 9 bytes; never written to an output).
extern const char kInfoFormatName[];
extern const char kHeadFormatName[];
extern const char kHeaderFormatName[];
extern const char kSscFormatName[];

// The heading line's texts, column 1 (";資産コード") to 151 ("メモ欄下段,").
extern const char* const kHeadingTexts[kHeadColumnCount];

#endif  // QUILL_EXPORT_FORMATS_H_
