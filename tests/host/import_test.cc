// Ledger import: exact amounts, CP932 texts, errors that name their place,
// and all-or-nothing.
#include <cstring>
#include <memory>
#include <string>

#include "host/hostapi.h"
#include "host_home.h"
#include "platform/wintypes.h"

namespace {

// Every import test starts on a newly initialised, empty host database, so each data set below is
// created from nothing.
class ImportTest : public HostHomeTest {
 protected:
  void SetUp() override {
    HostHomeTest::SetUp();
    // Init(false) refuses an existing database; the world is new, so it must succeed here.
    ASSERT_TRUE(admin_->Init(false).ok());
  }

  // Reads asset `index` of data set `dataId` through the host's walk.
  void ReadAsset(const char* dataId, long index, StKOTEISHISANINFO* asset,
                 StKOTEINENINFO* year) {
    // Opens a walk over the data set whose id is dataId, moves to the asset at index and closes
    // the walk; any nonzero code fails the test and shows the host's last error.
    ClRuleGenkashokyaku rule;
    rule.SetCurDataID(dataId);
    ASSERT_EQ(rule.MoveReady(nullptr, 0, 0), 0) << HostLastError();
    StKOTEITSUKIINFO months;
    // Move also fills a month record; callers here look only at the asset and the year.
    ASSERT_EQ(rule.Move(index, asset, year, &months), 0) << HostLastError();
    rule.MoveFinish();
  }

  // Returns the message of an import that must fail; an unexpected success is reported with its
  // JSON, and its message is still returned, so the caller's comparison fails as well.
  std::string ImportError(const std::string& json) {
    StHostStatus s = admin_->ImportJson(json, "test.json");
    EXPECT_FALSE(s.ok()) << json;
    return s.message();
  }
};

// Amounts are stored scaled by 10000, that is with four fraction digits, and are read from the
// number's text rather than through a double: 922337203685.4775 becomes 9223372036854775, an odd
// integer above 2^53 that no double holds exactly. Number literals and decimal strings are both
// accepted, and an exponent works in a literal: 1e3 gives 10000000.
TEST_F(ImportTest, AmountsAreExactFromTheNumbersOwnText) {
  Import(Ledger(1, R"({"assetCode": "A1",
      "acquisitionCost": 922337203685.4775, "compressionAmount": 0.3,
      "openingBookValue": "123456789012.5", "limitValue": "-0.0001",
      "residualValue": 1e3, "depreciationBase": 300000,
      "computedDepreciation": "75000.0000", "specialDepreciation": -12.34,
      "enteredDepreciation": 9007199254740993})"));
  auto asset = std::make_unique<StKOTEISHISANINFO>();
  StKOTEINENINFO year;
  ReadAsset("1", 0, asset.get(), &year);
  EXPECT_EQ(asset->acquisitionCost, 9223372036854775);
  EXPECT_EQ(asset->compressionAmount, 3000);
  EXPECT_EQ(asset->openingBookValue, 1234567890125000);
  // A string amount keeps its sign down to the smallest unit: -0.0001 is stored as -1.
  EXPECT_EQ(asset->limitValue, -1);
  EXPECT_EQ(asset->residualValue, 10000000);
  EXPECT_EQ(asset->depreciationBase, 3000000000);
  EXPECT_EQ(year.computedDepreciation, 750000000);
  EXPECT_EQ(year.specialDepreciation, -123400);
  // enteredDepreciation is an unscaled integer; 9007199254740993 is 2^53 + 1, so it is checked
  // that integers, too, are taken from the text.
  EXPECT_EQ(year.enteredDepreciation, 9007199254740993);
}

// Checks that texts are converted from UTF-8 to CP932 and that integers fill their full widths:
// kindNo and depreciationRate are 32-bit, method and usefulLife 16-bit, limitIsAmount 0 to 255.
TEST_F(ImportTest, TextsAreStoredAsCp932AndIntegersAtTheirWidth) {
  Import(R"({"dataNo": 7, "dataId": "D-7", "companyName": "株式会社サンプル",
      "periodStart": 20210401, "periodEnd": 20220331, "dataKind": 99, "businessForm": 4,
      "kinds": [{"kindNo": 5, "kindName": "工具器具備品", "defaultMethod": 6, "residualRatio": 10}],
      "assets": [{"assetCode": "123", "kindNo": -2147483648, "assetName": "パソコン①",
        "quantityText": "1,200.5㎡", "memo": "～本社～", "method": 32767,
        "usefulLife": -32768, "limitIsAmount": 255, "disposalKind": 5,
        "depreciationRate": 2147483647}]})");
  auto asset = std::make_unique<StKOTEISHISANINFO>();
  StKOTEINENINFO year;
  ReadAsset("D-7", 0, asset.get(), &year);
  // The stored bytes are compared against the CP932 form of the input; ①, ㎡ and ～ fall outside
  // plain JIS X 0208 and need CP932's extensions.
  EXPECT_EQ(std::string(asset->assetName), Sjis("パソコン①"));
  EXPECT_EQ(std::string(asset->quantityText), Sjis("1,200.5㎡"));
  EXPECT_EQ(std::string(asset->memo), Sjis("～本社～"));
  EXPECT_EQ(asset->kindNo, INT32_MIN);
  EXPECT_EQ(asset->method, 32767);
  EXPECT_EQ(asset->usefulLife, -32768);
  EXPECT_EQ(asset->limitIsAmount, 255);
  EXPECT_EQ(asset->disposalKind, 5);
  EXPECT_EQ(asset->depreciationRate, INT32_MAX);

