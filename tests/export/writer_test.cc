// The writer's files line by line: header block, heading line, data rows and
// their column rules, log entries, and the asset kind file.
#include "export/exportwriter.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "export/logcatalog.h"
#include "export/logmessage.h"
#include "export_world.h"
#include "support/sample_records.h"

namespace {

// Only kPath is given to the writer. The kind and log paths are what OpenFile derives from the
// data file's folder, so all three must stay in the same folder for Finish to find them.
const char kPath[] = "C:\\out\\assets.csv";
const char kKindPath[] = "C:\\out\\syurui.SSC";
const char kLogPath[] = "C:\\out\\QuillTalSysErr.txt";

// Zero-filled company information. Every field not set here reads as 0, and a business form of 0
// prints the corporation value in the header, as HeaderBlockAndHeadingLine expects.
StDATAINFO Company(std::uint8_t businessForm = 0) {
  StDATAINFO d;
  std::memset(&d, 0, sizeof d);
  std::strcpy(d.companyName, "株式会社サンプル");
  d.periodStart = 20210401;
  d.periodEnd = 20220331;
  d.businessForm = businessForm;
  return d;
}

// A lump-sum parent for breakdown item rows. businessUseRatio is in hundredths of a percent and
// sgaRatio in whole percent, so 10000 and 100 both print as 100.00 in the item row.
StKOTEISHISANINFO LumpSum(const char* code) {
  StKOTEISHISANINFO a;
  std::memset(&a, 0, sizeof a);
  std::strcpy(a.assetCode, code);
  a.method = Method_LumpSum;
  a.businessUseRatio = 10000;
  a.sgaRatio = 100;
  return a;
}

// Amounts are in ten-thousandths, so the cost prints as 150000. The quantity is in hundredths, so
// 200 prints as 2.00. The item number is joined to the parent's padded code: "77" and "3" give
// 00007703.
StIKKATSUINFO Item(const char* no, const char* name = "机", std::int32_t quantity = 200) {
  StIKKATSUINFO i;
  std::memset(&i, 0, sizeof i);
  std::strcpy(i.itemNo, no);
  std::strcpy(i.itemName, name);
  i.itemAcquisitionDate = 20210510;
  i.itemAcquisitionCost = 150000LL * 10000;
  i.itemQuantity = quantity;
  return i;
}

// One row of the kind file. The name is cut to 12 bytes on a character boundary when written, and
// the number is formatted as two digits.
StSHISANKUBUNINFO Kind(std::int32_t no, const char* name, std::int16_t method, std::int32_t residual = 0) {
  StSHISANKUBUNINFO k;
  std::memset(&k, 0, sizeof k);
  k.kindNo = no;
  std::strcpy(k.kindName, name);
  k.defaultMethod = method;
  k.residualRatio = residual;
  return k;
}

// Each test writes into C:\out through a writer that Begin creates. Begin must come before any
// Asset or ItemRow call, and Finish after them. Calling Begin again drops the earlier writer, so a
// loop over cases gets a fresh writer, file set and code index each time.
class WriterTest : public ExportWorld {
 protected:
  void SetUp() override {
    ExportWorld::SetUp();
    MakeFolder("C:\\out");
    Begin(Company());
  }

  void Begin(const StDATAINFO& info) {
    info_ = info;
    w_ = std::make_unique<ClExportWriter>("QuillTalSysErr.txt");
    // Both files are opened with the data path. OpenFile places the log beside the data file,
    // under the name given to the constructor. A return of 1 means the file is open.
    ASSERT_EQ(w_->OpenFile(OutFile_Log, kPath), 1);
    ASSERT_EQ(w_->OpenFile(OutFile_Data, kPath), 1);
    // The header block and heading line are written at once. That is why Rows skips exactly seven
    // lines.
    w_->WriteDataHeader(info_);
  }

  // Asset rows pass a zeroed month record and a zeroed item. ItemRow is the only helper that fills
  // the item.
  void Asset(const StKOTEISHISANINFO& a, const StKOTEINENINFO& y) {
    StKOTEITSUKIINFO months;
    StIKKATSUINFO item;
    std::memset(&months, 0, sizeof months);
    std::memset(&item, 0, sizeof item);
    w_->WriteAssetRecord(a, y, months, item);
  }
  // A zeroed year has no entered depreciation, so year columns come only from the asset's own
  // fields.
  void Asset(const StKOTEISHISANINFO& a) {
    StKOTEINENINFO y;
    std::memset(&y, 0, sizeof y);
    Asset(a, y);
  }
  // The year and months are zeroed. Column 1 of the item row is built from the parent's code and
  // the item's number.
  void ItemRow(const StKOTEISHISANINFO& a, const StIKKATSUINFO& item) {
    StKOTEINENINFO y;
    StKOTEITSUKIINFO months;
    std::memset(&y, 0, sizeof y);
    std::memset(&months, 0, sizeof months);
    w_->WriteAssetRecord(a, y, months, item);
  }

  // Closes the data file and the log, writes the kind file and puts all
  // three in place.
  void Finish(const std::vector<StSHISANKUBUNINFO>& kinds = {}) {
    // The data file and log are closed before the kind file is opened. Nothing is read until
    // CommitFiles has put all three in place, so a read before the commit would not see this run's
    // output.
    w_->CloseFile(OutFile_Data);
    w_->CloseFile(OutFile_Log);
    ASSERT_EQ(w_->OpenFile(OutFile_Ssc, kPath), 1);
    w_->WriteSscHeader(info_);
    for (const StSHISANKUBUNINFO& k : kinds) w_->WriteSscRecord(k);
    w_->CloseFile(OutFile_Ssc);
    ASSERT_TRUE(w_->CommitFiles().ok()) << w_->failedPath();
    data_ = ReadWinFile(kPath);
    // A log without entries is not put in place.
    log_ = ReadWinFile(kLogPath);
    // With no entries the log is not committed, and ReadWinFile gives its marker for an absent
    // file. log_ is cleared so tests can compare an empty log with "".
    if (w_->logEntries() == 0) {
      EXPECT_EQ(log_, "<missing>");
      log_.clear();
    }
    kinds_ = ReadWinFile(kKindPath);
  }

  // Data rows (lines after the heading line), each split into fields.
  std::vector<std::vector<std::string>> Rows() {
    // The first seven lines are the six header lines and the heading line. A file with no rows has
    // exactly seven.
    std::vector<std::string> lines = SplitLines(data_);
    std::vector<std::vector<std::string>> rows;
    for (std::size_t i = 7; i < lines.size(); ++i) rows.push_back(SplitFields(lines[i]));
    return rows;
  }

