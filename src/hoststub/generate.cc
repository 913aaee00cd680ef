/*
 * Builds a synthetic data set in the host database from a seed. It writes one header, one kind per
 * kind number from Kind_First to Kind_Last, then `count` assets, each with its year record, and
 * breakdown items for lump-sum assets. Every value comes from one pseudo-random stream consumed in
 * a fixed order. The same seed and count therefore give the same data set, while adding or
 * reordering a single draw changes every later value. Texts are UTF-8 literals converted to CP932
 * and cut on character boundaries to fit. ClLedgerWriter receives Begin, the kinds, each asset
 * followed by its items, then Finish, and the first failed status is returned as it is.
 */
#include "hoststub/generate.h"

#include <sqlite3.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/domaincodes.h"
#include "host/records.h"
#include "hoststub/ledger.h"
#include "platform/mbcs.h"

namespace {

class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {  // splitmix64
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // 0 <= result < n.
  std::int64_t Below(std::int64_t n) { return static_cast<std::int64_t>(Next() % static_cast<std::uint64_t>(n)); }
  // Inclusive on both ends: Between(1, 12) draws Below(12) and gives 1 to 12. hi must not be below
  // lo.
  std::int64_t Between(std::int64_t lo, std::int64_t hi) { return lo + Below(hi - lo + 1); }
  // True with probability perMille / 1000.
  bool Chance(int perMille) { return Below(1000) < perMille; }

 private:
  // Advanced by a fixed step on each Next, so every output depends only on the seed and the number
  // of draws made so far.
  std::uint64_t state_;
};

// A literal that fails to convert becomes a single '?' rather than an empty text.
std::string Cp932(const char* utf8) {
  std::string out;
  if (!PlUtf8ToCp932(utf8, &out)) out.assign(1, '?');
  return out;
}

// Word lists already in CP932, built once on first use by GetWords and shared by every later call.
struct Words {
  std::vector<std::string> names, units, memos, places, kinds;
  std::string longName, longMemo, number;
};

const Words& GetWords() {
  static const Words words = [] {
    Words w;
    for (const char* s : {"パソコン", "複合機", "営業車", "空調設備", "事務机", "椅子", "サーバー",
                          "倉庫", "看板", "金型", "フォークリフト", "会計ソフト", "応接セット",
                          "書庫", "冷蔵庫", "工作機械", "電話設備", "照明設備", "駐車場舗装",
                          "陳列棚", "厨房機器", "測定器", "トラック", "防犯カメラ"})
      w.names.push_back(Cp932(s));
    for (const char* s : {"台", "個", "式", "脚", "基", "本", "枚", "セット"}) w.units.push_back(Cp932(s));
    for (const char* s : {"本社", "大阪支店", "名古屋営業所", "第二工場", "物流センター"})
      w.places.push_back(Cp932(s));
    for (const char* s : {"保守契約あり", "リース満了後に買取", "中古で取得", "補助金対象",
                          "移設済み"})
      w.memos.push_back(Cp932(s));
    for (const char* s : {"建物", "構築物", "機械装置", "車両運搬具", "工具器具備品",
                          "無形固定資産", "ソフトウェア", "リース資産", "繰延資産",
                          "一括償却資産", "土地"})
      w.kinds.push_back(Cp932(s));
    w.longName = Cp932("（更新予定・耐用年数経過後も継続使用中の設備一式）");
    w.longMemo = Cp932("取得時の見積書と稟議書は経理部の書庫に保管、保守点検は年二回実施。");
    w.number = Cp932("第");
    return w;
  }();
  return words;
}

// Concatenates up to three parts and stores as many whole characters as fit in cap - 1 bytes,
// always NUL-terminated. cap must be at least 1.
void CopyText(char* dst, std::size_t cap, const std::string& a, const std::string& b = {},
              const std::string& c = {}) {
  std::string s = a + b + c;
  // Cut on a character boundary so the stored text stays valid CP932.
  std::size_t n = 0;
  while (n < s.size()) {
    std::size_t len = PlCharLen(s.data(), n, s.size());
    // A multibyte character that would end past cap - 1 is dropped whole, not split.
    if (n + len > cap - 1) break;
    n += len;
  }
  std::memcpy(dst, s.data(), n);
  dst[n] = 0;
}

// to_chars writes no terminator, so the string is built up to the returned end pointer. 24 bytes
// hold any int64 with its sign.
std::string Decimal(std::int64_t v) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// The code of the n-th asset (from 1). The export writes a code's last six
// bytes, so the running number stays decimal only while it fits in six
// digits; past 999,999 it is a letter and five base-36 digits, which no
// decimal code shares, so every written code stays distinct at any size.
std::string RunningCode(std::int64_t n) {
  if (n <= 999999) return Decimal(n);
  static const char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  // Example: n = 1000000 gives m = 0 and the code A00000. n = 1000036 gives m = 36, so the last
  // two digits become 1 and 0, giving A00010.
  std::int64_t m = n - 1000000;
  char code[6];
  for (int k = 5; k >= 1; --k, m /= 36) code[k] = kDigits[m % 36];
  code[0] = static_cast<char>('A' + m % 26);
  return std::string(code, sizeof code);
}

// Days run only to 28, so every month yields a real date. The result is yyyymmdd: year 2019, month
// 7, day 3 gives 20190703.
std::int32_t RandomDate(Random& r, int fromYear, int toYear) {
  int y = static_cast<int>(r.Between(fromYear, toYear));
  int m = static_cast<int>(r.Between(1, 12));
  int d = static_cast<int>(r.Between(1, 28));
  return y * 10000 + m * 100 + d;
}

// CY counts ten-thousandths of a yen, so one yen is 10000.
constexpr CY kYen = 10000;

// Weighted pick from {value, weight} pairs.
int Pick(Random& r, const int (*table)[2], int n) {
  int total = 0;
  for (int i = 0; i < n; ++i) total += table[i][1];
  int x = static_cast<int>(r.Below(total));
  for (int i = 0; i < n; ++i) {
    if (x < table[i][1]) return table[i][0];
    x -= table[i][1];
  }
  return table[n - 1][0];
}

// Each method and kind with its weight.
const int kMethods[][2] = {{Method_StraightLine, 350},        {Method_DecliningBalance, 120},
                           {Method_OtherDecliningBalance, 100}, {Method_OldDecliningBalance, 50},
                           {Method_OldStraightLine, 100},       {Method_EqualInstalments, 40},
                           {Method_SmallAmount, 150},           {Method_LumpSum, 90}};
const int kKinds[][2] = {{1, 80}, {Kind_Structures, 70}, {Kind_Machinery, 110}, {4, 110},
                         {Kind_ToolsAndFixtures, 330}, {6, 40}, {7, 90}, {8, 50},
                         {Kind_NonDepreciable, 30}};

}  // namespace

