/*
 * Fills one fixed-layout row of record_.buffer, either from an asset and its year figures or, for
 * a lump-sum asset, from one breakdown item, and then brings the record's column mask up to date.
 * Build zeroes the row, starts every column of wanted_ masked and writes the columns in order
 * through the Put helpers. Those helpers clip texts to their columns and turn CY amounts in
 * ten-thousandths into whole-yen text or an overflow mark. ApplyMask then sends only the columns
 * whose mask differs from mask_, the mask last given to record_. Once a code column is written,
 * its duplicate check against writtenCodes_ waits until Finish, and Log holds the entries made
 * meanwhile so that the check's answer comes out ahead of them.
 */
#include "export/assetrecord.h"

#include <bit>
#include <charconv>
#include <cstring>

#include "export/fixeddecimal.h"
#include "export/kindwords.h"
#include "export/logcatalog.h"
#include "export/logmessage.h"
#include "export/mbtext.h"
#include "export/numbertext.h"
#include "host/domaincodes.h"

namespace {

constexpr CY kHundredPercent = 1000000;  // 100.00 in ten-thousandths

constexpr std::size_t kAssetCodeBytes = 6;
constexpr std::size_t kItemNumberBytes = 2;
constexpr std::size_t kNameBytes = 32;
constexpr std::size_t kMemoPartBytes = 20;

// Methods whose residual value and limit columns the target computes itself.
bool IsNewMethod(std::int16_t m) {
  // Every method value from Method_DecliningBalance to Method_OtherDecliningBalance counts,
  // including any enum values that lie between the two.
  return m >= Method_DecliningBalance && m <= Method_OtherDecliningBalance;
}

// The columns 66 and 67 (the year's depreciation) are filled.
bool YearTotalIsEntered(const StKOTEISHISANINFO& a, const StKOTEINENINFO& y) {
  const std::int16_t m = a.method;
  const bool declining = m == Method_DecliningBalance || m == Method_OtherDecliningBalance;
  const bool old = m == Method_OldDecliningBalance || m == Method_OldStraightLine;
  // Dates are compared as eight-digit year-month-day numbers. An entered year amount decides
  // unless the method is small-amount. Without one, the method and its dates decide: straight-line
  // acquired at 20060501 fills the columns, while at 20070401 it does not.
  return (y.enteredDepreciation != 0 && m != Method_SmallAmount) ||
         ((declining || m == Method_StraightLine) && a.acquisitionDate < 20070401) ||
         (old && a.acquisitionDate >= 20070401) ||
         (m == Method_OtherDecliningBalance && a.rateRuleDate <= 20130331) ||
         (m == Method_DecliningBalance && a.rateRuleDate > 20130331);
}

// The business-use ratio (hundredths of a percent) as a percentage in
// ten-thousandths: ratio / 100 rounded to four digits, which is always exact,
// so ratio x 100.
CY BusinessUseShare(std::int16_t ratio) { return static_cast<CY>(ratio) * 100; }

// The whole-yen range of an amount column, in ten-thousandths; outside it the
// column shows the overflow mark.
constexpr CY kAmountMax = 999999999990000LL;
// In whole yen the two limits are 99999999999 and -9999999999, each 11 characters, which is the
// room PutAmount checks for.
constexpr CY kAmountMin = -99999999990000LL;

}  // namespace

ClAssetRecord::ClAssetRecord(ClDataRecord& record, ClCodeIndex& writtenCodes, ClRowLog& log)
    : record_(record), writtenCodes_(writtenCodes), log_(log) {}

// An empty text passes. Only ASCII digits and letters pass, so any double-byte character fails.
bool ClAssetRecord::IsAlnumCode(const char* text) {
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    bool alnum = (*p >= '0' && *p <= '9') || (*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z');
    if (!alnum) return false;
  }
  return true;
}

const char* ClAssetRecord::FormatAmount(const CY& value) {
  // The digits are formed before the range check so that the overflow entry can quote them.
  // Division truncates toward zero: 12345678 gives "1234". The returned text lives in amount_
  // until the next call, and a zero amount gives an empty column.
  char* end = std::to_chars(amount_, amount_ + sizeof amount_ - 1, value / 10000).ptr;
  *end = '\0';
  if (value > kAmountMax || value < kAmountMin) {
    Log(ErrAmountOverflow, {static_cast<const char*>(amount_)});
    return "************";
  }
  if (value == 0) return "";
  return amount_;
}

