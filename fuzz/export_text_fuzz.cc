// The export writer's text operations on arbitrary CP932 bytes: the quantity
// and unit split, the shortening and zero padding of codes, the cuts of names
// and memos, amounts, and one whole data row built from them.
//
// Input: NUL-separated parts: asset code, asset name, quantity text, memo,
// item number, item name, then bytes for the numbers of the row (method
// first). Missing parts are empty. Checked besides memory safety: the cuts
// keep whole characters and stay within their byte counts, padding gives the
// promised length and keeps the text at its end, separator removal keeps
// every other byte, an amount's text is the whole yen (truncated), nothing for zero, or
// the overflow mark.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "export/exportwriter.h"
#include "export/mbtext.h"
#include "fuzz_world.h"
#include "host/records.h"
#include "support/sample_records.h"

namespace {

// A double-byte character: a lead byte and a valid second byte (a lead byte
// before anything else stands alone).
bool IsLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
bool IsTrail(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }

// Character starts of s[0..n), walking from the front; n itself included.
std::vector<std::size_t> Boundaries(const char* s, std::size_t n) {
  std::vector<std::size_t> b;
  std::size_t i = 0;
  while (i < n) {
    b.push_back(i);
    const bool dbcs = i + 1 < n && IsLead(static_cast<unsigned char>(s[i])) &&
                      IsTrail(static_cast<unsigned char>(s[i + 1]));
    i += dbcs ? 2 : 1;
  }
  b.push_back(n);
  return b;
}

bool IsBoundary(const std::vector<std::size_t>& b, std::size_t at) {
  for (std::size_t x : b) {
    if (x == at) return true;
  }
  return false;
}

void CheckCuts(std::string_view t) {
  const std::vector<std::size_t> b = Boundaries(t.data(), t.size());
  for (std::size_t k : {0, 1, 2, 6, 7, 15, 30, 60}) {
    const std::size_t head = HeadLength(t.data(), t.size(), k);
    FuzzCheck(head <= t.size() && (t.size() <= k ? head == t.size() : head <= k),
              "HeadLength exceeds its byte count");
    FuzzCheck(IsBoundary(b, head), "HeadLength splits a character");
    const std::size_t tail = TailStart(t.data(), t.size(), k);
    FuzzCheck(tail <= t.size() && (t.size() <= k ? tail == 0 : t.size() - tail <= k),
              "TailStart exceeds its byte count");
    FuzzCheck(IsBoundary(b, tail), "TailStart splits a character");
    std::vector<char> out(std::max(t.size(), k) + 1, '\x7f');
    const std::size_t n = PadWithZeros(t.data(), t.size(), k, out.data());
    FuzzCheck(n == std::max(t.size(), k) && out[n] == '\0', "PadWithZeros length");
    FuzzCheck(std::string_view(out.data() + n - t.size(), t.size()) == t,
              "PadWithZeros loses the text");
    for (std::size_t i = 0; i + t.size() < n; ++i) FuzzCheck(out[i] == '0', "PadWithZeros fill");
  }
  std::string copy(t);
  std::vector<char> out(copy.size() + 1);
  const std::size_t n = ClExportWriter::RemoveNumberSeparators(copy.c_str(), out.data());
  std::string expected;
  for (char c : std::string_view(copy.c_str())) {
    if (c != ',' && c != ' ') expected += c;
  }
  FuzzCheck(std::string_view(out.data(), n) == expected && out[n] == '\0',
            "RemoveNumberSeparators");
}

void CheckAmount(ClExportWriter& w, CY v) {
  const std::string text = w.FormatAmount(v);
  // Limits in ten-thousandths: a fraction beyond the last whole yen that
  // fits is already too much; only a true zero is written as nothing.
  if (v == 0) {
    FuzzCheck(text.empty(), "a zero amount is not empty");
  } else if (v < -99999999990000LL || v > 999999999990000LL) {
    FuzzCheck(text == "************", "an amount beyond its column is not marked");
  } else {
    FuzzCheck(text == std::to_string(v / 10000), "an amount's text is not its whole yen");
  }
}

void Put(char* field, std::size_t size, std::string_view part) {
  const std::size_t n = std::min(part.size(), size - 1);
  std::memcpy(field, part.data(), n);
  field[n] = '\0';
}

// Takes numbers from the tail of the input, zeros once it runs out.
class Numbers {
 public:
  explicit Numbers(std::string_view bytes) : bytes_(bytes) {}
  template <typename T>
  T Take() {
    T v{};
    const std::size_t n = std::min(sizeof v, bytes_.size());
    std::memcpy(&v, bytes_.data(), n);
    bytes_.remove_prefix(n);
    return v;
  }

