// The data row of one asset or breakdown item: its code, its columns and the
// log entries they raise, in column order.
#include <bit>
#include <charconv>
#include <cstring>

#include "export/exportwriter.h"
#include "export/fixeddecimal.h"
#include "export/kindwords.h"
#include "export/logcatalog.h"
#include "export/mbtext.h"
#include "export/numbertext.h"

namespace {

constexpr std::int16_t kLumpSum = 4;
constexpr std::int16_t kSmallSum = 7;
constexpr CY kHundredPercent = 1000000;  // 100.00 in ten-thousandths

constexpr std::size_t kAssetCodeBytes = 6;
constexpr std::size_t kItemNumberBytes = 2;
constexpr std::size_t kNameBytes = 32;
constexpr std::size_t kMemoPartBytes = 20;

// Methods whose residual value and limit columns the target computes itself.
bool IsNewMethod(std::int16_t m) { return m >= 5 && m <= 8; }

// The columns 66 and 67 (the year's depreciation) are filled.
bool YearTotalIsEntered(const StKOTEISHISANINFO& a, const StKOTEINENINFO& y) {
  const std::int16_t m = a.method;
  return (y.enteredDepreciation != 0 && m != kSmallSum) ||
         ((m == 5 || m == 6 || m == 8) && a.acquisitionDate < 20070401) ||
         ((m == 1 || m == 2) && a.acquisitionDate >= 20070401) ||
         (m == 8 && a.rateRuleDate <= 20130331) || (m == 5 && a.rateRuleDate > 20130331);
}

// The business-use ratio (hundredths of a percent) as a percentage in
// ten-thousandths: ratio / 100 rounded to four digits, which is always exact,
// so ratio x 100.
CY BusinessUseShare(std::int16_t ratio) { return static_cast<CY>(ratio) * 100; }

}  // namespace

void ClExportWriter::PutText(int column, const char* text, std::size_t n) {
  const StTAFORMAT& f = G_INFO[column - 1];
  std::size_t room = static_cast<std::size_t>(f.size - 1);
  char* slot = dataRecord.buffer + f.offset;
  if (n > room) n = room;
  std::memcpy(slot, text, n);
  slot[n] = '\0';
}

void ClExportWriter::PutText(int column, const char* text) { PutText(column, text, std::strlen(text)); }

void ClExportWriter::PutInt16(int column, std::int16_t v) { std::memcpy(Slot(column), &v, sizeof v); }

void ClExportWriter::PutInt32(int column, std::int32_t v) { std::memcpy(Slot(column), &v, sizeof v); }

void ClExportWriter::PutCurrency(int column, CY v) { std::memcpy(Slot(column), &v, sizeof v); }

void ClExportWriter::PutAmount(int column, CY v) {
  const StTAFORMAT& f = G_INFO[column - 1];
  const std::size_t room = static_cast<std::size_t>(f.size - 1);
  // An amount in range (at most 11 characters) goes straight into its slot;
  // the overflow mark and its log entry take the long way.
  if (v > kAmountMax || v < kAmountMin || room < 11) {
    PutText(column, FormatAmount(v));
    return;
  }
  char* slot = dataRecord.buffer + f.offset;
  if (v == 0) {
    *slot = '\0';
    return;
  }
  FormatInt64(v / 10000, slot);
}

void ClExportWriter::ApplyMask(const unsigned char* wanted) {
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
        const int k = std::countr_zero(diff) / 8;
        diff &= ~(std::uint64_t{0xFF} << (8 * k));
        dataRecord.SetMask(i + k, wanted[i + k]);
        mask_[i + k] = wanted[i + k];
      }
    } else {
      for (int j = i; j < i + 8 && j < kInfoColumnCount; ++j) {
        if (wanted[j] != mask_[j]) {
          dataRecord.SetMask(j, wanted[j]);
          mask_[j] = wanted[j];
        }
      }
    }
  }
}

void ClExportWriter::PutName(const char* name, const char* warning) {
  std::string_view text = FieldText(name, kHostTextSize);
  PutText(10, text.data(), HeadLength(text.data(), text.size(), kNameBytes));
  if (text.size() > kNameBytes) Log(warning, {text});
}