  // The log entry a catalogue message gives.
  static std::string Entry(const char* format, std::initializer_list<StLogArg> args) {
    // A 2048-byte buffer holds any catalogue message used here. Each log entry ends in CRLF. This
    // is the full text: the writer cuts long entries, so compare those separately.
    char text[2048];
    FormatLogMessage(text, sizeof text, format, args);
    return std::string(text) + "\r\n";
  }

  // info_ is kept so the kind file header in Finish uses the same company as the data header.
  StDATAINFO info_;
  std::unique_ptr<ClExportWriter> w_;
  std::string data_, log_, kinds_;
};

TEST_F(WriterTest, HeaderBlockAndHeadingLine) {
  Finish();
  std::vector<std::string> lines = SplitLines(data_);
  // Finish was called with no rows, so only the header and heading are present.
  ASSERT_EQ(lines.size(), 7u);
  const char* header[] = {
      "バージョン=21. 0. 0. 1(FILEVERSION=1.8)", "顧問先コード=", "顧問先名称=株式会社サンプル",
      "法人個人区分=法人", "事業年度開始日=20210401", "事業年度終了日=20220331",
  };
  // The file is CP932, so Utf8 turns a failing line into readable text.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(lines[i], header[i]) << Utf8(lines[i]);
  const std::string heading = lines[6];
  const std::string start =
      ";資産コード,分割コード,資産種類コード,資産種類名,償却方法,資本的支出区分,本支店コード,部門コード,";
  const std::string end = ",計算用の帳簿価額,計算用の耐用年数,メモ欄上段,メモ欄下段,";
  EXPECT_EQ(heading.substr(0, start.size()), start) << Utf8(heading);
  EXPECT_EQ(heading.substr(heading.size() - end.size()), end) << Utf8(heading);
  std::vector<std::string> fields = SplitFields(heading);
  // The heading holds 151 names plus an empty field after its final comma. Data rows split into
  // 151 fields.
  ASSERT_EQ(fields.size(), 152u);  // the last heading carries its own comma
  EXPECT_EQ(fields[13], "数量");
  EXPECT_EQ(fields[14], "単位");
  EXPECT_EQ(fields[17], "耐用年数短縮(保証額未満)[圧縮記帳(引当金・積立金)の場合の償却額計算用]");
  // Nothing after the heading contains a space, so the file ends with the heading's CRLF and has
  // no padding.
  EXPECT_EQ(data_.find(' ', data_.find(heading) + heading.size()), std::string::npos);
  EXPECT_EQ(data_.substr(data_.size() - 2), "\r\n");
  EXPECT_EQ(log_, "");
}

// Only the corporation and individual forms fill the business form line. Forms 2 and 5 leave it
// empty but still write it, keeping seven lines.
TEST_F(WriterTest, HeaderLinesByBusinessFormAndLongCompanyName) {
  struct Case {
    std::uint8_t form;
    const char* line4;
  } cases[] = {{BusinessForm_Corporation2, "法人個人区分=法人"},
               {BusinessForm_Individual, "法人個人区分=個人"},
               {BusinessForm_Individual2, "法人個人区分=個人"},
               {2, ""},
               {5, ""}};
  for (const Case& c : cases) {
    StDATAINFO info = Company(c.form);
    // An empty company name still writes its line with nothing after the equals sign.
    std::strcpy(info.companyName, "");
    Begin(info);
    Finish();
    std::vector<std::string> lines = SplitLines(data_);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[2], "顧問先名称=");
    EXPECT_EQ(lines[3], c.line4) << int{c.form};
  }
  // 100 double-byte characters: line 3 ends on the last whole character
  // within 152 bytes ("顧問先名称=" is 11 bytes, so 151).
  StDATAINFO info = Company();
  std::string name;
  for (int i = 0; i < 100; ++i) name += "あ";
  std::strcpy(info.companyName, name.c_str());
  Begin(info);
  Finish();
  std::vector<std::string> lines = SplitLines(data_);
  // "あ" is two bytes, so 141 bytes are left after the 11-byte label. Seventy characters take 140
  // bytes, and the 71st would straddle the limit, so it is dropped.
  EXPECT_EQ(lines[2], "顧問先名称=" + name.substr(0, 140));
}

// The worked example is one ordinary row built from ExampleAsset and ExampleYear, then one
// breakdown item row. Both are compared at the file's end, after the seven header lines.
TEST_F(WriterTest, WorkedExampleRows) {
  Asset(ExampleAsset(), ExampleYear());
  // The parent "77" pads to 000077 and item "3" becomes 03, giving 00007703. The lump-sum method
  // shows as 一括決算.
  ItemRow(LumpSum("77"), Item("3"));
  Finish();
  const std::string ordinary =
      "000123,,05,,定額法,,,,,パソコン,,,20200401,1.00,台,4,,,,0.250,,,300000,,,,,,,,,,,,,,,,,,,225000,,,,,,,,,"
      "300000,*,75000,,,,,,,,,,,,,,,,100,100.00,100.00,,,,,,,,,,150000,,150000,100.00,100.00,75000,0.00,100.00,,"
      ",,,工具器具及び備品,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,\r\n";
  const std::string item =
      "00007703,,,,一括決算,,,,,机,,,20210510,2.00,,,,,,,,,150000,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,"
      "100.00,100.00,,,,,,,,,,,,,100.00,100.00,,0.00,100.00,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,"
      ",,,,,,,,,\r\n";
  // This guarantees the tail comparison below reaches into the rows, not into the header.
  ASSERT_GT(data_.size(), ordinary.size() + item.size());
  EXPECT_EQ(data_.substr(data_.size() - ordinary.size() - item.size()), ordinary + item)
      << Utf8(data_);
  // Ordinary rows and item rows have the same field count.
  for (const auto& row : Rows()) EXPECT_EQ(row.size(), 151u);
  EXPECT_EQ(log_, "");
}

// One ordinary asset's row, after changes to the worked example.
struct ColumnCase {
  // Label printed with each failure.
  const char* what;
  // Applied to copies of ExampleAsset and ExampleYear before the row is written.
  std::function<void(StKOTEISHISANINFO&, StKOTEINENINFO&)> change;
  // Zero-based column index mapped to its expected text. Columns not listed are not checked, so a
  // case names only the columns its change affects.
  std::map<_InfoColumn, std::string> columns;
};