// out may be text itself: bytes are only ever moved toward the front.
std::size_t ClAssetRecord::RemoveNumberSeparators(const char* text, char* out) {
  std::size_t n = 0;
  for (const char* p = text; *p; ++p)
    if (*p != ',' && *p != ' ') out[n++] = *p;
  out[n] = '\0';
  return n;
}

bool ClAssetRecord::SplitQuantity(const char* text) {
  std::size_t length = FieldText(text, kHostTextSize).size();
  // The unit is at most four trailing non-digit bytes. For example, "1,200kg" gives unit "kg" and
  // number "1,200", which loses its comma and parses as 1200. A text with no digit at all becomes
  // a unit alone, with quantity 0.
  std::size_t unit = 0;
  while (unit < 4 && unit < length) {
    char c = text[length - 1 - unit];
    if (c >= '0' && c <= '9') break;
    ++unit;
  }
  // The unit starts on a character boundary: a double-byte character that
  // straddles it stays with the number part.
  if (unit > 0 && TailStart(text, length, unit) != length - unit) --unit;
  PutText(InfoColumn_Unit, text + length - unit, unit);

  std::size_t numberLength = length - unit;
  // Quantity is zeroed first, so an empty number part leaves 0 in the row.
  PutCurrency(InfoColumn_Quantity, 0);
  if (numberLength == 0) return true;
  char number[kHostTextSize + 1];
  std::memcpy(number, text, numberLength);
  number[numberLength] = '\0';
  const std::size_t k = RemoveNumberSeparators(number, number);
  double x = ParseLeadingReal(number, k);
  ClFixedDecimal q;
  // A value FromReal cannot hold is logged and reported as false. Both callers then mask the
  // quantity column.
  if (!ClFixedDecimal::FromReal(x, &q)) {
    Log(ErrQuantityOverflow, {static_cast<const char*>(number)});
    return false;
  }
  q.RoundToHundredths();
  PutCurrency(InfoColumn_Quantity, q.ToCurrency());
  // A quantity of a million or more is still written; it is only warned about.
  if (static_cast<float>(x) >= 1000000.0f) Log(WarnQuantityOverflow, {x});
  return true;
}

void ClAssetRecord::SplitQuantityAndUnit(const char* text) {
  // This sets the record's mask for the quantity column at once, shown on success and masked on
  // failure, and records the state in mask_.
  unsigned char wanted = SplitQuantity(text) ? 0 : 1;
  if (mask_[InfoColumn_Quantity] != wanted) {
    record_.SetMask(InfoColumn_Quantity, wanted);
    mask_[InfoColumn_Quantity] = wanted;
  }
}

void ClAssetRecord::PutText(_InfoColumn column, const char* text, std::size_t n) {
  // A longer text is cut to the column's size less one byte, and the slot always ends with a NUL.
  std::size_t room = static_cast<std::size_t>(G_INFO[column].size - 1);
  char* slot = Slot(column);
  if (n > room) n = room;
  std::memcpy(slot, text, n);
  slot[n] = '\0';
}

void ClAssetRecord::PutText(_InfoColumn column, const char* text) { PutText(column, text, std::strlen(text)); }

// The integer and currency putters copy the value's bytes in machine order into the slot.
void ClAssetRecord::PutInt16(_InfoColumn column, std::int16_t v) { std::memcpy(Slot(column), &v, sizeof v); }

void ClAssetRecord::PutInt32(_InfoColumn column, std::int32_t v) { std::memcpy(Slot(column), &v, sizeof v); }

void ClAssetRecord::PutCurrency(_InfoColumn column, CY v) { std::memcpy(Slot(column), &v, sizeof v); }