StHostStatus HostGenerateLedger(sqlite3* db, long long count, std::uint64_t seed,
                                std::int32_t dataNo) {
  const Words& w = GetWords();
  Random r(seed);
  StDATAINFO info;
  std::memset(&info, 0, sizeof info);
  info.dataNo = dataNo;
  std::snprintf(info.dataId, sizeof info.dataId, "%d", dataNo);
  CopyText(info.companyName, sizeof info.companyName, Cp932("株式会社サンプル生成"),
           Decimal(static_cast<std::int64_t>(seed)));
  info.periodStart = 20230401;
  info.periodEnd = 20240331;
  info.businessForm = 0;

  ClLedgerWriter writer(db);
  if (StHostStatus s = writer.Begin(info); !s.ok()) return s;
  for (int k = Kind_First; k <= Kind_Last; ++k) {
    StSHISANKUBUNINFO kind;
    std::memset(&kind, 0, sizeof kind);
    kind.kindNo = k;
    CopyText(kind.kindName, sizeof kind.kindName, w.kinds[k - 1]);
    // Indexed by k - 1, the same index used into w.kinds, so both must cover every k the loop
    // visits.
    static const std::int16_t kDefault[] = {
        Method_OldStraightLine, Method_OldStraightLine, Method_OldDecliningBalance,
        Method_StraightLine,    Method_StraightLine,    Method_OldStraightLine,
        Method_OldStraightLine, Method_StraightLine,    Method_EqualInstalments,
        Method_LumpSum,         0};
    kind.defaultMethod = kDefault[k - 1];
    if (StHostStatus s = writer.AddKind(kind); !s.ok()) return s;
  }

  // Allocated once and reused; both records are cleared at the top of each iteration.
  auto asset = std::make_unique<StKOTEISHISANINFO>();
  auto year = std::make_unique<StKOTEINENINFO>();
  StIKKATSUINFO item;
  std::vector<std::string> recentCodes;
  for (long long i = 0; i < count; ++i) {
    StKOTEISHISANINFO& a = *asset;
    StKOTEINENINFO& y = *year;
    std::memset(&a, 0, sizeof a);
    std::memset(&y, 0, sizeof y);
    a.method = static_cast<std::int16_t>(Pick(r, kMethods, 8));
    a.kindNo = a.method == Method_LumpSum                                ? Kind_LumpSumAsset
               : a.method == Method_EqualInstalments && r.Chance(500) ? Kind_Deferred
                                                                        : Pick(r, kKinds, 9);

    // Codes: mostly the running number; now and then one the export remarks on.
    std::string code = RunningCode(i + 1);
    // About 0.5% of codes get a "K-" prefix, about 0.5% of the rest an eight-digit number, and
    // 0.3% of the remainder repeat an earlier code, so duplicates occur.
    if (r.Chance(5)) code = "K-" + code;
    else if (r.Chance(5)) code = Decimal(10000000 + i);
    else if (r.Chance(3) && !recentCodes.empty()) code = recentCodes[r.Below(recentCodes.size())];
    // Holds at most 64 codes. Once it is full, a random slot is overwritten, so a repeat may reach
    // older codes that survived.
    if (recentCodes.size() < 64) recentCodes.push_back(code);
    else recentCodes[r.Below(64)] = code;
    CopyText(a.assetCode, sizeof a.assetCode, code);

    const std::string& word = w.names[r.Below(w.names.size())];
    if (r.Chance(10))
      CopyText(a.assetName, sizeof a.assetName, word, w.longName);
    else
      CopyText(a.assetName, sizeof a.assetName, word, w.number, Decimal(r.Between(1, 99)));
    if (!r.Chance(50)) {
      std::string q = r.Chance(100) ? Decimal(r.Between(1, 9)) + "." + Decimal(r.Between(1, 9))
                                    : Decimal(r.Between(1, 20));
      CopyText(a.quantityText, sizeof a.quantityText, q, w.units[r.Below(w.units.size())]);
    }
    if (r.Chance(20))
      CopyText(a.memo, sizeof a.memo, w.longMemo);
    else if (r.Chance(200))
      CopyText(a.memo, sizeof a.memo, w.places[r.Below(w.places.size())], " ",
               w.memos[r.Below(w.memos.size())]);
    // Names a running number from 1 up to the current asset's own, as text.
    if (r.Chance(20)) CopyText(a.capitalExpenditureOf, sizeof a.capitalExpenditureOf, Decimal(r.Between(1, i + 1)));

    const bool old = a.method == Method_OldDecliningBalance || a.method == Method_OldStraightLine;
    const bool declining =
        a.method == Method_DecliningBalance || a.method == Method_OtherDecliningBalance;
    // The old methods may date back to 1990; the others start at 2007.
    a.acquisitionDate = RandomDate(r, old ? 1990 : 2007, 2023);
    a.rateRuleDate = a.acquisitionDate;
    a.usefulLife = a.kindNo == Kind_NonDepreciable ? 0 : static_cast<std::int16_t>(r.Between(2, 50));
    if (a.method != Method_EqualInstalments && a.method != Method_SmallAmount &&
        a.usefulLife > 0)
      a.depreciationRate = (1000 + a.usefulLife / 2) / a.usefulLife;
    if (old) {
      a.residualRate = 10;
      a.limitValue = 95 * kYen;
    }
    // Costs spread over four orders of magnitude, in whole thousands mostly.
    std::int64_t yen = r.Between(100, 500000) * 1000;
    if (a.method == Method_SmallAmount) yen = r.Between(10, 299) * 1000;
    CY cost = yen * kYen + (r.Chance(20) ? 5000 : 0);
    if (r.Chance(1)) cost = r.Between(100000000000LL, 900000000000LL) * kYen;  // overflows the file
    a.acquisitionCost = cost;
    if (r.Chance(20)) a.compressionAmount = cost / 10;
    std::int64_t age = r.Between(0, a.usefulLife > 0 ? a.usefulLife : 1);
    CY yearly = a.usefulLife > 0 ? cost / a.usefulLife : 0;
    // If the years' depreciation reaches the cost, accumulated stops one yen short. For example,
    // cost 1,000,000 yen with life 4 and age 4 gives yearly 250,000 yen, and 1,000,000 is not
    // below the cost, so accumulated is 999,999 yen and the opening value is 1 yen. A life of 0
    // gives yearly 0 and nothing accumulated.
    CY accumulated = yearly * age < cost ? yearly * age : cost - kYen;
    a.openingBookValue = cost - accumulated;
    a.depreciationBase = declining ? a.openingBookValue : cost;
    if (declining) a.revisedCost = a.openingBookValue / 2;
    if (old) a.residualValue = cost / 10;
    y.computedDepreciation = a.method == Method_SmallAmount ? cost : yearly;
    if (r.Chance(30)) y.specialDepreciation = yearly / 3;
    if (r.Chance(10)) y.additionalDepreciation = yearly / 5;
    if (r.Chance(100)) y.enteredDepreciation = 1;
    a.accumulatedDepreciation = accumulated + y.computedDepreciation;
    // Clamped at 0 because this year's depreciation can exceed what remained.
    a.closingBookValue = cost > a.accumulatedDepreciation ? cost - a.accumulatedDepreciation : 0;
    // Five percent of assets draw 5000 to 9999; the rest get 10000.
    a.businessUseRatio = r.Chance(50) ? static_cast<std::int16_t>(r.Between(5000, 9999)) : 10000;
    a.sgaRatio = r.Chance(200) ? static_cast<std::int16_t>(r.Between(0, 100)) : 100;
    // Dividing before multiplying drops the remainder below 100, and the manufacturing share takes
    // it, so the two always sum to the computed amount. For example, 12345 with ratio 60 gives 123
    // * 60 = 7380, leaving 4965.
    a.sgaAmount = y.computedDepreciation / 100 * a.sgaRatio;
    a.manufacturingAmount = y.computedDepreciation - a.sgaAmount;
    if (r.Chance(30)) {
      a.monthsInput = 1;
      a.monthsPeriod = 12;
      a.monthsFactor = static_cast<std::int16_t>(r.Between(1, 12));
    }
    // Three percent are sold and three percent of the rest are removed, each dated within 2023.
    if (r.Chance(30)) {
      a.disposalKind = Disposal_Sold;
      a.disposalDate = RandomDate(r, 2023, 2023);
      a.disposalPrice = r.Between(0, 1000) * 1000 * kYen;
    } else if (r.Chance(30)) {
      a.disposalKind = Disposal_Removed;
      a.disposalDate = RandomDate(r, 2023, 2023);
    }
    if (StHostStatus s = writer.AddAsset(a, y); !s.ok()) return s;

    if (a.method == Method_LumpSum) {
      // Usually 1 to 12 items; 0.5% of lump-sum assets get 101 to 105.
      int items = r.Chance(5) ? static_cast<int>(r.Between(101, 105)) : static_cast<int>(r.Between(1, 12));
      for (int j = 0; j < items; ++j) {
        std::memset(&item, 0, sizeof item);
        CopyText(item.itemNo, sizeof item.itemNo, Decimal(j + 1));
        CopyText(item.itemName, sizeof item.itemName, w.names[r.Below(w.names.size())]);
        item.itemAcquisitionDate = a.acquisitionDate;
        item.itemAcquisitionCost = r.Between(10, 199) * 1000 * kYen;
        item.itemQuantity = static_cast<std::int32_t>(r.Chance(5) ? 150000000 : r.Between(1, 20) * 100);
        if (StHostStatus s = writer.AddItem(item); !s.ok()) return s;
      }
    }
  }
  // Finish runs only after every asset and item has been added; any earlier failure has already
  // returned.
  if (StHostStatus s = writer.Finish(); !s.ok()) return s;
  return StHostStatus::Ok("generated data set " + Decimal(dataNo) + ": " +
                          Decimal(writer.assetCount()) + " assets, " +
                          Decimal(writer.itemCount()) + " breakdown items, " +
                          Decimal(writer.kindCount()) + " asset kinds (seed " +
                          Decimal(static_cast<std::int64_t>(seed)) + ")");
}
