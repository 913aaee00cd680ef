// Ledgers whose texts hold separators, quotes, tabs, double-byte characters
// with 0x5C and 0x7C second bytes and half-width katakana, and whose fields
// hold the largest and smallest values they can: the export runs through,
// every row keeps its 151 columns (texts with commas are written as they
// are, so they add fields), and the columns follow the rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/batchmode.h"
#include "support/app_world.h"
#include "support/batch_run.h"
#include "export/formats.h"
#include "export/logcatalog.h"
#include "host/domaincodes.h"
#include "hoststub/admin.h"
#include "platform/mbcs.h"

namespace {

const char kTexts[] = "名,前\"引\"\tソ表ポｱｲｳ";
const char kMemo[] = "メモ,\"ソ\"\t表ポﾊﾝｶｸ";

std::string Text255(char c) { return std::string(255, c); }

// A CP932 text as a JSON string of the (UTF-8) ledger file.
std::string J(const std::string& cp932) {
  std::string utf8;
  EXPECT_TRUE(PlCp932ToUtf8(cp932, &utf8));
  std::string out = "\"";
  for (char c : utf8) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\t') {
      out += "\\t";
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// Every field of an asset at one end of its range.
std::string Extreme(bool max, int method) {
  const char* i16 = max ? "32767" : "-32768";
  const char* i32 = max ? "2147483647" : "-2147483648";
  const char* u8 = max ? "255" : "0";
  const char* cy = max ? "\"922337203685477.5807\"" : "\"-922337203685477.5808\"";
  const char* i64 = max ? "9223372036854775807" : "-9223372036854775808";
  std::string code = max ? Text255('9') : Text255('A');
  std::string j = "{\"assetCode\": \"" + code + "\", \"kindNo\": " + i32 + ", \"assetName\": \"" +
                  Text255('N') + "\", \"quantityText\": \"" + Text255('9') + "\", \"memo\": \"" +
                  Text255('M') + "\", \"disposalKind\": " + i16 + ", \"capitalExpenditureOf\": \"" +
                  Text255('C') + "\", \"method\": " + std::to_string(method) + ", \"usefulLife\": " + i16 +
                  ", \"depreciationRate\": " + i32 + ", \"residualRate\": " + i32 +
                  ", \"limitIsAmount\": " + u8 + ", \"businessUseRatio\": " + i16 +
                  ", \"sgaRatio\": " + i16 + ", \"monthsFactor\": " + i16 + ", \"monthsPeriod\": " + i16 +
                  ", \"monthsInput\": " + u8 + ", \"rateRuleDate\": " + i32 + ", \"acquisitionDate\": " + i32 +
                  ", \"disposalDate\": " + i32 + ", \"enteredDepreciation\": " + i64;
  for (const char* k : {"acquisitionCost", "compressionAmount", "openingBookValue", "limitValue",
                        "residualValue", "depreciationBase", "sgaAmount", "manufacturingAmount",
                        "accumulatedDepreciation", "closingBookValue", "disposalPrice", "revisedCost",
                        "computedDepreciation", "specialDepreciation", "additionalDepreciation"})
    j += std::string(", \"") + k + "\": " + cy;
  if (method == Method_LumpSum) {
    j += ", \"items\": [ {\"itemNo\": \"" + Text255('7') + "\", \"itemName\": \"" + Text255('I') +
         "\", \"itemAcquisitionDate\": " + i32 + ", \"itemAcquisitionCost\": " + cy +
         ", \"itemQuantity\": " + i32 + "} ]";
  }
  return j + "}";
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> f(1);
  for (char c : line) {
    if (c == ',') {
      f.emplace_back();
    } else {
      f.back() += c;
    }
  }
  return f;
}

TEST_F(AppWorld, ExtremeTextsAndValuesExportByTheRules) {
  const std::string ledger =
      R"({"dataNo": 1, "companyName": )" + J(kTexts) + R"(, "periodStart": 20210401,
      "periodEnd": 20220331,
      "kinds": [ {"kindNo": 2147483647, "kindName": )" + J("種類,\"ソ\"ﾃｽﾄ") + R"(,
                  "defaultMethod": 32767, "residualRatio": 2147483647},
                 {"kindNo": -2147483648, "kindName": "", "defaultMethod": -32768,
                  "residualRatio": -2147483648} ],
      "assets": [
        {"assetCode": "A,1", "kindNo": 5, "assetName": )" + J(kTexts) +
      R"(, "quantityText": )" + J("1,234.5ｷﾛ") + R"(, "memo": )" + J(kMemo) +
      R"(, "method": 6, "businessUseRatio": 10000},
  )" + Extreme(true, 6) + ",\n" + Extreme(false, 6) + ",\n" + Extreme(true, 32767) + ",\n" +
      Extreme(false, -32768) + ",\n" + Extreme(true, 4) + ",\n" + Extreme(false, 4) + "]}";
  ClHostAdmin admin(home_);
  ASSERT_TRUE(admin.Init(true).ok());
  const StHostStatus s = admin.ImportJson(ledger, "extreme.json");
  ASSERT_TRUE(s.ok()) << s.message();
  ASSERT_TRUE(admin.Login("u", 1).ok());
  HostReset();