void ClAssetRecord::PutAmount(_InfoColumn column, CY v) {
  const std::size_t room = static_cast<std::size_t>(G_INFO[column].size - 1);
  // An amount in range (at most 11 characters) goes straight into its slot;
  // the overflow mark and its log entry take the long way.
  if (v > kAmountMax || v < kAmountMin || room < 11) {
    PutText(column, FormatAmount(v));
    return;
  }
  char* slot = Slot(column);
  if (v == 0) {
    *slot = '\0';
    return;
  }
  // The whole-yen digits are written straight into the slot, truncated toward zero: -15000 gives
  // "-1".
  FormatInt64(v / 10000, slot);
}

void ClAssetRecord::ApplyMask() {
  const unsigned char* wanted = wanted_;
  // Rows of one kind share most of their mask: eight columns are compared
  // at a time, and only a group that differs is set column by column.
  for (int i = 0; i < kMaskBytes; i += 8) {
    std::uint64_t a, b;
    std::memcpy(&a, wanted + i, 8);
    std::memcpy(&b, mask_ + i, 8);
    if (a == b) continue;
    if constexpr (std::endian::native == std::endian::little) {
      // The differing columns of the group, lowest first (the padding never
      // differs): column i + k is byte k of the words.
      for (std::uint64_t diff = a ^ b; diff != 0;) {
        // If only byte 3 differs, countr_zero lies between 24 and 31, so k is 3. Clearing that
        // byte moves the loop on to the next differing column.
        const int k = std::countr_zero(diff) / 8;
        diff &= ~(std::uint64_t{0xFF} << (8 * k));
        record_.SetMask(i + k, wanted[i + k]);
        mask_[i + k] = wanted[i + k];
      }
    } else {
      // Byte order does not follow column order here, so the group is walked column by column,
      // stopping at kInfoColumnCount.
      for (int j = i; j < i + 8 && j < kInfoColumnCount; ++j) {
        if (wanted[j] != mask_[j]) {
          record_.SetMask(j, wanted[j]);
          mask_[j] = wanted[j];
        }
      }
    }
  }
}

void ClAssetRecord::PutName(const char* name, const char* warning) {
  std::string_view text = FieldText(name, kHostTextSize);
  // The name is cut at a character boundary to 32 bytes, and the warning quotes the full text.
  PutText(InfoColumn_AssetName, text.data(), HeadLength(text.data(), text.size(), kNameBytes));
  if (text.size() > kNameBytes) Log(warning, {text});
}

void ClAssetRecord::BuildAssetCode(const StKOTEISHISANINFO& asset) {
  std::string_view code = FieldText(asset.assetCode, sizeof asset.assetCode);
  // Only the last six bytes of the code are kept, starting on a character boundary, and
  // PadWithZeros brings them to six.
  std::size_t start = TailStart(code.data(), code.size(), kAssetCodeBytes);
  char column[16];
  PadWithZeros(code.data() + start, code.size() - start, kAssetCodeBytes, column);
  PutText(InfoColumn_AssetCode, column);
  if (code.size() > kAssetCodeBytes) Log(WarnAssetCodeTooLong, {code});
  // A code that is not alphanumeric is logged and skips the duplicate check.
  if (!IsAlnumCode(column)) {
    Log(ErrAssetCodeNotAlnum, {static_cast<const char*>(column)});
    return;
  }
  Defer(column, code, {}, false);
}

bool ClAssetRecord::BuildItemCode(const StKOTEISHISANINFO& asset, const StIKKATSUINFO& item) {
  std::string_view code = FieldText(asset.assetCode, sizeof asset.assetCode);
  std::string_view itemNo = FieldText(item.itemNo, sizeof item.itemNo);
  char column[16];
  std::size_t start = TailStart(code.data(), code.size(), kAssetCodeBytes);
  std::size_t n = PadWithZeros(code.data() + start, code.size() - start, kAssetCodeBytes, column);
  start = TailStart(itemNo.data(), itemNo.size(), kItemNumberBytes);
  char number[8];
  std::size_t k = PadWithZeros(itemNo.data() + start, itemNo.size() - start, kItemNumberBytes, number);
  // Item "105" keeps its last two bytes, "05". Item "100" gives "00", so the row is refused and
  // Build returns false before any mask is sent.
  if (ParseLeadingInt(number, k) == 0) {
    // 00 is the hundredth item (or a number that is none): the target takes
    // 99 items per asset.
    Log(WarnTooManyItems, {});
    return false;
  }
  // The item number, with its NUL, is appended right after the asset part to form one code.
  std::memcpy(column + n, number, k + 1);
  PutText(InfoColumn_AssetCode, column);
  if (code.size() + itemNo.size() > kAssetCodeBytes + kItemNumberBytes)
    Log(WarnItemCodeTooLong, {code, itemNo});
  // A code that is not alphanumeric still yields a row, but it skips the duplicate check.
  if (!IsAlnumCode(column)) {
    Log(ErrItemCodeNotAlnum, {static_cast<const char*>(column)});
    return true;
  }
  Defer(column, code, itemNo, true);
  return true;
}