TEST_F(WriterTest, OrdinaryColumnRules) {
  // CY amounts are ten-thousandths, so yen is one unit of the written columns: 10000 prints as 1.
  const CY yen = 10000;
  const ColumnCase cases[] = {
      {"small-sum asset",
       [&](auto& a, auto& y) {
         // A small-sum asset blanks its rate, compression, book value and depreciation columns.
         // Its disposal keeps only the date, and the sale shows as the decrease reason.
         a.method = Method_SmallAmount;
         a.compressionAmount = 5 * yen;
         a.disposalKind = Disposal_Sold;
         a.disposalDate = 20210901;
         a.disposalPrice = 9 * yen;
         // Entered depreciation is set, but the year columns still stay blank for this method.
         y.enteredDepreciation = 1;
       },
       {{InfoColumn_Method, "少額資産"},
        {InfoColumn_CapitalExpenditure, ""},
        {InfoColumn_DepreciationRate, ""},
        {InfoColumn_CompressionAmount, ""},
        {InfoColumn_OpeningBookValue, ""},
        {InfoColumn_DepreciationBase, ""},
        {InfoColumn_ComputedDepreciationEntered, ""},
        {InfoColumn_ComputedDepreciation, ""},
        {InfoColumn_YearDepreciationEntered, ""},
        {InfoColumn_YearDepreciation, ""},
        {InfoColumn_DepreciationExecutionRate, ""},
        {InfoColumn_DisposalDate, "20210901"},
        {InfoColumn_DisposalCalculation, ""},
        {InfoColumn_DisposalKind, ""},
        {InfoColumn_DisposalPrice, ""},
        {InfoColumn_AccumulatedDepreciation, ""},
        {InfoColumn_DecreaseReason, "売却"}}},
      {"kind 11",
       [](auto& a, auto&) { a.kindNo = Kind_NonDepreciable; },
       {{InfoColumn_KindCode, "11"},
        {InfoColumn_Method, "非償却資産"},
        {InfoColumn_DeclaredKind, "申告なし"}}},
      {"kind 0 and 12",
       [](auto& a, auto&) { a.kindNo = Kind_Last + 1; },
       {{InfoColumn_KindCode, "12"}, {InfoColumn_DeclaredKind, ""}}},
      {"kind 2",
       [](auto& a, auto&) { a.kindNo = Kind_Structures; },
       {{InfoColumn_KindCode, "02"}, {InfoColumn_DeclaredKind, "構築物"}}},
      {"method 3",
       [](auto& a, auto&) { a.method = Method_EqualInstalments; },
       {{InfoColumn_Method, "均等法"},
        {InfoColumn_DepreciationRate, ""},
        {InfoColumn_DepreciationMonths, "48"},
        {InfoColumn_ResidualValue, ""}}},
      {"method 2 before 2007",
       [&](auto& a, auto&) {
         // Before the 2007 change, old straight-line shows the residual rate and value. The year
         // depreciation columns stay empty.
         a.method = Method_OldStraightLine;
         a.acquisitionDate = 20070331;
         a.residualRate = 10;
         a.residualValue = 30000 * yen;
       },
       {{InfoColumn_Method, "旧定額法"},
        {InfoColumn_ResidualRate, "10"},
        {InfoColumn_ResidualValue, "30000"},
        {InfoColumn_YearDepreciationEntered, ""},
        {InfoColumn_YearDepreciation, ""}}},
      {"method 1 from 2007: condition E",
       [](auto& a, auto&) { a.method = Method_OldDecliningBalance; },
       {{InfoColumn_YearDepreciationEntered, "*"}, {InfoColumn_YearDepreciation, "75000"}}},
      {"method 6 before 2007: condition E",
       [](auto& a, auto&) { a.acquisitionDate = 20070331; },
       {{InfoColumn_YearDepreciationEntered, "*"}, {InfoColumn_YearDepreciation, "75000"}}},
      {"method 5, 250% rule",
       [](auto& a, auto&) {
         // A rule date of 20120401 selects the 250% measure. A date one year later leaves the
         // measure column empty (see the next case).
         a.method = Method_DecliningBalance;
         a.rateRuleDate = 20120401;
       },
       {{InfoColumn_Method, "定率法"},
        {InfoColumn_TransitionalMeasure, "250%定率法"},
        {InfoColumn_RevisedCostEntered, "*"},
        {InfoColumn_RevisedCost, ""},
        {InfoColumn_YearDepreciationEntered, ""},
        {InfoColumn_YearDepreciation, ""}}},
      {"method 5 after March 2013: condition E",
       [&](auto& a, auto&) {
         // The revised cost prints as 1234 because revisedCost is scaled by yen.
         a.method = Method_DecliningBalance;
         a.rateRuleDate = 20130401;
         a.revisedCost = 1234 * yen;
       },
       {{InfoColumn_TransitionalMeasure, ""},
        {InfoColumn_RevisedCostEntered, "*"},
        {InfoColumn_RevisedCost, "1234"},
        {InfoColumn_YearDepreciationEntered, "*"},
        {InfoColumn_YearDepreciation, "75000"}}},
      {"method 8 until March 2013: condition E",
       [](auto& a, auto&) {
         a.method = Method_OtherDecliningBalance;
         a.rateRuleDate = 20130331;
       },
       {{InfoColumn_Method, "定率法"},
        {InfoColumn_YearDepreciationEntered, "*"},
        {InfoColumn_YearDepreciation, "75000"}}},
      {"entered depreciation: condition E, total of three",
       [&](auto&, auto& y) {
         // The year total adds computed, special and additional depreciation. Taking the worked
         // example's 75000 for computed, that is 75000 + 1000 + 200.5 = 76200.5, written truncated
         // as 76200. The additional column alone shows 200.
         y.enteredDepreciation = 1;
         y.specialDepreciation = 1000 * yen;
         y.additionalDepreciation = 200 * yen + 5000;
       },
       {{InfoColumn_AdditionalDepreciationEntered, "*"},
        {InfoColumn_AdditionalDepreciation, "200"},
        {InfoColumn_SpecialDepreciationKind, "特別"},
        {InfoColumn_SpecialDepreciationEntered, "*"},
        {InfoColumn_SpecialDepreciation, "1000"},
        {InfoColumn_SpecialAccounting, "償却"},
        {InfoColumn_YearDepreciationEntered, "*"},
        {InfoColumn_YearDepreciation, "76200"}}},
      {"zero and fractional totals under E",
       [&](auto&, auto& y) {
         y.enteredDepreciation = 1;
         // -5000 is -0.5 of a unit. It truncates to 0 with no minus sign, in both the computed
         // column and the total.
         y.computedDepreciation = -5000;
       },
       {{InfoColumn_ComputedDepreciationEntered, "*"},
        {InfoColumn_ComputedDepreciation, "0"},
        {InfoColumn_YearDepreciationEntered, "*"},
        {InfoColumn_YearDepreciation, "0"}}},
      {"unknown method", [](auto& a, auto&) { a.method = 9; }, {{InfoColumn_Method, ""}}},
      {"depreciation rates",
       [](auto& a, auto&) { a.depreciationRate = 167; },
       {{InfoColumn_DepreciationRate, "0.167"}}},
      {"rate 58", [](auto& a, auto&) { a.depreciationRate = 58; }, {{InfoColumn_DepreciationRate, "0.058"}}},
      {"zero rate and life",
       [](auto& a, auto&) {
         // Zero rate and zero life are written as empty columns, not as 0.
         a.depreciationRate = 0;
         a.usefulLife = 0;
       },
       {{InfoColumn_UsefulLife, ""}, {InfoColumn_DepreciationRate, ""}}},
      {"ratios",
       [](auto& a, auto&) {
         // Business use is in hundredths of a percent: 3333 gives 33.33. SGA is in whole percent.
         // Manufacturing is 100 minus SGA, so an SGA of 0 gives 100.00.
         a.businessUseRatio = 3333;
         a.sgaRatio = 0;
       },
       {{InfoColumn_BusinessUseNumerator, "33.33"},
        {InfoColumn_BusinessUseDenominator, "100.00"},
        {InfoColumn_SgaNumerator, "0.00"},
        {InfoColumn_SgaDenominator, "100.00"},
        {InfoColumn_ManufacturingNumerator, "100.00"},
        {InfoColumn_ManufacturingDenominator, "100.00"}}},
      {"ratios 60 and over 100",
       [](auto& a, auto&) {
         // Manufacturing is not clamped: 100 - 120 gives -20.00.
         a.businessUseRatio = 8050;
         a.sgaRatio = 120;
       },
       {{InfoColumn_BusinessUseNumerator, "80.50"},
        {InfoColumn_SgaNumerator, "120.00"},
        {InfoColumn_ManufacturingNumerator, "-20.00"}}},
      {"kind 10 with a rate limit",
       [&](auto& a, auto&) {
         // For kind 10 under old straight-line, the limit value is read as a rate of 95. The limit
         // amount column repeats the residual value, 7000.
         a.kindNo = Kind_LumpSumAsset;
         a.method = Method_OldStraightLine;
         a.acquisitionDate = 20060401;
         a.limitValue = 95 * yen;
         a.residualValue = 7000 * yen;
       },
       {{InfoColumn_LimitRate, "95"},
        {InfoColumn_LimitAmountEntered, "*"},
        {InfoColumn_LimitAmount, "7000"},
        {InfoColumn_ResidualValue, "7000"}}},
      {"limit amount",
       [&](auto& a, auto&) {
         // With limitIsAmount set, the rate column is empty and the limit value becomes the
         // amount, 285000.
         a.method = Method_OldDecliningBalance;
         a.acquisitionDate = 20060401;
         a.limitIsAmount = 1;
         a.limitValue = 285000 * yen;
       },
       {{InfoColumn_LimitRate, ""},
        {InfoColumn_LimitAmountEntered, "*"},
        {InfoColumn_LimitAmount, "285000"}}},
      {"limit under a new method",
       [&](auto& a, auto&) {
         // The worked example's own method writes no limit columns at all, even with an amount
         // given.
         a.limitIsAmount = 1;
         a.limitValue = 285000 * yen;
       },
       {{InfoColumn_LimitRate, ""}, {InfoColumn_LimitAmountEntered, ""}, {InfoColumn_LimitAmount, ""}}},
      {"months entered",
       [](auto& a, auto&) {
         // When months are entered, the months column is filled from the period and the factor.
         // Without a period (next case) it stays empty though marked as entered.
         a.monthsInput = 1;
         a.monthsPeriod = 6;
         a.monthsFactor = 5;
       },
       {{InfoColumn_MonthsEntered, "*"}, {InfoColumn_Months, "10"}}},
      {"months entered without a period",
       [](auto& a, auto&) {
         a.monthsInput = 1;
         a.monthsFactor = 5;
       },
       {{InfoColumn_MonthsEntered, "*"}, {InfoColumn_Months, ""}}},
      {"removed",
       [&](auto& a, auto&) {
         // A removal shows the date, the calculation and the kind, but not the price. It gives no
         // decrease reason.
         a.disposalKind = Disposal_Removed;
         a.disposalDate = 20211231;
         a.disposalPrice = 10 * yen;
       },
       {{InfoColumn_DisposalDate, "20211231"},
        {InfoColumn_DisposalCalculation, "除却日まで償却"},
        {InfoColumn_DisposalKind, "除却"},
        {InfoColumn_DisposalPrice, ""},
        {InfoColumn_DecreaseReason, ""}}},
      {"sold",
       [&](auto& a, auto&) {
         // A sale shows its price, truncated to whole units, and the sale as its decrease reason.
         a.disposalKind = Disposal_Sold;
         a.disposalDate = 20211231;
         a.disposalPrice = 10 * yen;
       },
       {{InfoColumn_DisposalDate, "20211231"},
        {InfoColumn_DisposalKind, "売却"},
        {InfoColumn_DisposalPrice, "10"},
        {InfoColumn_DecreaseReason, "売却"}}},
      {"not disposed",
       [&](auto& a, auto&) {
         // Disposal kind 3 is neither removal nor sale, so every disposal column stays empty even
         // with a date set.
         a.disposalKind = 3;
         a.disposalDate = 20211231;
       },
       {{InfoColumn_DisposalDate, ""},
        {InfoColumn_DisposalCalculation, ""},
        {InfoColumn_DisposalKind, ""},
        {InfoColumn_DecreaseReason, ""}}},
      {"capital expenditure and zero cost",
       [](auto& a, auto&) {
         // Any non-empty capitalExpenditureOf marks the capital expenditure column. A zero cost is
         // written as an empty column.
         std::strcpy(a.capitalExpenditureOf, "000001");
         a.acquisitionCost = 0;
       },
       {{InfoColumn_CapitalExpenditure, "台帳＋申告書"}, {InfoColumn_AcquisitionCost, ""}}},
      {"small amounts",
       [](auto& a, auto&) {
         // Truncation toward zero: 1 (0.0001) gives 0 and -15000 (-1.5) gives -1.
         a.acquisitionCost = 1;
         a.closingBookValue = -15000;
       },
       {{InfoColumn_AcquisitionCost, "0"}, {InfoColumn_ClosingBookValue, "-1"}}},
  };
  for (const ColumnCase& c : cases) {
    // Each case needs a fresh writer. ExampleAsset always has the same code, so a shared code
    // index would log a duplicate and make the log check fail.
    Begin(Company());
    StKOTEISHISANINFO a = ExampleAsset();
    StKOTEINENINFO y = ExampleYear();
    c.change(a, y);
    Asset(a, y);
    Finish();
    auto rows = Rows();
    ASSERT_EQ(rows.size(), 1u) << c.what;
    ASSERT_EQ(rows[0].size(), 151u) << c.what;
    // Failure messages count columns from 1.
    for (const auto& [column, text] : c.columns)
      EXPECT_EQ(rows[0][column], text)
          << c.what << ", column " << column + 1 << ": " << Utf8(rows[0][column]);
    // None of these changes may raise an entry.
    EXPECT_EQ(log_, "") << c.what << ": " << Utf8(log_);
  }
}

