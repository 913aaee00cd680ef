// Ledger files as users meet them: values the accounting application would
// not normally hold (warned about, or refused with --strict), files that are
// not UTF-8 text, large objects, and show -> import giving the identical
// data set.
#include <sqlite3.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host_home.h"
#include "hoststub/jsontree.h"
#include "hoststub/ledgerout.h"

namespace {

// Ledger file tests; each starts from an empty, initialised host database.
class LedgerFileTest : public HostHomeTest {
 protected:
  void SetUp() override {
    HostHomeTest::SetUp();
    ASSERT_TRUE(admin_->Init(false).ok());
  }

  // Every stored value of data set `dataNo` (rows in the host's order, the
  // data set's own row number left out), for comparing two states.
  std::string Rows(int dataNo) {
    // Opens the database file directly through SQLite, alongside the host's own connection, to
    // read its raw rows.
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open((home_ + "/host.db").c_str(), &db), SQLITE_OK);
    std::string out;
    // Column `drop` (the row's own number, which depends on the data set's)
    // is left out.
    auto dump = [&](const std::string& sql, int drop = -1) {
      sqlite3_stmt* stmt = nullptr;
      EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK) << sql;
      while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
          if (i == drop) continue;
          // Blob values are appended byte for byte; any other value is appended as
          // sqlite3_column_int64 returns it, so NULL shows as 0.
          if (sqlite3_column_type(stmt, i) == SQLITE_BLOB)
            out.append(static_cast<const char*>(sqlite3_column_blob(stmt, i)),
                       sqlite3_column_bytes(stmt, i));
          else
            out += std::to_string(sqlite3_column_int64(stmt, i));
          // Bars separate columns and newlines separate rows, so neighbouring values cannot run
          // together.
          out += '|';
        }
        out += '\n';
      }
      sqlite3_finalize(stmt);
    };
    // A subquery that gives the data set's internal row id, used by each statement below.
    const std::string set = "(SELECT id FROM datasets WHERE dataNo = " + std::to_string(dataNo) + ")";
    dump("SELECT dataNo, dataId, companyName, periodStart, periodEnd, dataKind, businessForm,"
         " assetCount FROM datasets WHERE id = " + set);
    dump("SELECT * FROM kinds WHERE setId = " + set + " ORDER BY seq", 0);
    // Asset ids pack the data set's row id into the high 32 bits and the asset's number into the
    // low 32, so this range selects exactly one set's assets. For row id 3 that is 12884901888 to
    // 17179869183. The low half is kept as column 0, and the full id in column 1 is dropped.
    dump("SELECT id & 4294967295, * FROM assets WHERE id >= (" + set + " << 32) AND id < ((" +
         set + " + 1) << 32) ORDER BY id", 1);
    // Items are matched through their asset's packed id in the same way and ordered within each
    // asset by seq.
    dump("SELECT assetId & 4294967295, * FROM items WHERE assetId >= (" + set +
         " << 32) AND assetId < ((" + set + " + 1) << 32) ORDER BY assetId, seq", 1);
    sqlite3_close(db);
    return out;
  }

  // show, remove, import of what show gave: the stored rows must not change.
  void RoundTrip(int dataNo) {
    // The set must have at least its datasets row, or an empty comparison would pass.
    const std::string before = Rows(dataNo);
    ASSERT_NE(before.find('\n'), std::string::npos);
    std::string json;
    StHostStatus s = admin_->Show(dataNo, &json);
    ASSERT_TRUE(s.ok()) << s.message();
    // Removing first makes the import create the set again, and its row id may change, which is
    // why Rows leaves the packed ids out.
    ASSERT_TRUE(admin_->Remove(dataNo).ok());
    std::vector<std::string> warnings;
    s = admin_->ImportJson(json, "shown.json", false, &warnings);
    ASSERT_TRUE(s.ok()) << s.message();
    EXPECT_EQ(Rows(dataNo), before) << "data set " << dataNo;
    std::string again;
    ASSERT_TRUE(admin_->Show(dataNo, &again).ok());
    // Showing the reimported set must give the same text again.
    EXPECT_EQ(again, json);
  }
};