void ClAssetRecord::Log(const char* format, std::initializer_list<StLogArg> args) {
  // A full hold runs the check early; the order stays the same. It runs
  // before this entry is formed, because the check logs its own answer
  // through message_.
  if (pending_.active && held_ == kHeldEntries) Finish();
  const std::size_t n = FormatLogMessage(message_, sizeof message_, format, args);
  if (pending_.active) {
    // Held copies are cut to kEntryBytes at a character boundary, while direct entries go out at
    // their full length.
    const std::size_t cut = HeadLength(message_, n, kEntryBytes);
    std::memcpy(heldText_[held_], message_, cut);
    heldLength_[held_++] = static_cast<std::uint16_t>(cut);
    return;
  }
  log_.LogEntry(message_, n);
}

void ClAssetRecord::Defer(const char* column, std::string_view code, std::string_view itemNo,
                          bool item) {
  // pending_.code and pending_.itemNo view the caller's asset and item fields, so those must stay
  // alive until Finish runs. The column text, by contrast, is copied with its NUL.
  pending_.active = true;
  pending_.item = item;
  pending_.length = std::strlen(column);
  std::memcpy(pending_.column, column, pending_.length + 1);
  pending_.code = code;
  pending_.itemNo = itemNo;
  writtenCodes_.Prefetch(pending_.column, pending_.length);
}

void ClAssetRecord::Finish() {
  if (!pending_.active) return;
  // Clearing active first sends the check's own entry straight to the log rather than into the
  // hold, so it appears ahead of the held entries flushed below.
  pending_.active = false;
  const char* column = pending_.column;
  switch (writtenCodes_.Check(column, pending_.length)) {
    case ClCodeIndex::kDuplicate:
      if (pending_.item) {
        Log(ErrItemCodeDuplicate, {pending_.code, pending_.itemNo, column});
      } else {
        Log(ErrAssetCodeDuplicate, {pending_.code});
      }
      break;
    case ClCodeIndex::kPrefix:
      // Only a code longer than 6 bytes (a breakdown code) can meet a prefix.
      Log(ErrItemCodeCollidesAsset, {column, pending_.code});
      break;
    default:
      break;
  }
  // Held entries go out in the order they were logged, and the hold is emptied.
  for (int i = 0; i < held_; ++i) log_.LogEntry(heldText_[i], heldLength_[i]);
  held_ = 0;
}

void ClAssetRecord::PutYearTotal(const StKOTEINENINFO& year) {
  // Summed exactly: three 64-bit amounts cannot leave 128 bits, so the
  // column shows the true total or the overflow mark, never a wrapped value.
  __int128 total = static_cast<__int128>(year.computedDepreciation) + year.specialDepreciation +
                   year.additionalDepreciation;
  __int128 whole = total / 10000;  // truncated toward zero: -0.5 gives 0
  char text[48];
  FormatInt128(whole, text);
  // The whole-yen bounds match the amount columns, and the overflow entry quotes the digits formed
  // above.
  if (whole > 99999999999LL || whole < -9999999999LL) {
    Log(ErrAmountOverflow, {static_cast<const char*>(text)});
    PutText(InfoColumn_YearDepreciation, "***********");
    return;
  }
  PutText(InfoColumn_YearDepreciation, text);
}