// Positive amounts fit in 11 digits and negative ones in 10 digits plus the sign, checked on the
// exact value. For example, 999999999990001 is 99999999999.0001, so it overflows and is marked,
// though its whole part alone would fit. The entry logs the truncated whole text.
TEST_F(WriterTest, AmountsBeyondTheColumnAreMarkedAndLogged) {
  struct Case {
    CY value;
    const char* text;
    const char* logged;  // nullptr: no entry
  } cases[] = {
      {0, "", nullptr},
      {1, "0", nullptr},
      {10000, "1", nullptr},
      {-10000, "-1", nullptr},
      {-5000, "0", nullptr},
      {12345678, "1234", nullptr},
      {999999999990000LL, "99999999999", nullptr},
      {999999999990001LL, "************", "99999999999"},
      {1234567890125000LL, "************", "123456789012"},
      {-99999999990000LL, "-9999999999", nullptr},
      {-99999999990001LL, "************", "-9999999999"},
      // The ends of the currency range: the whole text reaches the log.
      {INT64_MAX, "************", "922337203685477"},
      {INT64_MIN, "************", "-922337203685477"},
  };
  // FormatAmount logs its own overflow entries, so these direct calls add to the log.
  for (const Case& c : cases) {
    EXPECT_STREQ(w_->FormatAmount(c.value), c.text) << c.value;
  }
  // The same amounts as a row's acquisition cost, formatted in the row.
  int code = 0;
  for (const Case& c : cases) {
    StKOTEISHISANINFO a = ExampleAsset();
    // Distinct codes keep duplicate entries out of the log.
    std::snprintf(a.assetCode, sizeof a.assetCode, "%d", ++code);
    a.acquisitionCost = c.value;
    Asset(a, ExampleYear());
  }
  Finish();
  std::string want;
  // Overflowing amounts are logged twice: once from the direct FormatAmount calls and once from
  // the rows, in case order each time.
  for (int pass = 0; pass < 2; ++pass)
    for (const Case& c : cases)
      if (c.logged) want += Entry(ErrAmountOverflow, {c.logged});
  EXPECT_EQ(log_, want) << Utf8(log_);
  std::vector<std::vector<std::string>> rows = Rows();
  ASSERT_EQ(rows.size(), std::size(cases));
  // Rows come out in case order.
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i][InfoColumn_AcquisitionCost], cases[i].text) << cases[i].value;
}