  ClCommandLine c;
  c.batch = true;
  c.dest = "C:\\out\\a.csv";
  c.createFolders = true;
  const int status = RunBatchCaptured(kEditionTal, c).status;
  ASSERT_EQ(status, RunResult_Remarks);

  const std::vector<std::string> lines = Lines(ReadWinFile("C:\\out\\a.csv"));
  ASSERT_EQ(lines.size(), 7u + 7u);  // header, heading; 5 assets and 2 items
  std::vector<std::vector<std::string>> rows;
  for (std::size_t i = 7; i < lines.size(); ++i) rows.push_back(Fields(lines[i]));

  // The texts row: the code, the name and the first memo part each hold one
  // comma, written as it is; quotes, tabs and the double-byte characters pass
  // unchanged.
  EXPECT_EQ(rows[0].size(), 151u + 3u);
  EXPECT_EQ(lines[7].rfind("000A,1,", 0), 0u) << lines[7];
  EXPECT_NE(lines[7].find(std::string(",") + kTexts + ","), std::string::npos);
  EXPECT_NE(lines[7].find(",1234.50,ｷﾛ,"), std::string::npos);
  EXPECT_NE(lines[7].find("メモ,\"ソ\"\t表ポﾊﾝｶｸ"), std::string::npos);

  const std::string amountMark(12, '*');
  for (std::size_t r = 1; r < rows.size(); ++r) {
    SCOPED_TRACE("row " + std::to_string(r));
    ASSERT_EQ(rows[r].size(), 151u);
    // Codes: the last 6 bytes (8 with the item number for an item).
    EXPECT_EQ(rows[r][InfoColumn_AssetCode].size(), r >= 5 ? 8u : 6u) << rows[r][InfoColumn_AssetCode];
    EXPECT_EQ(rows[r][InfoColumn_AssetName].size(), 32u);  // the name cut to 32 bytes
    EXPECT_EQ(rows[r][InfoColumn_AcquisitionCost], amountMark);  // beyond the column
  }
  for (std::size_t r = 1; r <= 4; ++r) {
    SCOPED_TRACE("row " + std::to_string(r));
    EXPECT_EQ(rows[r][InfoColumn_Quantity], "");  // quantity of 10^14 or more: left empty
    EXPECT_EQ(rows[r][InfoColumn_Unit], "");  // the text ends with a digit: no unit
    EXPECT_EQ(rows[r][InfoColumn_ClosingBookValue], amountMark);
    EXPECT_EQ(rows[r][InfoColumn_MemoUpper].size(), 20u);  // memo, first part
  }
  // The year's total overflows its 11 places.
  EXPECT_EQ(rows[1][InfoColumn_YearDepreciation], std::string(11, '*'));

  const std::string log = ReadWinFile("C:\\out\\QuillTalSysErr.txt");
  for (const char* amount : {"922337203685477", "-922337203685477"}) {
    char entry[256];
    std::snprintf(entry, sizeof entry, ErrAmountOverflow, amount);
    EXPECT_NE(log.find(entry), std::string::npos) << amount;
  }
  // The quantity of 255 nines: refused whole (the entry is cut at 152 bytes).
  EXPECT_NE(log.find("＜ERROR＞\n数量｢" + std::string(100, '9')), std::string::npos);

  const std::vector<std::string> kinds = Lines(ReadWinFile("C:\\out\\syurui.SSC"));
  ASSERT_EQ(kinds.size(), 17u + 2u);
}

}  // namespace