void ClAssetRecord::OrdinaryColumns(const StKOTEISHISANINFO& a, const StKOTEINENINFO& y) {
  // The groups run in column order, so the row's log entries do too.
  IdentityColumns(a);
  LifeAndRateColumns(a);
  CostColumns(a);
  ResidualAndLimitColumns(a);
  BookValueColumns(a);
  YearColumns(a, y);
  DisposalColumns(a);
  ClosingColumns(a);
  DeclarationColumns(a);
  MemoColumns(a);
}

void ClAssetRecord::IdentityColumns(const StKOTEISHISANINFO& a) {
  const std::int16_t m = a.method;
  const std::int32_t k = a.kindNo;
  char text[16];
  FormatTwoDigits(k, text);
  PutText(InfoColumn_KindCode, text);
  // The warning fires when k/100 is nonzero, that is, for 100 or more, or -100 or less.
  if (k / 100 != 0) Log(WarnKindCodeTooLong, {k});

  PutText(InfoColumn_Method, MethodText(k, m));
  if (m != Method_SmallAmount)
    PutText(InfoColumn_CapitalExpenditure, a.capitalExpenditureOf[0] != '\0' ? "台帳＋申告書" : "");
  PutName(a.assetName, WarnAssetNameTooLong);
  PutInt32(InfoColumn_AcquisitionDate, a.acquisitionDate);
  // A quantity that cannot be parsed leaves its column hidden.
  if (!SplitQuantity(a.quantityText)) Hide(InfoColumn_Quantity);
}

void ClAssetRecord::LifeAndRateColumns(const StKOTEISHISANINFO& a) {
  const std::int16_t m = a.method;
  if (a.usefulLife != 0) {
    PutInt16(InfoColumn_UsefulLife, a.usefulLife);
  }
  // The rate is a single-precision figure; the four-digit rounding of
  // FromReal removes its representation error (58 gives 0.058).
  const float rate = static_cast<float>(a.depreciationRate * 0.001);
  if (rate != 0 && m != Method_EqualInstalments && m != Method_SmallAmount) {
    ClFixedDecimal r;
    if (ClFixedDecimal::FromReal(rate, &r)) {
      PutCurrency(InfoColumn_DepreciationRate, r.ToCurrency());
    }
  }
  if (m == Method_DecliningBalance && a.rateRuleDate >= 20120401 && a.rateRuleDate <= 20130331) {
    PutText(InfoColumn_TransitionalMeasure, "250%定率法");
  }
  if (m == Method_EqualInstalments) {
    char text[16];
    // The life is widened to 32 bits before multiplying: a life of 3 gives "36" months.
    char* end = std::to_chars(text, text + sizeof text, static_cast<std::int32_t>(a.usefulLife) * 12).ptr;
    PutText(InfoColumn_DepreciationMonths, text, static_cast<std::size_t>(end - text));
  }
}

void ClAssetRecord::CostColumns(const StKOTEISHISANINFO& a) {
  PutAmount(InfoColumn_AcquisitionCost, a.acquisitionCost);
  if (a.method != Method_SmallAmount) {
    PutAmount(InfoColumn_CompressionAmount, a.compressionAmount);
  }
}

void ClAssetRecord::ResidualAndLimitColumns(const StKOTEISHISANINFO& a) {
  const bool newMethod = IsNewMethod(a.method);
  const bool lumpSumKind = a.kindNo == Kind_LumpSumAsset;
  // New methods leave the residual and limit columns empty.
  if (a.residualRate != 0 && !newMethod) {
    PutInt32(InfoColumn_ResidualRate, a.residualRate);
  }
  if (!newMethod) {
    PutAmount(InfoColumn_ResidualValue, a.residualValue);
  }
  if (a.limitIsAmount == 0 && a.limitValue != 0 && !newMethod) {
    // The limit value is divided by 10000 and truncated: 950000 gives 95.
    PutInt32(InfoColumn_LimitRate, static_cast<std::int32_t>(a.limitValue / 10000));
  }
  if ((lumpSumKind || (a.limitIsAmount == 1 && a.limitValue != 0)) && !newMethod) {
    PutText(InfoColumn_LimitAmountEntered, "*");
    // For the lump-sum kind, the limit amount column takes the residual value instead of
    // limitValue.
    PutAmount(InfoColumn_LimitAmount, lumpSumKind ? a.residualValue : a.limitValue);
  }
  if (a.monthsInput == 1) {
    PutText(InfoColumn_MonthsEntered, "*");
    // Without a period length there is no months figure to give.
    if (a.monthsPeriod != 0) {
      // Integer division applies: period 3 with factor 2 gives 8, and period 5 gives 2 per factor.
      PutInt16(InfoColumn_Months, static_cast<std::int16_t>((12 / a.monthsPeriod) * a.monthsFactor));
    }
  }
}