// The year total is summed without wrapping, even from three INT64_MAX values. Unlike
// FormatAmount, the limit applies after truncation: 99999999999.9999 still prints as 99999999999,
// while one more unit logs 100000000000. Note the overflow mark here is 11 asterisks.
TEST_F(WriterTest, YearTotalNeverWraps) {
  const CY yen = 10000;
  struct Case {
    CY computed, special, additional;
    const char* text;
    const char* logged;
  } cases[] = {
      {.computed = 99999999999LL * yen, .special = 0, .additional = 9999,
       .text = "99999999999", .logged = nullptr},
      {.computed = 99999999999LL * yen, .special = 1 * yen, .additional = 0,
       .text = "***********", .logged = "100000000000"},
      {.computed = -9999999999LL * yen, .special = 0, .additional = 0,
       .text = "-9999999999", .logged = nullptr},
      {.computed = -9999999999LL * yen, .special = -1 * yen, .additional = 0,
       .text = "***********", .logged = "-10000000000"},
      // Beyond any fixed-point range: the exact sum is still shown in the log.
      {.computed = INT64_MAX, .special = INT64_MAX, .additional = INT64_MAX,
       .text = "***********", .logged = "2767011611056432"},
      {.computed = 3000000000LL * yen, .special = 0, .additional = 0,
       .text = "3000000000", .logged = nullptr},  // beyond 32 bits, written whole
  };
  std::string want;
  for (const Case& c : cases) {
    StKOTEISHISANINFO a = ExampleAsset();
    StKOTEINENINFO y;
    std::memset(&y, 0, sizeof y);
    y.computedDepreciation = c.computed;
    y.specialDepreciation = c.special;
    y.additionalDepreciation = c.additional;
    // Entered depreciation with old declining balance is one of the cases that writes the year
    // total.
    y.enteredDepreciation = 1;
    a.method = Method_OldDecliningBalance;
    // A fresh writer per case keeps one case's entries out of the next case's log.
    Begin(Company());
    Asset(a, y);
    Finish();
    auto rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][InfoColumn_YearDepreciation], c.text) << c.computed;
    if (c.logged) EXPECT_NE(log_.find(Entry(ErrAmountOverflow, {c.logged})), std::string::npos) << Utf8(log_);
    else EXPECT_EQ(log_.find("金額"), std::string::npos) << Utf8(log_);
  }
}

// Codes are left-padded with zeros to six bytes. Longer codes keep their last six bytes without
// splitting a character. For example, "あABCDE" is seven bytes, and its last six would begin inside
// あ, so only ABCDE is kept and padded to 0ABCDE. The alphanumeric check runs on the column text.
TEST_F(WriterTest, AssetCodes) {
  const std::string a = "あ";
  struct Case {
    std::string code;
    std::string column;
    std::vector<std::string> log;
  } cases[] = {
      {"123", "000123", {}},
      {"1234567", "234567", {Entry(WarnAssetCodeTooLong, {"1234567"})}},
      {"A-01", "00A-01", {Entry(ErrAssetCodeNotAlnum, {"00A-01"})}},
      {"", "000000", {}},
      {"AB12", "00AB12", {}},
      {a + "ABCDE", "0ABCDE", {Entry(WarnAssetCodeTooLong, {(a + "ABCDE").c_str()})}},
      {"ABCDE" + a, "BCDE" + a,
       {Entry(WarnAssetCodeTooLong, {("ABCDE" + a).c_str()}), Entry(ErrAssetCodeNotAlnum, {("BCDE" + a).c_str()})}},
  };
  for (const Case& c : cases) {
    Begin(Company());
    StKOTEISHISANINFO asset = ExampleAsset();
    std::strcpy(asset.assetCode, c.code.c_str());
    Asset(asset);
    Finish();
    auto rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][InfoColumn_AssetCode], c.column) << Utf8(c.code);
    std::string want;
    for (const std::string& e : c.log) want += e;
    EXPECT_EQ(log_, want) << Utf8(c.code) << ": " << Utf8(log_);
  }
}