  StDATAINFO info;
  // The data set walk: get a cursor, ready it, then each WalkDat fills the next record until it
  // returns nonzero, and finally release the cursor.
  ClSetData* sets = ClDataMgr::Inst()->GetSetObject(5, 1);
  long cursor = 0;
  ASSERT_EQ(sets->GetDatCursor(&cursor), 0);
  ASSERT_EQ(sets->ReadyDat(cursor, 0), 0);
  ASSERT_EQ(sets->WalkDat(&info, cursor), 0);
  EXPECT_STREQ(info.dataId, "D-7");
  EXPECT_EQ(info.dataNo, 7);
  EXPECT_EQ(std::string(info.companyName), Sjis("株式会社サンプル"));
  EXPECT_EQ(info.periodStart, 20210401);
  EXPECT_EQ(info.periodEnd, 20220331);
  EXPECT_EQ(info.dataKind, 99);
  EXPECT_EQ(info.businessForm, 4);
  // Only data set 7 exists, so the second step reports the end.
  EXPECT_NE(sets->WalkDat(&info, cursor), 0);
  sets->ReleaseDatCursor(cursor);
}

TEST_F(ImportTest, TextCapacitiesAreBytesOfCp932) {
  // 127 double-byte characters and one letter: 255 bytes fits, 256 does not.
  std::string fits(127 * 3, '\0');
  // The string is reserved for UTF-8's 3 bytes per あ and then emptied; the limit counts the 2
  // CP932 bytes per character, not the 381 UTF-8 bytes.
  fits.clear();
  for (int i = 0; i < 127; ++i) fits += "あ";
  // kindName holds at most 81 bytes, and 81 ASCII letters are exactly that.
  Import(Ledger(1, "{\"assetName\": \"" + fits + "a\"}",
                "{\"kindNo\": 1, \"kindName\": \"" + std::string(81, 'k') + "\"}"));
  // One more letter makes 256 bytes. The message gives the file, the array index, the asset's code
  // and the key.
  EXPECT_EQ(ImportError(Ledger(1, "{\"assetCode\": \"X\", \"assetName\": \"" + fits + "ab\"}")),
            "test.json: assets[0] (assetCode \"X\"): assetName: too long: 256 bytes in CP932, "
            "at most 255");
  // An empty assets fragment leaves an empty array, so only the kind is at fault; a kind is named
  // by its kindNo.
  EXPECT_EQ(ImportError(Ledger(1, "", "{\"kindNo\": 3, \"kindName\": \"" + std::string(82, 'k') + "\"}")),
            "test.json: kinds[0] (kindNo 3): kindName: too long: 82 bytes in CP932, at most 81");
}