void ClExportWriter::BuildAssetCode(const StKOTEISHISANINFO& asset) {
  std::string_view code = FieldText(asset.assetCode, sizeof asset.assetCode);
  std::size_t start = TailStart(code.data(), code.size(), kAssetCodeBytes);
  char column[16];
  PadWithZeros(code.data() + start, code.size() - start, kAssetCodeBytes, column);
  PutText(1, column);
  if (code.size() > kAssetCodeBytes) Log(WarnAssetCodeTooLong, {code});
  if (!IsAlnumCode(column)) {
    Log(ErrAssetCodeNotAlnum, {static_cast<const char*>(column)});
    return;
  }
  Defer(column, code, {}, false);
}

bool ClExportWriter::BuildItemCode(const StKOTEISHISANINFO& asset, const StIKKATSUINFO& item) {
  std::string_view code = FieldText(asset.assetCode, sizeof asset.assetCode);
  std::string_view itemNo = FieldText(item.itemNo, sizeof item.itemNo);
  char column[16];
  std::size_t start = TailStart(code.data(), code.size(), kAssetCodeBytes);
  std::size_t n = PadWithZeros(code.data() + start, code.size() - start, kAssetCodeBytes, column);
  start = TailStart(itemNo.data(), itemNo.size(), kItemNumberBytes);
  char number[8];
  std::size_t k = PadWithZeros(itemNo.data() + start, itemNo.size() - start, kItemNumberBytes, number);
  if (ParseLeadingInt(number, k) == 0) {
    // 00 is the hundredth item (or a number that is none): the target takes
    // 99 items per asset.
    Log(WarnTooManyItems, {});
    return false;
  }
  std::memcpy(column + n, number, k + 1);
  PutText(1, column);
  if (code.size() + itemNo.size() > kAssetCodeBytes + kItemNumberBytes)
    Log(WarnItemCodeTooLong, {code, itemNo});
  if (!IsAlnumCode(column)) {
    Log(ErrItemCodeNotAlnum, {static_cast<const char*>(column)});
    return true;
  }
  Defer(column, code, itemNo, true);
  return true;
}

void ClExportWriter::Defer(const char* column, std::string_view code, std::string_view itemNo,
                           bool item) {
  pending_.active = true;
  pending_.item = item;
  pending_.length = std::strlen(column);
  std::memcpy(pending_.column, column, pending_.length + 1);
  pending_.code = code;
  pending_.itemNo = itemNo;
  writtenCodes.Prefetch(pending_.column, pending_.length);
}

void ClExportWriter::ResolvePendingCode() {
  if (!pending_.active) return;
  pending_.active = false;
  const char* column = pending_.column;
  switch (writtenCodes.Check(column, pending_.length)) {
    case 1:
      if (pending_.item) {
        Log(ErrItemCodeDuplicate, {pending_.code, pending_.itemNo, column});
      } else {
        Log(ErrAssetCodeDuplicate, {pending_.code});
      }
      break;
    case 2:
      // Only a code longer than 6 bytes (a breakdown code) can meet a prefix.
      Log(ErrItemCodeCollidesAsset, {column, pending_.code});
      break;
    default:
      break;
  }
  for (int i = 0; i < queued_; ++i) WriteHeaderLine(OutFile_Log, queue_[i], queueLength_[i]);
  queued_ = 0;
}

void ClExportWriter::PutYearTotal(const StKOTEINENINFO& year) {
  // Summed exactly: three 64-bit amounts cannot leave 128 bits, so the
  // column shows the true total or the overflow mark, never a wrapped value.
  __int128 total = static_cast<__int128>(year.computedDepreciation) + year.specialDepreciation +
                   year.additionalDepreciation;
  __int128 whole = total / 10000;  // truncated toward zero: -0.5 gives 0
  char text[48];
  FormatInt128(whole, text);
  if (whole > 99999999999LL || whole < -9999999999LL) {
    Log(ErrAmountOverflow, {static_cast<const char*>(text)});
    PutText(67, "***********");
    return;
  }
  PutText(67, text);
}

