// ClTextAccessor: one record type bound to a format table, a record buffer
// and a file stream.
//
// A format table (an array of StTAFORMAT, one row per column) says where each
// column's value lies in the caller's record buffer, how it is stored (text,
// signed or unsigned integer, or a currency value in ten-thousandths) and how
// wide it is written. The caller fills the buffer and calls Write, which emits
// the selected columns as one line: fixed-width, or separated by commas, TABs
// or spaces, with text columns optionally quoted, ended by CR LF. Read is the
// inverse: it takes the next data line from the stream, splits it by the same
// settings and stores the fields in the buffer. Columns can be picked and
// reordered (SetOrder, SetSelectFlag), blanked (SetMask) and rotated
// (RotateFormat); a column order can be kept in the host's settings store.
//
// Results follow the library's convention: 0 success, -1 a stream failure
// (also when no open stream is attached), -1003 a refused setting. Writing a
// record allocates nothing and hands the stream one Write per line.
#ifndef QUILL_TEXTIO_TEXTACCESSOR_H_
#define QUILL_TEXTIO_TEXTACCESSOR_H_

#include <cstddef>
#include <cstdint>

#include "host/records.h"

class PlFile;

// One column of a record type.
struct StTAFORMAT {
  char name[36];          // heading, NUL-terminated; written by the heading writers only
  std::int32_t width;     // bytes in the output
  std::int32_t decimals;  // fraction digits of a 64-bit number, 0..4
  std::int32_t offset;    // slot offset in the record buffer
  std::int32_t size;      // slot size in bytes
  std::int32_t kind;      // 0 text, 1 signed number, 2 unsigned number
  std::int32_t required;  // 1: reading needs a value
};

// One entry of a column order: the index of a working row.
struct StTAORDER {
  std::int32_t index;
};

// The enumerations of this system are named with a leading underscore and a
// capital (_Delimiter, _Quote, _OutFile, _ExportResult, _InfoColumn ...),
// a spelling C++ reserves for the implementation. They keep it on purpose:
// these are the names the record library and its callers have always used,
// shared with the host's headers, and renaming them would break that one
// vocabulary. No standard library header defines these names.

// Column separation. The values are fixed.
enum _Delimiter {
  Delimiter_Fixed = 1,
  Delimiter_Comma = 2,
  Delimiter_Tab = 3,
  Delimiter_Space = 4,
};

// Quoting of text columns. The values are fixed.
enum _Quote {
  Quote_None = 0,
  Quote_Single = 1,
  Quote_Double = 2,
};

// Where one field of the line being read lies; start is null when the field
// is absent.
struct StREADOFFSETINFO {
  const char* start;
  std::int32_t length;
};

class ClTextAccessor {
 public:
  // Size of readLine: a line read is at most 1023 bytes.
  static constexpr int kLineSize = 1024;
  // Entries of the column mask: a table has at most this many rows.
  static constexpr int kMaskSize = 200;
  // Fields of one line read, and columns selected for reading.
  static constexpr int kMaxReadFields = 100;

  // Copies the rows; the name, the rows and the buffer stay the caller's.
  ClTextAccessor(const char* formatName, const StTAFORMAT* formats,
                 std::int32_t formatCount, void* recordBuffer);
  virtual ~ClTextAccessor();
  ClTextAccessor(const ClTextAccessor&) = delete;
  ClTextAccessor& operator=(const ClTextAccessor&) = delete;

  // 0 accepted; -1003 refused (fixed width with quotes, or a value outside
  // the enumeration), settings unchanged. Recorded with the message manager.
  long SetMode(_Delimiter delimiter, _Quote quote);
  // Binds the stream (borrowed; null detaches). Records and returns 0.
  long Attach(PlFile* stream);

  // Writers: 0 written, -1 the stream failed or none is attached.
  long Write();
  // As Write, after m empty double-quoted columns ("\"\"," each).
  long Write2(std::int32_t m);
  long ItemNameWrite();
  long ItemNameWrite2(std::int32_t m);
  // The text unchanged, then CR LF.
  int CommentWrite(const char* text);

  long GetFormatCount();
  // The working rows; the caller may change them (ResetRotate undoes it).
  StTAFORMAT* GetFormat();

  // Borrows the array. Always 0.
  long SetOrder(StTAORDER* order, std::int32_t count);
  StTAORDER* GetOrder();
  long GetOrderCount();
  // Through the host's text-IO settings store, keyed by the table name and
  // the data set. 0 done, -1 failed (a failed load leaves the order as it
  // was). A load copies into the array given to SetOrder.
  long LoadOrder(const char* dataId);
  long SaveOrder(const char* dataId);