 private:
  std::string_view bytes_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzHome();
  std::string_view in(reinterpret_cast<const char*>(data), size);
  // Parts point into the input, never null (the host's fields never are).
  std::string_view parts[7];
  for (std::string_view& p : parts) p = std::string_view(in.data(), 0);
  for (int i = 0; i < 7 && !in.empty(); ++i) {
    const std::size_t nul = i < 6 ? in.find('\0') : std::string_view::npos;
    parts[i] = in.substr(0, nul);
    in.remove_prefix(nul == std::string_view::npos ? in.size() : nul + 1);
  }
  for (int i = 0; i < 6; ++i) CheckCuts(parts[i]);

  RowRecords row;
  auto& [a, y, m, item] = row;
  Put(a.assetCode, sizeof a.assetCode, parts[0]);
  Put(a.assetName, sizeof a.assetName, parts[1]);
  Put(a.quantityText, sizeof a.quantityText, parts[2]);
  Put(a.memo, sizeof a.memo, parts[3]);
  Put(item.itemNo, sizeof item.itemNo, parts[4]);
  Put(item.itemName, sizeof item.itemName, parts[5]);
  Put(a.capitalExpenditureOf, sizeof a.capitalExpenditureOf, parts[5]);
  Numbers num(parts[6]);
  a.method = static_cast<std::int16_t>(num.Take<std::uint8_t>() % 10);
  a.kindNo = num.Take<std::int32_t>();
  a.disposalKind = num.Take<std::int16_t>();
  a.usefulLife = num.Take<std::int16_t>();
  a.depreciationRate = num.Take<std::int32_t>();
  a.residualRate = num.Take<std::int32_t>();
  a.businessUseRatio = num.Take<std::int16_t>();
  a.sgaRatio = num.Take<std::int16_t>();
  a.monthsInput = num.Take<std::uint8_t>();
  a.monthsFactor = num.Take<std::int16_t>();
  a.monthsPeriod = num.Take<std::int16_t>();
  a.limitIsAmount = num.Take<std::uint8_t>();
  a.acquisitionDate = num.Take<std::int32_t>();
  a.disposalDate = num.Take<std::int32_t>();
  item.itemQuantity = num.Take<std::int32_t>();
  item.itemAcquisitionDate = num.Take<std::int32_t>();
  for (CY* v : {&a.acquisitionCost, &a.compressionAmount, &a.openingBookValue, &a.limitValue,
                &a.residualValue, &a.depreciationBase, &a.sgaAmount, &a.manufacturingAmount,
                &a.accumulatedDepreciation, &a.closingBookValue, &a.disposalPrice, &a.revisedCost,
                &y.computedDepreciation, &y.specialDepreciation, &y.additionalDepreciation,
                &item.itemAcquisitionCost}) {
    *v = num.Take<CY>();
  }
  y.enteredDepreciation = num.Take<std::int64_t>();

  ClExportWriter w("QuillTalSysErr.txt");
  FuzzCheck(w.OpenFile(OutFile_Log, "C:\\out\\a.csv") == 1, "harness cannot open the log");
  FuzzCheck(w.OpenFile(OutFile_Data, "C:\\out\\a.csv") == 1, "harness cannot open the data file");
  for (CY v : {a.acquisitionCost, y.computedDepreciation, item.itemAcquisitionCost}) CheckAmount(w, v);
  w.SplitQuantityAndUnit(a.quantityText);
  // The same row twice: the second meets its own code as a duplicate.
  w.WriteAssetRecord(a, y, m, item);
  w.WriteAssetRecord(a, y, m, item);
  w.CheckDuplicateCode(a.assetCode);
  FuzzCheck(!w.failed(), "a row made the export fail");
  w.CloseFile(OutFile_Data);
  w.CloseFile(OutFile_Log);
  w.DiscardFiles();
  return 0;
}