void ClExportWriter::WriteOrdinaryColumns(const StKOTEISHISANINFO& a, const StKOTEINENINFO& y,
                                          unsigned char* mask) {
  const std::int16_t m = a.method;
  const std::int32_t k = a.kindNo;
  auto show = [&](int column) { mask[column - 1] = 0; };

  char text[16];
  FormatTwoDigits(k, text);
  show(3);
  PutText(3, text);
  if (k / 100 != 0) Log(WarnKindCodeTooLong, {k});

  show(5);
  PutText(5, MethodText(k, m));
  if (m != kSmallSum) {
    show(6);
    if (a.capitalExpenditureOf[0] != '\0') PutText(6, "台帳＋申告書");
  }
  show(10);
  PutName(a.assetName, WarnAssetNameTooLong);
  show(13);
  PutInt32(13, a.acquisitionDate);
  show(14);
  show(15);
  if (!SplitQuantity(a.quantityText)) mask[13] = 1;
  if (a.usefulLife != 0) {
    show(16);
    PutInt16(16, a.usefulLife);
  }
  // The rate is a single-precision figure; the four-digit rounding of
  // FromReal removes its representation error (58 gives 0.058).
  const float rate = static_cast<float>(a.depreciationRate * 0.001);
  if (rate != 0 && m != 3 && m != kSmallSum) {
    ClFixedDecimal r;
    if (ClFixedDecimal::FromReal(rate, &r)) {
      show(20);
      PutCurrency(20, r.ToCurrency());
    }
  }
  if (m == 5 && a.rateRuleDate >= 20120401 && a.rateRuleDate <= 20130331) {
    show(21);
    PutText(21, "250%定率法");
  }
  if (m == 3) {
    show(22);
    char* end = std::to_chars(text, text + sizeof text, static_cast<std::int32_t>(a.usefulLife) * 12).ptr;
    PutText(22, text, static_cast<std::size_t>(end - text));
  }
  show(23);
  PutAmount(23, a.acquisitionCost);
  if (m != kSmallSum) {
    show(25);
    PutAmount(25, a.compressionAmount);
  }
  if (a.residualRate != 0 && !IsNewMethod(m)) {
    show(29);
    PutInt32(29, a.residualRate);
  }
  if (!IsNewMethod(m)) {
    show(31);
    PutAmount(31, a.residualValue);
  }
  if (a.limitIsAmount == 0 && a.limitValue != 0 && !IsNewMethod(m)) {
    show(34);
    PutInt32(34, static_cast<std::int32_t>(a.limitValue / 10000));
  }
  if ((k == 10 || (a.limitIsAmount == 1 && a.limitValue != 0)) && !IsNewMethod(m)) {
    show(35);
    PutText(35, "*");
    show(36);
    PutAmount(36, k == 10 ? a.residualValue : a.limitValue);
  }
  if (a.monthsInput == 1) {
    show(39);
    PutText(39, "*");
    // Without a period length there is no months figure to give.
    if (a.monthsPeriod != 0) {
      show(40);
      PutInt16(40, static_cast<std::int16_t>((12 / a.monthsPeriod) * a.monthsFactor));
    }
  }
  if (m != kSmallSum) {
    show(42);
    PutAmount(42, a.openingBookValue);
  }
  if (m == 5 || m == 8) {
    show(47);
    PutText(47, "*");
    show(48);
    PutAmount(48, a.revisedCost);
  }
  if (m != kSmallSum) {
    show(51);
    PutAmount(51, a.depreciationBase);
  }
  if (y.computedDepreciation != 0 && m != kSmallSum) {
    show(52);
    PutText(52, "*");
    show(53);
    PutAmount(53, y.computedDepreciation);
  }
  if (y.additionalDepreciation != 0) {
    show(56);
    PutText(56, "*");
    show(57);
    PutAmount(57, y.additionalDepreciation);
  }
  if (y.specialDepreciation != 0) {
    show(58);
    PutText(58, "特別");
    show(62);
    PutText(62, "*");
    show(63);
    PutAmount(63, y.specialDepreciation);
    show(64);
    PutText(64, "償却");
  }
  if (YearTotalIsEntered(a, y)) {
    show(66);
    PutText(66, "*");
    show(67);
    PutYearTotal(y);
  }
  if (m != kSmallSum) {
    show(69);
    PutInt32(69, 100);
  }
  show(70);
  PutCurrency(70, BusinessUseShare(a.businessUseRatio));
  show(71);
  PutCurrency(71, kHundredPercent);
  const bool disposed = a.disposalKind == 4 || a.disposalKind == 5;
  if (disposed) {
    show(72);
    PutInt32(72, a.disposalDate);
    if (m != kSmallSum) {
      show(73);
      PutText(73, "除却日まで償却");
      show(74);
      PutText(74, a.disposalKind == 4 ? "売却" : "除却");
    }
  }
  if (a.disposalKind == 4 && m != kSmallSum) {
    show(75);
    PutAmount(75, a.disposalPrice);
  }
  show(81);
  PutAmount(81, a.closingBookValue);
  if (m != kSmallSum) {
    show(83);
    PutAmount(83, a.accumulatedDepreciation);
  }
  show(84);
  PutCurrency(84, static_cast<CY>(a.sgaRatio) * 10000);
  show(85);
  PutCurrency(85, kHundredPercent);
  show(86);
  PutAmount(86, a.sgaAmount);
  show(87);
  PutCurrency(87, static_cast<CY>(100 - a.sgaRatio) * 10000);
  show(88);
  PutCurrency(88, kHundredPercent);
  show(89);
  PutAmount(89, a.manufacturingAmount);
  if (k >= 1 && k <= 11) {
    show(93);
    PutText(93, DeclaredKindText(k));
  }
  if (a.disposalKind == 4) {
    show(116);
    PutText(116, "売却");
  }

  // Memo: two columns of at most 20 bytes, each cut at a character boundary.
  std::string_view memo = FieldText(a.memo, sizeof a.memo);
  std::size_t first = HeadLength(memo.data(), memo.size(), kMemoPartBytes);
  show(150);
  PutText(150, memo.data(), first);
  show(151);
  std::size_t second = HeadLength(memo.data() + first, memo.size() - first, kMemoPartBytes);
  PutText(151, memo.data() + first, second);
  if (memo.size() > 2 * kMemoPartBytes) Log(WarnMemoTooLong, {memo});
}