TEST_F(WriterTest, DuplicateAndCollidingCodes) {
  // 33 bytes, one more than the name column holds, so it raises the name warning.
  const std::string longName(33, 'N');
  const char* codes[] = {"000123", "123", "A-1", "A-1"};
  for (const char* code : codes) {
    StKOTEISHISANINFO asset = ExampleAsset();
    std::strcpy(asset.assetCode, code);
    // The padded "123" equals the first code 000123. Its duplicate entry is logged before this
    // row's long-name and overflow entries.
    if (std::strcmp(code, "123") == 0) {
      // The duplicate's entry comes before the entries of later columns.
      std::strcpy(asset.assetName, longName.c_str());
      // 99999999999.0001 units, just over the column.
      asset.acquisitionCost = 999999999990001LL;
    }
    Asset(asset);
  }
  // Items 1, 01 and 101 all number 01.
  ItemRow(LumpSum("77"), Item("1"));
  // "1", "01" and "101" all end in 01, so all three rows are written as 00007701. The later two
  // are logged as duplicates with the item number as given. This row also warns about its name,
  // and about a quantity of 1500000.00.
  ItemRow(LumpSum("77"), Item("01", longName.c_str(), 150000000));
  ItemRow(LumpSum("77"), Item("101"));
  // The code index finds 000123 as the prefix of 00012305, so the collision names the earlier
  // asset.
  ItemRow(LumpSum("123"), Item("5"));    // collides with the asset 000123 written before
  ItemRow(LumpSum("999"), Item("5"));    // an asset 000999 written after it is not reported
  // The asset 000999 arrives after an item that starts with it. The index reports nothing for it.
  Asset([] {
    StKOTEISHISANINFO a = ExampleAsset();
    std::strcpy(a.assetCode, "999");
    return a;
  }());
  // The second "A-1" asset raises only its not-alphanumeric entry, with no duplicate entry. This
  // item under the same code raises an item not-alphanumeric entry.
  ItemRow(LumpSum("A-1"), Item("2"));
  Finish();
  auto rows = Rows();
  // Duplicates and collisions are logged, but no row is dropped.
  ASSERT_EQ(rows.size(), 11u);  // every row is written
  const char* column1[] = {"000123", "000123", "000A-1", "000A-1", "00007701", "00007701",
                           "00007701", "00012305", "00099905", "000999", "000A-102"};
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i][InfoColumn_AssetCode], column1[i]) << i;
  // Entries follow row order, and within a row they follow column order.
  const std::string want = Entry(ErrAssetCodeDuplicate, {"123"}) +
                           Entry(WarnAssetNameTooLong, {longName.c_str()}) +
                           Entry(ErrAmountOverflow, {"99999999999"}) +
                           Entry(ErrAssetCodeNotAlnum, {"000A-1"}) +
                           Entry(ErrAssetCodeNotAlnum, {"000A-1"}) +
                           Entry(ErrItemCodeDuplicate, {"77", "01", "00007701"}) +
                           Entry(WarnItemNameTooLong, {longName.c_str()}) +
                           Entry(WarnQuantityOverflow, {1500000.0}) +
                           Entry(ErrItemCodeDuplicate, {"77", "101", "00007701"}) +
                           Entry(ErrItemCodeCollidesAsset, {"00012305", "123"}) +
                           Entry(ErrItemCodeNotAlnum, {"000A-102"});
  EXPECT_EQ(log_, want) << Utf8(log_);
}

// An item number is accepted only when its last two bytes read as a number from 1 to 99. "100"
// ends in 00 and is left out, while "101" in the duplicate test ends in 01 and is written.
// Left-out items log the too-many-items warning.
TEST_F(WriterTest, BreakdownItemNumbers) {
  struct Case {
    const char* code;
    const char* no;
    const char* column;  // nullptr: the item is left out
    std::vector<std::string> log;
  } cases[] = {
      {.code = "77", .no = "3", .column = "00007703", .log = {}},
      {.code = "77", .no = "100", .column = nullptr, .log = {Entry(WarnTooManyItems, {})}},
      {.code = "77", .no = "00", .column = nullptr, .log = {Entry(WarnTooManyItems, {})}},
      {.code = "77", .no = "A1", .column = nullptr, .log = {Entry(WarnTooManyItems, {})}},
      {.code = "77", .no = "", .column = nullptr, .log = {Entry(WarnTooManyItems, {})}},
      {.code = "1234567", .no = "12", .column = "23456712",
       .log = {Entry(WarnItemCodeTooLong, {"1234567", "12"})}},
      {.code = "1234567", .no = "1", .column = "23456701", .log = {}},
      {.code = "77", .no = " 1", .column = "000077 1", .log = {Entry(ErrItemCodeNotAlnum, {"000077 1"})}},
      {.code = "7-", .no = "1", .column = "00007-01", .log = {Entry(ErrItemCodeNotAlnum, {"00007-01"})}},
  };
  for (const Case& c : cases) {
    Begin(Company());
    // A lone item row under a lump-sum parent, so a left-out item leaves the file with no rows at
    // all.
    ItemRow(LumpSum(c.code), Item(c.no));
    Finish();
    auto rows = Rows();
    if (c.column == nullptr) {
      EXPECT_TRUE(rows.empty()) << c.no;
    } else {
      ASSERT_EQ(rows.size(), 1u) << c.no;
      EXPECT_EQ(rows[0][InfoColumn_AssetCode], c.column);
    }
    std::string want;
    for (const std::string& e : c.log) want += e;
    EXPECT_EQ(log_, want) << c.code << "/" << c.no << ": " << Utf8(log_);
  }
}