// Each asset is imported twice. Without strict it must import with exactly the expected warning,
// or with none. With strict a warned value is refused, the same warning is still reported and the
// listing stays unchanged. Dates must be real days: 20230229 warns, while 20240229, in a leap
// year, does not.
TEST_F(LedgerFileTest, ImplausibleValuesAreImportedWithAWarningOrRefusedWhenStrict) {
  const std::string kind = R"({"kindNo": 5, "kindName": "備品"})";
  const struct {
    std::string asset;
    std::string warning;  // empty: none
  } cases[] = {
      {R"({"assetCode": "A", "kindNo": 5, "method": 6})", ""},
      {R"({"assetCode": "A", "kindNo": 5, "method": 42})",
       "t.json: assets[0] (assetCode \"A\"): method: 42, expected a depreciation method 1 to 8"},
      {R"({"assetCode": "A", "kindNo": 5, "method": 6, "acquisitionDate": 20231341})",
       "t.json: assets[0] (assetCode \"A\"): acquisitionDate: 20231341, expected a date YYYYMMDD or 0"},
      {R"({"assetCode": "A", "kindNo": 5, "method": 6, "disposalDate": 20230229})",
       "t.json: assets[0] (assetCode \"A\"): disposalDate: 20230229, expected a date YYYYMMDD or 0"},
      {R"({"assetCode": "A", "kindNo": 5, "method": 6, "disposalDate": 20240229})", ""},
      {R"({"assetCode": "A", "kindNo": 77, "method": 6})",
       "t.json: assets[0] (assetCode \"A\"): kindNo: 77, expected the kindNo of one of the ledger's kinds"},
      {R"({"kindNo": 5, "method": 6})",
       "t.json: assets[0]: assetCode: missing, expected the asset's code"},
      {R"({"assetCode": "A", "kindNo": 5, "method": 6, "businessUseRatio": 10001})",
       "t.json: assets[0] (assetCode \"A\"): businessUseRatio: 10001, expected 0 to 10000 (hundredths of a percent)"},
      {R"({"assetCode": "A", "kindNo": 5, "method": 6, "sgaRatio": 101})",
       "t.json: assets[0] (assetCode \"A\"): sgaRatio: 101, expected 0 to 100 (percent)"},
      {R"({"assetCode": "A", "kindNo": 5, "method": 6, "items": [{"itemNo": "1"}]})",
       "t.json: assets[0] (assetCode \"A\"): items: 1 items, expected breakdown items only on a lump-sum asset (method 4)"},
      {R"({"assetCode": "A", "kindNo": 5, "method": 4, "items": [{"itemNo": "1", "itemAcquisitionDate": 2023}]})",
       "t.json: assets[0] (assetCode \"A\"): items[0]: itemAcquisitionDate: 2023, expected a date YYYYMMDD or 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.asset);
    const std::string json = Ledger(3, c.asset, kind);
    std::vector<std::string> warnings;
    StHostStatus s = admin_->ImportJson(json, "t.json", false, &warnings);
    ASSERT_TRUE(s.ok()) << s.message();
    // A case produces either no warning or exactly one.
    ASSERT_EQ(warnings.size(), c.warning.empty() ? 0u : 1u);
    if (!c.warning.empty()) {
      EXPECT_EQ(warnings[0], c.warning);
      // The success message counts the values imported with a warning.
      EXPECT_NE(s.message().find("; 1 value that the accounting application would not normally "
                                 "hold, imported as it is"), std::string::npos) << s.message();
    }
    // --strict refuses the ledger and keeps what was there.
    ASSERT_TRUE(admin_->Remove(3).ok());
    const std::string before = Listing();
    warnings.clear();
    s = admin_->ImportJson(json, "t.json", true, &warnings);
    // Strict succeeds only on a clean asset; that set is then removed so the next case starts
    // without data set 3.
    EXPECT_EQ(s.ok(), c.warning.empty()) << s.message();
    if (!c.warning.empty()) {
      EXPECT_EQ(s.message(), "t.json: refused: 1 value that the accounting application would "
                             "not normally hold (without --strict they are imported with a warning)");
      EXPECT_EQ(Listing(), before);
      ASSERT_EQ(warnings.size(), 1u);
    } else {
      ASSERT_TRUE(admin_->Remove(3).ok());
    }
  }
  // A ledger without its data set number is an error, not data set 0.
  StHostStatus s = admin_->ImportJson(R"({"companyName": "x", "assets": []})", "t.json");
  EXPECT_EQ(s.message(), "t.json: dataNo: missing (every ledger names its data set number)");
}

TEST_F(LedgerFileTest, ReimportSaysReplaced) {
  StHostStatus s = admin_->ImportJson(Ledger(4, R"({"assetCode": "A", "method": 6})"), "t.json");
  // The message's first word tells whether the number was new or already present.
  EXPECT_EQ(s.message().rfind("imported data set 4 ", 0), 0u) << s.message();
  s = admin_->ImportJson(Ledger(4, R"({"assetCode": "A", "method": 6})"), "t.json");
  EXPECT_EQ(s.message().rfind("replaced data set 4 ", 0), 0u) << s.message();
}

// The big-endian text carries no byte order mark, only a zero byte before each ASCII character,
// and must still be named as UTF-16.
TEST_F(LedgerFileTest, FilesThatAreNotUtf8TextSayHowToConvert) {
  const std::string sjis = Sjis(R"({"dataNo": 1, "companyName": "株式会社"})");
  std::string utf16le("\xFF\xFE", 2);
  for (char c : std::string(R"({"dataNo": 1})")) {
    utf16le += c;
    utf16le += '\0';
  }
  std::string utf16be;
  for (char c : std::string(R"({"dataNo": 1})")) {
    utf16be += '\0';
    utf16be += c;
  }
  const struct {
    std::string bytes;
    std::string message;
  } cases[] = {
      {sjis, "t.json: the file is not UTF-8 (it reads as Shift_JIS / CP932): a ledger file must be "
             "UTF-8; convert it first, for example: iconv -f CP932 -t UTF-8 in.json > out.json"},
      {utf16le, "t.json: the file is UTF-16 (little-endian) text, not UTF-8: a ledger file must be "
                "UTF-8; convert it first, for example: iconv -f UTF-16 -t UTF-8 in.json > out.json"},
      {utf16be, "t.json: the file is UTF-16 (big-endian) text, not UTF-8: a ledger file must be "
                "UTF-8; convert it first, for example: iconv -f UTF-16 -t UTF-8 in.json > out.json"},
      // Nothing may hide behind the document: a zero byte would end it early.
      {std::string(R"({"dataNo": 1})") + std::string(1, '\0') + "{\"dataNo\": 2}",
       "t.json: a zero byte at byte 13: a ledger file is JSON text"},
      {R"({"dataNo": 1} {"dataNo": 2})", ""},
  };
  // A case with an empty message only has to fail: two documents in a row are refused whatever the
  // wording. The zero byte in the other case follows the 13 bytes of the first document.
  for (const auto& c : cases) {
    StHostStatus s = admin_->ImportJson(c.bytes, "t.json");
    EXPECT_FALSE(s.ok());
    if (!c.message.empty()) {
      EXPECT_EQ(s.message(), c.message);
    }
  }
  // A UTF-8 byte order mark is fine.
  EXPECT_TRUE(admin_->ImportJson("\xEF\xBB\xBF{\"dataNo\": 5}", "t.json").ok());
}

// The repeated-key check costs the same per key however large the object.
TEST_F(LedgerFileTest, LargeObjectsParseInLinearTime) {
  // 200000 distinct keys k0, k1, and so on in one object; comparing each key with every earlier
  // one would take about 2 × 10^10 comparisons.
  std::string json = "{";
  for (int i = 0; i < 200000; ++i) json += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":1";
  json += "}";
  StJsonNode root;
  const auto start = std::chrono::steady_clock::now();
  const StHostStatus parsed = HostParseJson(json, &root);
  ASSERT_TRUE(parsed.ok()) << parsed.message();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(root.members.size(), 200000u);
  EXPECT_LT(seconds, 10.0);  // about 0.3 s; a check per pair of keys takes minutes
  // Repeated keys are still refused: the second "a" is caught even with "b" between the two.
  EXPECT_FALSE(HostParseJson("{\"a\":1,\"b\":2,\"a\":3}", &root).ok());
}

// RoundTrip covers the data sets 1, 2, 7 and 9 that these imports create. Set 9 holds the
// extremes: quotes, backslashes and a tab in texts, the full CY range written as strings, the
// smallest integers and an empty item list.
TEST_F(LedgerFileTest, ShowThenImportGivesTheIdenticalDataSet) {
  // The demo, a generated mix, the export tests' ledger, and extremes.
  ASSERT_TRUE(admin_->Demo().ok());
  ASSERT_TRUE(admin_->Generate(400, 11, 2).ok());
  std::ifstream mix(SourcePath("tests/export/data/ledger_mix.json"));
  std::stringstream text;
  text << mix.rdbuf();
  Import(text.str());
  // The company name mixes a quote, a backslash and a tab, which show must escape again for the
  // reimport to match.
  Import(R"({"dataNo": 9, "dataId": "other id", "companyName": "引用\"符\\と\t制御",
    "periodStart": -1, "businessForm": 255, "kinds": [{"kindNo": -2147483648, "kindName": ""}],
    "assets": [{"assetCode": "ｱ\\\"", "acquisitionCost": "-922337203685477.5808",
                "openingBookValue": "922337203685477.5807", "compressionAmount": "0.0001",
                "limitValue": "-0.5", "enteredDepreciation": -9223372036854775808,
                "method": 4, "items": []},
               {"assetCode": "B", "method": 6, "items": [{"itemNo": "x", "itemAcquisitionCost": 1.25}]}]})");
  for (int dataNo : {1, 2, 7, 9}) RoundTrip(dataNo);
  std::string none;
  // Showing an absent number names it and points to the list command.
  EXPECT_EQ(admin_->Show(8, &none).message(),
            "there is no data set numbered 8 (quill-host list shows them)");
}

// The text is the value divided by 10000, with trailing fraction zeros dropped and no point for
// whole numbers: 15000 gives 1.5 and 10000 gives 1. INT64_MAX and INT64_MIN must print in full.
TEST(CurrencyText, IsTheShortestExactDecimal) {
  const struct {
    CY value;
    const char* text;
  } cases[] = {
      {0, "0"}, {10000, "1"}, {15000, "1.5"}, {1, "0.0001"}, {-1, "-0.0001"},
      {-5000, "-0.5"}, {INT64_MAX, "922337203685477.5807"}, {INT64_MIN, "-922337203685477.5808"},
  };
  for (const auto& c : cases) EXPECT_EQ(HostCurrencyText(c.value), c.text);
}

}  // namespace