TEST_F(ImportTest, ErrorsNameTheFileTheAssetAndTheKey) {
  // Each case pairs a bad ledger with its exact message. Integer fields refuse strings and
  // fractions; amounts take numbers or decimal strings with at most four fraction digits. Repeated
  // keys and nesting deeper than 64 are parse errors and carry no path.
  const struct {
    std::string json;
    std::string message;
  } cases[] = {
      {Ledger(1, R"({"assetCode": "A1"}, {"assetCode": "B2", "acquisitionCosts": 1})"),
       "test.json: assets[1] (assetCode \"B2\"): acquisitionCosts: unknown key"},
      {R"({"dataNo": 1, "owner": "x"})", "test.json: owner: unknown key"},
      {Ledger(1, R"({"assetCode": "A1", "method": 40000})"),
       "test.json: assets[0] (assetCode \"A1\"): method: 40000 is out of range (-32768 to 32767)"},
      {Ledger(1, R"({"limitIsAmount": 256, "assetCode": "A1"})"),
       "test.json: assets[0] (assetCode \"A1\"): limitIsAmount: 256 is out of range (0 to 255)"},
      {Ledger(1, R"({"assetCode": "A1", "kindNo": "5"})"),
       "test.json: assets[0] (assetCode \"A1\"): kindNo: must be an integer, not a string"},
      {Ledger(1, R"({"assetCode": "A1", "usefulLife": 4.5})"),
       "test.json: assets[0] (assetCode \"A1\"): usefulLife: must be an integer, not 4.5"},
      {Ledger(1, R"({"assetCode": "A1", "enteredDepreciation": 9223372036854775808})"),
       "test.json: assets[0] (assetCode \"A1\"): enteredDepreciation: 9223372036854775808 is out of range "
       "(-9223372036854775808 to 9223372036854775807)"},
      {Ledger(1, R"({"assetCode": "A1", "acquisitionCost": 1.23456})"),
       "test.json: assets[0] (assetCode \"A1\"): acquisitionCost: \"1.23456\": more than four fraction digits"},
      {Ledger(1, R"({"assetCode": "A1", "closingBookValue": "1e3"})"),
       "test.json: assets[0] (assetCode \"A1\"): closingBookValue: \"1e3\": not a decimal number"},
      {Ledger(1, R"({"assetCode": "A1", "disposalPrice": null})"),
       "test.json: assets[0] (assetCode \"A1\"): disposalPrice: must be an amount (a number or a decimal string), not null"},
      {Ledger(1, R"({"assetCode": "A1", "assetName": "김치"})"),
       "test.json: assets[0] (assetCode \"A1\"): assetName: the character \"김\" (U+AE40) at character 1 cannot be stored in CP932"},
      {Ledger(1, R"({"assetCode": "A1", "memo": "ab\u0000c"})"),
       "test.json: assets[0] (assetCode \"A1\"): memo: a text must not hold the NUL character"},
      {Ledger(1, R"({"assetCode": "A1", "method": 4, "items": [{"itemNo": "1"}, {"itemNo": "2", "itemQuantity": 2147483648}]})"),
       "test.json: assets[0] (assetCode \"A1\"): items[1]: itemQuantity: 2147483648 is out of range (-2147483648 to 2147483647)"},
      {Ledger(1, R"({"assetCode": "A1", "items": [{"itemNo": "1", "itemKey": 1}]})"),
       "test.json: assets[0] (assetCode \"A1\"): items[0]: itemKey: unknown key"},
      {Ledger(1, R"({"assetCode": "A1"}, 5)"), "test.json: assets[1]: (asset): must be an object, not a number"},
      {Ledger(1, R"({"kindNo": 1, "kindNo": 2})"),
       "test.json: the key \"kindNo\" appears twice in one object"},
      {Ledger(1, "", R"({"kindNo": 1, "residualRatio": "10"})"),
       "test.json: kinds[0] (kindNo 1): residualRatio: must be an integer, not a string"},
      {R"({"dataNo": 2147483648})", "test.json: dataNo: 2147483648 is out of range (-2147483648 to 2147483647)"},
      {R"({"dataNo": 1, "dataId": ""})", "test.json: dataId: must not be empty"},
      {R"({"dataNo": 1, "assets": {}})", "test.json: assets: must be an array, not an object"},
      {R"([1, 2])", "test.json: (top): a ledger is an object, not an array"},
      {std::string(100000, '[') + std::string(100000, ']'),
       "test.json: nested more than 64 levels deep"},
  };
  // The JSON is printed on failure to tell the cases apart.
  for (const auto& c : cases) EXPECT_EQ(ImportError(c.json), c.message) << c.json;

  std::string bad = ImportError("{\"dataNo\": 1,");
  // Syntax errors give a byte position followed by parser detail, so only the fixed prefix is
  // compared; the text is 13 bytes long and breaks off where another key was due.
  EXPECT_EQ(bad.rfind("test.json: not valid JSON near byte 14: ", 0), 0u) << bad;
}

// Imports that fail partway, after some valid assets, must leave the listing and the stored assets
// exactly as they were.
TEST_F(ImportTest, AFailedImportChangesNothing) {
  Import(Ledger(1, R"({"assetCode": "OLD1"}, {"assetCode": "OLD2"})"));
  ASSERT_TRUE(admin_->Login("u", 1).ok());
  std::string before = Listing();

  // Replacing data set 1 fails at its third asset; adding set 2 fails too.
  ImportError(Ledger(1, R"({"assetCode": "N1"}, {"assetCode": "N2"}, {"assetCode": "N3", "method": "x"})"));
  // A new data set number whose second asset has an unknown key is not created either.
  ImportError(Ledger(2, R"({"assetCode": "N1"}, {"assetCode": "N2", "bogus": 1})"));
  EXPECT_EQ(Listing(), before);
  auto asset = std::make_unique<StKOTEISHISANINFO>();
  StKOTEINENINFO year;
  ReadAsset("1", 1, asset.get(), &year);
  // Asset index 1 still holds the old second asset, not N2 from the refused replacement.
  EXPECT_STREQ(asset->assetCode, "OLD2");

  // A data id that another data set uses is refused as a whole.
  Import(Ledger(2, R"({"assetCode": "S2"})"));
  std::string withTwo = Listing();
  // A ledger without dataId gets its number as text, as ReadAsset("1", ...) shows, so data set 2
  // owns the id "2" and data set 3 cannot take it.
  EXPECT_EQ(ImportError(R"({"dataNo": 3, "dataId": "2", "assets": [{"assetCode": "Z"}]})"),
            "test.json: dataNo 3: the data id is already used by data set 2");
  EXPECT_EQ(Listing(), withTwo);
}