TEST_F(WriterTest, NamesAndMemosAreCutAtCharacterBoundaries) {
  const std::string a = "あ";
  // The asset name column holds 32 bytes. name33 ends with あ on bytes 32 and 33, so keeping 32
  // bytes would split it, and the name is cut to 31.
  std::string name32 = "0123456789012345678901234567890A";   // 32 bytes
  std::string name33 = "0123456789012345678901234567890" + a;  // 33 bytes, byte 32 starts あ
  // Memos are split into two 20-byte columns. 41 bytes exceed their 40 and log a warning.
  std::string memo41 = "0123456789012345678901234567890123456789X";
  std::string memo40 = "0123456789012345678" + a + "0123456789012345678";  // 40 bytes
  // memo40 is 40 bytes, with あ at offsets 19–20 and 38–39. The upper column stops at 19 bytes to
  // keep the first あ whole. The lower column takes offsets 19 to 37, and the final あ is dropped
  // without an entry, since the memo is within 40 bytes.
  memo40 = memo40.substr(0, 38) + a;                                      // ends with あ
  struct Case {
    std::string name, memo;
    std::string column10, column150, column151;
    std::vector<std::string> log;
  } cases[] = {
      {.name = name32, .memo = "", .column10 = name32, .column150 = "", .column151 = "", .log = {}},
      {.name = name33, .memo = "", .column10 = name33.substr(0, 31), .column150 = "",
       .column151 = "", .log = {Entry(WarnAssetNameTooLong, {name33.c_str()})}},
      {.name = "x", .memo = memo41, .column10 = "x", .column150 = memo41.substr(0, 20),
       .column151 = memo41.substr(20, 20), .log = {Entry(WarnMemoTooLong, {memo41.c_str()})}},
      {.name = "x", .memo = memo40, .column10 = "x", .column150 = memo40.substr(0, 19),
       .column151 = memo40.substr(19, 19), .log = {}},
      {.name = "x", .memo = "short", .column10 = "x", .column150 = "short", .column151 = "", .log = {}},
  };
  for (const Case& c : cases) {
    Begin(Company());
    StKOTEISHISANINFO asset = ExampleAsset();
    std::strcpy(asset.assetName, c.name.c_str());
    std::strcpy(asset.memo, c.memo.c_str());
    Asset(asset);
    Finish();
    auto rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][InfoColumn_AssetName], c.column10) << Utf8(c.name);
    EXPECT_EQ(rows[0][InfoColumn_MemoUpper], c.column150) << Utf8(c.memo);
    EXPECT_EQ(rows[0][InfoColumn_MemoLower], c.column151) << Utf8(c.memo);
    std::string want;
    for (const std::string& e : c.log) want += e;
    EXPECT_EQ(log_, want) << Utf8(log_);
  }
  // Item names: the same cut, their own warning; memo columns stay empty.
  Begin(Company());
  // Item rows use the same 31-byte cut but log the item-name warning instead.
  ItemRow(LumpSum("77"), Item("1", name33.c_str()));
  Finish();
  auto rows = Rows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][InfoColumn_AssetName], name33.substr(0, 31));
  EXPECT_EQ(log_, Entry(WarnItemNameTooLong, {name33.c_str()}));
}

TEST_F(WriterTest, LogEntriesAreCutAtACharacterBoundary) {
  // A 60-byte name of double-byte characters: the entry is longer than 152
  // bytes and the character that would straddle byte 152 is left out.
  std::string name;
  for (int i = 0; i < 30; ++i) name += "あ";
  StKOTEISHISANINFO asset = ExampleAsset();
  std::strcpy(asset.assetName, name.c_str());
  // A seven-byte code gives a short entry ahead of the long name entry, so the cut entry is the
  // second one.
  std::strcpy(asset.assetCode, "1234567");
  Asset(asset);
  Finish();
  // Full message and CRLF. The log keeps at most 152 bytes of message: 151 whole bytes here,
  // because the character at offsets 150–151 would cross the limit.
  std::string full = Entry(WarnAssetNameTooLong, {name.c_str()});
  ASSERT_GT(full.size(), 154u);
  std::vector<std::string> entries;
  std::string first = Entry(WarnAssetCodeTooLong, {"1234567"});
  ASSERT_EQ(log_.substr(0, first.size()), first);  // column order: code first
  std::string second = log_.substr(first.size());
  ASSERT_EQ(second.substr(second.size() - 2), "\r\n");
  std::string body = second.substr(0, second.size() - 2);
  EXPECT_EQ(body.size(), 151u);
  EXPECT_EQ(body, full.substr(0, 151));
}

// Commas and spaces are removed before the number is read, and the quantity is rounded to two
// places: 12.345 gives 12.35. The unit is the text after the number, and in "1あabc" the unit shown
// is abc. Values from 999999.97 up warn but are still written. Negative values warn only in the
// -1e20 case, where the quantity is too large to write, and that case logs an error instead.
TEST_F(WriterTest, QuantityAndUnit) {
  struct Case {
    std::string text;
    const char* quantity;
    std::string unit;
    std::string log;
  } cases[] = {
      {.text = "10個", .quantity = "10.00", .unit = "個", .log = ""},
      {.text = "1,000本", .quantity = "1000.00", .unit = "本", .log = ""},
      {.text = "1 000", .quantity = "1000.00", .unit = "", .log = ""},
      {.text = "12.345", .quantity = "12.35", .unit = "", .log = ""},
      {.text = "1.995", .quantity = "2.00", .unit = "", .log = ""},
      {.text = "5kg個", .quantity = "5.00", .unit = "kg個", .log = ""},
      {.text = "m2", .quantity = "0.00", .unit = "", .log = ""},
      {.text = "", .quantity = "0.00", .unit = "", .log = ""},
      {.text = "-3", .quantity = "-3.00", .unit = "", .log = ""},
      {.text = "12345本箱", .quantity = "12345.00", .unit = "本箱", .log = ""},
      // the unit begins on a character boundary
      {.text = "1あabc", .quantity = "1.00", .unit = "abc", .log = ""},
      {.text = "999999.96", .quantity = "999999.96", .unit = "", .log = ""},
      {.text = "999999.99", .quantity = "999999.99",
       .unit = "", .log = Entry(WarnQuantityOverflow, {999999.99})},
      {.text = "999999.97", .quantity = "999999.97",
       .unit = "", .log = Entry(WarnQuantityOverflow, {999999.97})},
      {.text = "999999.999", .quantity = "1000000.00",
       .unit = "", .log = Entry(WarnQuantityOverflow, {999999.999})},
      {.text = "1234567", .quantity = "1234567.00",
       .unit = "", .log = Entry(WarnQuantityOverflow, {1234567.0})},
      {.text = "-1234567", .quantity = "-1234567.00", .unit = "", .log = ""},
      {.text = "99999999999999台", .quantity = "99999999999999.00",
       .unit = "台", .log = Entry(WarnQuantityOverflow, {99999999999999.0})},
      {.text = "100,000,000,000,000台", .quantity = "",
       .unit = "台", .log = Entry(ErrQuantityOverflow, {"100000000000000"})},
      {.text = "-1e20", .quantity = "", .unit = "", .log = Entry(ErrQuantityOverflow, {"-1e20"})},
  };
  // Each case gets a fresh writer, so its log holds only that case's entries.
  for (const Case& c : cases) {
    Begin(Company());
    StKOTEISHISANINFO asset = ExampleAsset();
    std::strcpy(asset.quantityText, c.text.c_str());
    Asset(asset);
    Finish();
    auto rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][InfoColumn_Quantity], c.quantity) << Utf8(c.text);
    EXPECT_EQ(rows[0][InfoColumn_Unit], c.unit) << Utf8(c.text);
    EXPECT_EQ(log_, c.log) << Utf8(c.text) << ": " << Utf8(log_);
  }
}

