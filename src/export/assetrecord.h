// ClAssetRecord: builds the data row of one asset, or of one breakdown item of
// a lump-sum asset, in the data record's buffer and mask.
//
// It decides every column of the row (its code, the column rules of ordinary
// assets and of breakdown items, amounts, quantity and unit, names and memo)
// and raises the log entries those decisions call for, in column order,
// through a ClRowLog. It knows nothing of files: the export writer owns the
// record, the written-codes index and the log, hands them over at
// construction, writes the line once Build has filled it, then calls Finish.
//
// Finish runs the duplicate-code check of the row. It waits until the line is
// written because the check is bound by cache misses in the written-codes
// index: Build asks for the index lines of the code as soon as the code is
// known, and formatting the row gives them time to arrive. The entries a row
// raises meanwhile are held back, so the log reads exactly as if the code had
// been checked first. Measured with bench/export/writer_bench over 1,000,000
// distinct codes, the two ways in alternating runs: 0.79-1.04 us per row this
// way against 1.01-1.13 us with the check run at once; at 100,000 codes, where
// the index still mostly fits in the caches, there is no clear difference.
//
// A column is shown in the line exactly when one of the Put* helpers filled
// it for the current row; every other column is masked and written empty. A
// row allocates nothing (only a new code grows the code index).
#ifndef QUILL_EXPORT_ASSETRECORD_H_
#define QUILL_EXPORT_ASSETRECORD_H_

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "export/codeindex.h"
#include "export/formats.h"
#include "export/formatters.h"
#include "export/logmessage.h"
#include "host/records.h"

// Where the entries a row raises go: the export writer's validation log.
class ClRowLog {
 public:
  // Writes one entry of n bytes (cut to the log's line length there).
  virtual void LogEntry(const char* text, std::size_t n) = 0;

 protected:
  ~ClRowLog() = default;
};

class ClAssetRecord {
 public:
  // All three are borrowed and must outlive the builder.
  ClAssetRecord(ClDataRecord& record, ClCodeIndex& writtenCodes, ClRowLog& log);
  ClAssetRecord(const ClAssetRecord&) = delete;
  ClAssetRecord& operator=(const ClAssetRecord&) = delete;

  // Fills the record for the asset, or for its breakdown item `item` when
  // asset.method is 4, checks the row's code against the codes written before
  // and records it. False when the row is left out (a breakdown item past the
  // 99th of its asset); the record then holds nothing to write.
  bool Build(const StKOTEISHISANINFO& asset, const StKOTEINENINFO& year, const StIKKATSUINFO& item);
  // Checks the code of the row Build filled against the codes written
  // before, records it, and logs the answer followed by the entries the row
  // raised. Call it once the row's line is written; harmless when no check
  // is pending.
  void Finish();

  // The text of an amount column for a currency value: whole yen truncated
  // toward zero, "" for 0, "************" (and an ErrAmountOverflow entry)
  // outside -9,999,999,999 to 99,999,999,999. Valid until the next call.
  const char* FormatAmount(const CY& value);
  // Fills the quantity and unit columns of the record from a quantity text;
  // the quantity column stays masked when its number is too large to convert.
  void SplitQuantityAndUnit(const char* text);
  // Copies text without its "," and " " bytes into out (room for the text and
  // a NUL; out may be text itself); returns the length.
  static std::size_t RemoveNumberSeparators(const char* text, char* out);
  // Every byte an ASCII letter or digit (an empty text is true).
  static bool IsAlnumCode(const char* text);

 private:
  // Tests raise more entries through it than any row does.
  friend class ClAssetRecordPeer;

  // The record's mask, padded with zeros to whole eight-byte groups.
  static constexpr int kMaskBytes = (kInfoColumnCount + 7) / 8 * 8;