void ClAssetRecord::BookValueColumns(const StKOTEISHISANINFO& a) {
  const std::int16_t m = a.method;
  if (m != Method_SmallAmount) {
    PutAmount(InfoColumn_OpeningBookValue, a.openingBookValue);
  }
  // Only the two declining-balance methods get the revised-cost columns.
  if (m == Method_DecliningBalance || m == Method_OtherDecliningBalance) {
    PutText(InfoColumn_RevisedCostEntered, "*");
    PutAmount(InfoColumn_RevisedCost, a.revisedCost);
  }
  if (m != Method_SmallAmount) {
    PutAmount(InfoColumn_DepreciationBase, a.depreciationBase);
  }
}

void ClAssetRecord::YearColumns(const StKOTEISHISANINFO& a, const StKOTEINENINFO& y) {
  const bool smallAmount = a.method == Method_SmallAmount;
  if (y.computedDepreciation != 0 && !smallAmount) {
    PutText(InfoColumn_ComputedDepreciationEntered, "*");
    PutAmount(InfoColumn_ComputedDepreciation, y.computedDepreciation);
  }
  if (y.additionalDepreciation != 0) {
    PutText(InfoColumn_AdditionalDepreciationEntered, "*");
    PutAmount(InfoColumn_AdditionalDepreciation, y.additionalDepreciation);
  }
  if (y.specialDepreciation != 0) {
    PutText(InfoColumn_SpecialDepreciationKind, "特別");
    PutText(InfoColumn_SpecialDepreciationEntered, "*");
    PutAmount(InfoColumn_SpecialDepreciation, y.specialDepreciation);
    PutText(InfoColumn_SpecialAccounting, "償却");
  }
  if (YearTotalIsEntered(a, y)) {
    PutText(InfoColumn_YearDepreciationEntered, "*");
    PutYearTotal(y);
  }
  if (!smallAmount) {
    PutInt32(InfoColumn_DepreciationExecutionRate, 100);
  }
  // A ratio of 8000 (80.00%) gives 800000 over kHundredPercent, 1000000.
  PutCurrency(InfoColumn_BusinessUseNumerator, BusinessUseShare(a.businessUseRatio));
  PutCurrency(InfoColumn_BusinessUseDenominator, kHundredPercent);
}

void ClAssetRecord::DisposalColumns(const StKOTEISHISANINFO& a) {
  const bool smallAmount = a.method == Method_SmallAmount;
  const bool sold = a.disposalKind == Disposal_Sold;
  // A sold or removed small-amount asset gets only its disposal date.
  if (sold || a.disposalKind == Disposal_Removed) {
    PutInt32(InfoColumn_DisposalDate, a.disposalDate);
    if (!smallAmount) {
      PutText(InfoColumn_DisposalCalculation, "除却日まで償却");
      PutText(InfoColumn_DisposalKind, sold ? "売却" : "除却");
    }
  }
  if (sold && !smallAmount) {
    PutAmount(InfoColumn_DisposalPrice, a.disposalPrice);
  }
}

void ClAssetRecord::ClosingColumns(const StKOTEISHISANINFO& a) {
  PutAmount(InfoColumn_ClosingBookValue, a.closingBookValue);
  if (a.method != Method_SmallAmount) {
    PutAmount(InfoColumn_AccumulatedDepreciation, a.accumulatedDepreciation);
  }
  // sgaRatio is a whole percent: 30 gives 300000 and the manufacturing share 700000, so the two
  // shares add up to kHundredPercent.
  PutCurrency(InfoColumn_SgaNumerator, static_cast<CY>(a.sgaRatio) * 10000);
  PutCurrency(InfoColumn_SgaDenominator, kHundredPercent);
  PutAmount(InfoColumn_SgaAmount, a.sgaAmount);
  PutCurrency(InfoColumn_ManufacturingNumerator, static_cast<CY>(100 - a.sgaRatio) * 10000);
  PutCurrency(InfoColumn_ManufacturingDenominator, kHundredPercent);
  PutAmount(InfoColumn_ManufacturingAmount, a.manufacturingAmount);
}