// Item quantities are hundredths: 250 gives 2.50. The warning starts at 99999997 (999999.97) and
// carries the quantity times 0.01.
TEST_F(WriterTest, ItemQuantities) {
  struct Case {
    std::int32_t quantity;
    const char* text;
    bool warns;
  } cases[] = {
      {250, "2.50", false},           {-250, "-2.50", false},        {0, "0.00", false},
      {150000000, "1500000.00", true}, {99999997, "999999.97", true}, {99999996, "999999.96", false},
  };
  for (const Case& c : cases) {
    Begin(Company());
    ItemRow(LumpSum("77"), Item("1", "机", c.quantity));
    Finish();
    auto rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][InfoColumn_Quantity], c.text);
    EXPECT_EQ(log_, c.warns ? Entry(WarnQuantityOverflow, {c.quantity * 0.01}) : "") << c.quantity;
  }
  Begin(Company());
  ItemRow(LumpSum("77"), Item("1", "机", 150000000));
  Finish();
  // The warning's text shows the quantity with two decimals.
  EXPECT_NE(log_.find("1500000.00"), std::string::npos);
}

// Kind codes are two digits taken from the start of the number's text: 100 gives 10 and -1 stays
// -1. Names longer than 12 bytes are cut on a character boundary. Kind 9 maps methods 4, 0 and 2
// to its own names, unlike kind 1, where method 2 is 定額法.
TEST_F(WriterTest, KindFile) {
  std::string twelve = "ABCDEFGHIJKL";
  std::string thirteen = "ABCDEFGHIJK" + std::string("あ");  // byte 12 starts あ
  Finish({Kind(1, "建物", 2), Kind(11, "土地", 3, 50), Kind(9, "繰延", 4), Kind(9, "繰延", 0),
          Kind(9, "繰延", 2), Kind(10, "車両", 1, 5), Kind(100, twelve.c_str(), 5),
          Kind(-1, thirteen.c_str(), 6), Kind(3, "機械", 3)});
  std::vector<std::string> lines = SplitLines(kinds_);
  const char* header[] = {
      ";/////////////////////////////////////////////////////////////////////////////////////////////",
      ";減価償却 資産種類ファイル",
      ";顧問先\t\t：[0004 法人関与先]",
      ";日付\t\t：2021/4/5",
      ";備考\t\t：",
      ";",
      ";/////////////////////////////////////////////////////////////////////////////////////////////",
      "",
      "[Commonlnf]",
      "SisanSyuruiCDKetasuu=2",
      "HoujinKojinKubun=1",
      "Version=21. 0. 0. 1(FILEVERSION=1.1)",
      "",
      "[Datalnf]",
      "SisanSyurui=1",
      "",
      "[SisanSyurui]",
  };
  const char* rows[] = {
      "01,建物,有形固定資産,償却資産,定額法,除却日まで償却,10,5,申告なし,0.00,100.00,100.00,100.00,0.00,100.00,該当しない",
      "11,土地,有形固定資産,非償却資産,,,0,0,申告なし,0.00,0.00,0.00,0.00,0.00,0.00,該当しない",
      "09,繰延,繰延資産,償却資産,一括決算,除却日まで償却,0,0,申告なし,0.00,100.00,100.00,100.00,0.00,100.00,該当しない",
      "09,繰延,繰延資産,償却資産,定率法,除却日まで償却,0,0,申告なし,0.00,100.00,100.00,100.00,0.00,100.00,該当しない",
      "09,繰延,繰延資産,償却資産,均等償却,除却日まで償却,0,0,申告なし,0.00,100.00,100.00,100.00,0.00,100.00,該当しない",
      "10,車両,有形固定資産,償却資産,定率法,除却日まで償却,5,10,申告なし,0.00,100.00,100.00,100.00,0.00,100.00,該当しない",
      "10,ABCDEFGHIJKL,有形固定資産,償却資産,定率法,除却日まで償却,10,5,,0.00,100.00,100.00,100.00,0.00,100.00,該当しない",
      "-1,ABCDEFGHIJK,有形固定資産,償却資産,定率法,除却日まで償却,10,5,,0.00,100.00,100.00,100.00,0.00,100.00,該当しない",
      "03,機械,有形固定資産,償却資産,定率法,除却日まで償却,10,5,機械及び装置,0.00,100.00,100.00,100.00,0.00,100.00,該当しない",
  };
  // Nothing follows the last row but its CRLF, so there are no blank lines.
  ASSERT_EQ(lines.size(), std::size(header) + std::size(rows)) << Utf8(kinds_);
  for (std::size_t i = 0; i < std::size(header); ++i) EXPECT_EQ(lines[i], header[i]) << i << Utf8(lines[i]);
  for (std::size_t i = 0; i < std::size(rows); ++i)
    EXPECT_EQ(lines[std::size(header) + i], rows[i]) << i << " " << Utf8(lines[std::size(header) + i]);
  EXPECT_EQ(kinds_.substr(kinds_.size() - 2), "\r\n");
  // No blank line appears from the section start to the end.
  EXPECT_EQ(kinds_.find("\r\n\r\n", kinds_.find("[SisanSyurui]")), std::string::npos);
}

// Business form 2 leaves the client line and the HoujinKojinKubun value line empty but keeps them,
// so the file still has 17 lines. The individual form writes 2.
TEST_F(WriterTest, KindFileOfNeitherCorporationNorIndividual) {
  for (std::uint8_t form : {2, static_cast<int>(BusinessForm_Individual)}) {
    Begin(Company(form));
    Finish();
    std::vector<std::string> lines = SplitLines(kinds_);
    ASSERT_EQ(lines.size(), 17u);
    EXPECT_EQ(lines[2], form == 2 ? "" : ";顧問先\t\t：[0004 個人関与先]");
    EXPECT_EQ(lines[10], form == 2 ? "" : "HoujinKojinKubun=2");
  }
}

}  // namespace