  // Mask of a working row: 0 the value, 1 an empty column, 2 one space.
  // -1 for an index outside the rows.
  long SetMask(std::int32_t index, std::int32_t value);
  long GetMask(std::int32_t index);

  // Moves the block of `count` rows at `start` so that it begins at `to`,
  // rotating within the block. 0 rotated, 1 refused (rows unchanged).
  long RotateFormat(std::int32_t start, std::int32_t to, std::int32_t count);
  // Copies the table's rows over the working rows.
  void ResetRotate();

  void SetSelectFlag(bool flag);
  void SetSpaceFlag(bool flag);
  void SetCommentSkip(bool flag);
  // Borrowed; null: no comment lines.
  void SetCommentMark(const char* mark);

  // Reads the next data line into the record buffer: 0 stored; 1 end of the
  // stream; 2 the line does not fit the format (it is consumed); 3 a comment
  // line while comment skipping is off; -1 no stream or a read failure.
  long Read();
  // Copies all kLineSize bytes of the last line taken.
  void GetReadLine(char* dest);
  long GetPhysicalLineNo();
  long GetLogicalLineNo();

 protected:
  // Writes one column (working-row index) into the line. 0, or -1.
  long WriteItem(std::int32_t row);
  // Stores one field into its working row. 0, or 2 when it does not fit.
  long ReadItem(std::int32_t pos, std::int32_t row, const char* start,
                std::int32_t length);

 private:
  // Bytes gathered for one line before they go to the stream.
  static constexpr std::size_t kOutSize = 8192;
  // Room a number needs at most: sign, 20 digits, point and four decimals.
  static constexpr std::size_t kNumberRoom = 32;

  long WriteItemName(std::int32_t row, std::int32_t pos);
  // Column bodies, formatted into the line being assembled.
  void _FormatItem(std::int32_t row);
  bool _FormatDelimited(long n, bool ordered);
  void _FormatItemName(std::int32_t row, std::int32_t pos);
  void _FormatWide(const StTAFORMAT& f, const unsigned char* slot, std::size_t width,
                   bool fixed, char q);
  long _GetItemNum() const;
  std::int32_t _GetItemNo(std::int32_t pos) const;
  long _WriteLine(std::int32_t emptyLeading, bool headings);
  bool _StreamFailed() const;

  long _RdNextRow(char* buf, std::size_t size);
  long _RdCmntRow(char* buf, std::size_t size);
  bool _CheckIsCmntRow(const char* line) const;
  long _InitOfs_Fixed(const char* line, std::size_t len, StREADOFFSETINFO* ofs);
  long _InitOfs_Comma(const char* line, std::size_t len, StREADOFFSETINFO* ofs);
  long _InitOfs_Tab(const char* line, std::size_t len, StREADOFFSETINFO* ofs);
  long _InitOfs_Space(const char* line, std::size_t len, StREADOFFSETINFO* ofs);
  long _SplitDelimited(const char* line, std::size_t len, StREADOFFSETINFO* ofs,
                       char separator);
  long CheckNumeric(const char* text, CY* result);

  // Line assembly: bytes collect in out_ and reach the stream in one Write
  // per line (more only for lines longer than kOutSize).
  void _Put(const char* p, std::size_t n);
  void _PutSlow(const char* p, std::size_t n);
  char* _Reserve(std::size_t n);
  void _Fill(char c, std::size_t n);
  bool _Drain();

  PlFile* stream = nullptr;
  _Delimiter delimiter = Delimiter_Fixed;
  _Quote quote = Quote_None;
  void* recordBuffer;
  const char* formatName;
  const StTAFORMAT* baseFormats;
  std::int32_t formatCount;
  StTAORDER* order = nullptr;
  std::int32_t orderCount = 0;
  unsigned char mask[kMaskSize] = {};
  bool selectFlag = true;
  bool spaceFlag = false;
  StTAFORMAT* formats = nullptr;
  const char* commentMark = nullptr;
  bool commentSkip = true;
  char readLine[kLineSize] = {};
  std::int32_t physicalLineNo = 0;
  std::int32_t logicalLineNo = 0;

  // The byte that encloses text columns (0 for none), kept with `quote`.
  char quoteChar_ = 0;
  // The working rows could not be allocated: every writer and Read fail.
  bool noRows_ = false;
  // Length of the current line read (bytes kept, at most kLineSize - 1).
  std::size_t lineLen_ = 0;
  // The current line read was longer than kLineSize - 1 bytes.
  bool lineTooLong_ = false;
  // A Write to the stream failed while the current line was assembled.
  bool outFailed_ = false;
  std::size_t outPos_ = 0;
  char out_[kOutSize];
};

#endif  // QUILL_TEXTIO_TEXTACCESSOR_H_