void ClAssetRecord::DeclarationColumns(const StKOTEISHISANINFO& a) {
  // A kind outside the known range leaves the declared-kind column empty.
  if (a.kindNo >= Kind_First && a.kindNo <= Kind_Last) {
    PutText(InfoColumn_DeclaredKind, DeclaredKindText(a.kindNo));
  }
  if (a.disposalKind == Disposal_Sold) {
    PutText(InfoColumn_DecreaseReason, "売却");
  }
}

void ClAssetRecord::MemoColumns(const StKOTEISHISANINFO& a) {
  // Two columns of at most 20 bytes, each cut at a character boundary.
  std::string_view memo = FieldText(a.memo, sizeof a.memo);
  std::size_t first = HeadLength(memo.data(), memo.size(), kMemoPartBytes);
  PutText(InfoColumn_MemoUpper, memo.data(), first);
  // The second part starts where the first cut ended, so a double-byte character crossing byte 20
  // moves to the lower column. Bytes beyond both parts are dropped and warned about.
  std::size_t second = HeadLength(memo.data() + first, memo.size() - first, kMemoPartBytes);
  PutText(InfoColumn_MemoLower, memo.data() + first, second);
  if (memo.size() > 2 * kMemoPartBytes) Log(WarnMemoTooLong, {memo});
}

void ClAssetRecord::ItemColumns(const StKOTEISHISANINFO& asset, const StIKKATSUINFO& item) {
  // Item rows fill only these columns, and the rest stay masked from Build's wanted_.
  PutText(InfoColumn_Method, "一括決算");
  PutName(item.itemName, WarnItemNameTooLong);
  PutInt32(InfoColumn_AcquisitionDate, item.itemAcquisitionDate);
  // The item quantity is in hundredths: 1250 gives 12.5.
  const double q = item.itemQuantity * 0.01;
  ClFixedDecimal quantity;
  ClFixedDecimal::FromReal(q, &quantity);  // |q| < 2.2e7: always fits
  PutCurrency(InfoColumn_Quantity, quantity.ToCurrency());
  if (static_cast<float>(q) >= 1000000.0f) Log(WarnQuantityOverflow, {q});
  PutAmount(InfoColumn_AcquisitionCost, item.itemAcquisitionCost);
  PutCurrency(InfoColumn_BusinessUseNumerator, BusinessUseShare(asset.businessUseRatio));
  PutCurrency(InfoColumn_BusinessUseDenominator, kHundredPercent);
  PutCurrency(InfoColumn_SgaNumerator, static_cast<CY>(asset.sgaRatio) * 10000);
  PutCurrency(InfoColumn_SgaDenominator, kHundredPercent);
  PutCurrency(InfoColumn_ManufacturingNumerator, static_cast<CY>(100 - asset.sgaRatio) * 10000);
  PutCurrency(InfoColumn_ManufacturingDenominator, kHundredPercent);
}

bool ClAssetRecord::Build(const StKOTEISHISANINFO& asset, const StKOTEINENINFO& year,
                          const StIKKATSUINFO& item) {
  std::memset(record_.buffer, 0, sizeof record_.buffer);
  // Every column starts masked; the Put* helpers show the ones they fill.
  std::memset(wanted_, 1, kInfoColumnCount);
  if (asset.method == Method_LumpSum) {
    // On failure, Build returns before ApplyMask, so the record's mask stays as the previous row
    // left it.
    if (!BuildItemCode(asset, item)) return false;
    ItemColumns(asset, item);
  } else {
    BuildAssetCode(asset);
    OrdinaryColumns(asset, year);
  }
  // The mask goes out after every column is written, even while the code's duplicate check is
  // still pending.
  ApplyMask();
  return true;
}