// Reimporting a number replaces its assets, their items and its kinds outright instead of merging:
// after the second import only asset C and kind 9 remain.
TEST_F(ImportTest, ASameNumberReplacesTheDataSet) {
  Import(Ledger(1, R"({"assetCode": "A", "method": 4, "items": [{"itemNo": "1"}]}, {"assetCode": "B"})",
                R"({"kindNo": 1}, {"kindNo": 2})"));
  Import(Ledger(1, R"({"assetCode": "C"})", R"({"kindNo": 9})"));
  ClRuleGenkashokyaku rule;
  rule.SetCurDataID("1");
  ASSERT_EQ(rule.MoveReady(nullptr, 0, 0), 0);
  long count = -1;
  ASSERT_EQ(rule.GetCount(&count), 0);
  EXPECT_EQ(count, 1);
  auto asset = std::make_unique<StKOTEISHISANINFO>();
  StKOTEINENINFO year;
  StKOTEITSUKIINFO months;
  ASSERT_EQ(rule.Move(0, asset.get(), &year, &months), 0);
  EXPECT_STREQ(asset->assetCode, "C");
  StSHISANKUBUNINFO* kinds = nullptr;
  // The kinds array is allocated by the host and handed to the caller, which frees it with
  // CoTaskMemFree.
  ASSERT_EQ(rule.LoadShisanKubunInfo(&kinds, &count), 0);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(kinds[0].kindNo, 9);
  CoTaskMemFree(kinds);
}

// Refused logins leave the database unchanged: an unknown data set, a 65-byte user id and an empty
// one. A 64-byte id is the longest accepted.
TEST_F(ImportTest, LoginChecksUserAndSelection) {
  Import(Ledger(1, ""));
  std::string before = Listing();
  StHostStatus s = admin_->Login("u", 5);
  EXPECT_FALSE(s.ok());
  EXPECT_EQ(s.message(),
            "there is no data set numbered 5 to select (import one first; quill-host list shows them)");
  s = admin_->Login(std::string(65, 'u'), 1);
  EXPECT_EQ(s.message(), "user id: too long: 65 bytes in CP932, at most 64");
  EXPECT_EQ(admin_->Login("", 1).message(), "the user id is empty");
  EXPECT_EQ(Listing(), before);
  EXPECT_TRUE(admin_->Login(std::string(64, 'u'), 1, 3).ok());
}

// Init(true) discards the existing database, so the imported company name disappears from the
// listing.
TEST_F(ImportTest, InitRefusesAnExistingDatabaseUnlessForced) {
  Import(Ledger(1, ""));
  StHostStatus s = admin_->Init(false);
  EXPECT_FALSE(s.ok());
  EXPECT_NE(s.message().find("already exists"), std::string::npos) << s.message();
  EXPECT_NE(Listing().find("Test Co"), std::string::npos);
  ASSERT_TRUE(admin_->Init(true).ok());
  EXPECT_EQ(Listing().find("Test Co"), std::string::npos);
}

// Every command that needs a database fails with "does not exist" when the home path holds none.
TEST_F(ImportTest, CommandsNeedADatabase) {
  ClHostAdmin elsewhere(home_ + "/missing");
  for (const StHostStatus& s :
       {elsewhere.ImportJson(Ledger(1, ""), "x.json"), elsewhere.Login("u", 1),
        elsewhere.SetFolder(0, "C:\\x\\"), elsewhere.Generate(1, 1, 1)}) {
    EXPECT_FALSE(s.ok());
    EXPECT_NE(s.message().find("does not exist"), std::string::npos) << s.message();
  }
  // An unreadable ledger file is reported with its path and the C library's error text.
  EXPECT_EQ(admin_->ImportFile(home_ + "/nope.json").message(),
            "cannot read the ledger file " + home_ + "/nope.json: No such file or directory");
}

}  // namespace