void ClExportWriter::WriteItemColumns(const StKOTEISHISANINFO& asset, const StIKKATSUINFO& item,
                                      unsigned char* mask) {
  auto show = [&](int column) { mask[column - 1] = 0; };
  show(5);
  PutText(5, "一括決算");
  show(10);
  PutName(item.itemName, WarnItemNameTooLong);
  show(13);
  PutInt32(13, item.itemAcquisitionDate);
  show(14);
  const double q = item.itemQuantity * 0.01;
  ClFixedDecimal quantity;
  ClFixedDecimal::FromReal(q, &quantity);  // |q| < 2.2e7: always fits
  PutCurrency(14, quantity.ToCurrency());
  if (static_cast<float>(q) >= 1000000.0f) Log(WarnQuantityOverflow, {q});
  show(23);
  PutAmount(23, item.itemAcquisitionCost);
  show(70);
  PutCurrency(70, BusinessUseShare(asset.businessUseRatio));
  show(71);
  PutCurrency(71, kHundredPercent);
  show(84);
  PutCurrency(84, static_cast<CY>(asset.sgaRatio) * 10000);
  show(85);
  PutCurrency(85, kHundredPercent);
  show(87);
  PutCurrency(87, static_cast<CY>(100 - asset.sgaRatio) * 10000);
  show(88);
  PutCurrency(88, kHundredPercent);
}

int ClExportWriter::WriteAssetRecord(const StKOTEISHISANINFO& asset, const StKOTEINENINFO& year,
                                     const StKOTEITSUKIINFO& /*months*/, const StIKKATSUINFO& item) {
  if (failed()) return 1;
  // The data record is only ever bound to the data file, in one mode.
  if (!dataRecordBound_) {
    dataFile.Attach(&dataRecord);
    dataRecord.SetMode(Delimiter_Comma, Quote_None);
    dataRecordBound_ = true;
  }
  std::memset(dataRecord.buffer, 0, sizeof dataRecord.buffer);
  unsigned char mask[kMaskBytes];
  std::memset(mask, 1, kInfoColumnCount);
  std::memset(mask + kInfoColumnCount, 0, kMaskBytes - kInfoColumnCount);
  mask[0] = 0;
  if (asset.method == kLumpSum) {
    if (!BuildItemCode(asset, item)) return 1;
    WriteItemColumns(asset, item, mask);
  } else {
    BuildAssetCode(asset);
    WriteOrdinaryColumns(asset, year, mask);
  }
  ApplyMask(mask);
  if (!checkOnly_ && dataRecord.Write() != 0) Fail(OutFile_Data);
  if (!failed()) ++rows_;
  // The code's answer only adds to the log: it is looked up last, when the
  // index lines prefetched with the code have had the whole row to arrive.
  ResolvePendingCode();
  return 1;
}