  char* Slot(_InfoColumn column) {
    wanted_[column] = 0;
    return record_.buffer + G_INFO[column].offset;
  }
  void Hide(_InfoColumn column) { wanted_[column] = 1; }
  void PutText(_InfoColumn column, const char* text, std::size_t n);
  void PutText(_InfoColumn column, const char* text);
  void PutInt16(_InfoColumn column, std::int16_t v);
  void PutInt32(_InfoColumn column, std::int32_t v);
  void PutCurrency(_InfoColumn column, CY v);
  void PutAmount(_InfoColumn column, CY v);
  void PutName(const char* name, const char* warning);
  void PutYearTotal(const StKOTEINENINFO& year);
  // Fills the quantity and unit slots; false when the quantity is too large
  // to convert (the quantity column must then stay empty).
  bool SplitQuantity(const char* text);

  void BuildAssetCode(const StKOTEISHISANINFO& asset);
  bool BuildItemCode(const StKOTEISHISANINFO& asset, const StIKKATSUINFO& item);
  // Leaves the duplicate check of the row's code column for Finish and asks
  // for the index lines it will need.
  void Defer(const char* column, std::string_view code, std::string_view itemNo, bool item);
  // Forms a catalogue message and logs it, or holds it back while the row's
  // code check is pending.
  void Log(const char* format, std::initializer_list<StLogArg> args);
  void OrdinaryColumns(const StKOTEISHISANINFO& asset, const StKOTEINENINFO& year);
  // The groups of an ordinary asset's columns, in column order.
  // Kind code, method words, capital expenditure, name, acquisition date, quantity (3-15).
  void IdentityColumns(const StKOTEISHISANINFO& asset);
  // Useful life, depreciation rate, transitional measure, months of amortisation (16-22).
  void LifeAndRateColumns(const StKOTEISHISANINFO& asset);
  // Acquisition cost and compressed-entry amount (23-25).
  void CostColumns(const StKOTEISHISANINFO& asset);
  // Residual rate and value, depreciable limit, entered months (29-40).
  void ResidualAndLimitColumns(const StKOTEISHISANINFO& asset);
  // Opening book value, revised cost, depreciation base (42-51).
  void BookValueColumns(const StKOTEISHISANINFO& asset);
  // The year's depreciation figures, execution rate and business-use share (52-71).
  void YearColumns(const StKOTEISHISANINFO& asset, const StKOTEINENINFO& year);
  // Disposal date, calculation, kind and price (72-75).
  void DisposalColumns(const StKOTEISHISANINFO& asset);
  // Closing book value, accumulated depreciation, expense apportionment (81-89).
  void ClosingColumns(const StKOTEISHISANINFO& asset);
  // Declared asset kind and decrease reason (93, 116).
  void DeclarationColumns(const StKOTEISHISANINFO& asset);
  // The memo, split over the last two columns (150-151).
  void MemoColumns(const StKOTEISHISANINFO& asset);
  void ItemColumns(const StKOTEISHISANINFO& asset, const StIKKATSUINFO& item);
  // Sets the record's mask to wanted_, touching only the columns that changed.
  void ApplyMask();

  ClDataRecord& record_;
  ClCodeIndex& writtenCodes_;
  ClRowLog& log_;

  // The mask the current row asks for, and the mask last set on the record.
  unsigned char wanted_[kMaskBytes] = {};
  unsigned char mask_[kMaskBytes] = {};
  // The whole yen of any currency value: a sign, 15 digits and the NUL (the
  // overflow entry logs it in full).
  char amount_[24] = {};
  // A log message formed in full before it is cut: room for three host texts
  // of 255 bytes and the longest template.
  char message_[2048] = {};

  // The row's code check, left for Finish, and the entries held back until
  // it has run (each already cut to the log's line length).
  struct PendingCode {
    bool active = false;
    bool item = false;
    char column[16] = {};
    std::size_t length = 0;
    std::string_view code, itemNo;
  };
  static constexpr int kHeldEntries = 32;
  static constexpr std::size_t kEntryBytes = 152;
  PendingCode pending_;
  int held_ = 0;
  std::uint16_t heldLength_[kHeldEntries] = {};
  char heldText_[kHeldEntries][kEntryBytes] = {};
};

#endif  // QUILL_EXPORT_ASSETRECORD_H_
