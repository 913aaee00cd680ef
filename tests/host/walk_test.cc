// The ledger walk: order, random access, breakdown items, kinds, failures.
#include <sqlite3.h>

#include <cctype>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "host/domaincodes.h"
#include "host/hostapi.h"
#include "host_home.h"
#include "hoststub/readahead.h"
#include "platform/wintypes.h"
#include "support/signal_masks.h"

namespace {

// Five assets, three of them lump sums (with three items, one, none).
const char kAssets[] =
    R"({"assetCode": "A0", "method": 6, "acquisitionCost": 100},
       {"assetCode": "L1", "method": 4, "items": [
          {"itemNo": "1", "itemName": "desk", "itemAcquisitionDate": 20230510,
           "itemAcquisitionCost": "150000.5", "itemQuantity": 200},
          {"itemNo": "2", "itemName": "chair"},
          {"itemNo": "3", "itemName": "shelf"}]},
       {"assetCode": "A2", "method": 7, "disposalKind": 4},
       {"assetCode": "L3", "method": 4, "items": [{"itemNo": "01", "itemName": "pc"}]},
       {"assetCode": "L4", "method": 4, "items": []})";

// Fixture for the walk tests. It gives each test data set 1, holding the five kAssets rows and
// three kinds, with rule_ pointed at it but not yet readied, so every test calls MoveReady itself.
class WalkTest : public HostHomeTest {
 protected:
  void SetUp() override {
    HostHomeTest::SetUp();
    ASSERT_TRUE(admin_->Init(false).ok());
    // The kinds are imported in the order 11, 1, 9. ListsTheKindsInTheHostsOrderAsTaskMemory
    // expects them back in that same order, not sorted by kindNo.
    Import(Ledger(1, kAssets,
                  R"({"kindNo": 11, "kindName": "land", "defaultMethod": 0, "residualRatio": 0},
                     {"kindNo": 1, "kindName": "building", "defaultMethod": 2, "residualRatio": 10},
                     {"kindNo": 9, "kindName": "deferred", "defaultMethod": 4})"));
    asset_ = std::make_unique<StKOTEISHISANINFO>();
    // Choosing the data set reads nothing. NeedsMoveReadyAndAKnownDataSet shows that GetCount and
    // Move still fail until MoveReady is called.
    rule_.SetCurDataID("1");
  }

  // The code of asset `i`, or "" when Move fails.
  std::string CodeAt(long i) {
    // Move fills the asset, year and month records and returns non-zero on failure. Mapping a
    // failure to "" makes a refused index visible as a missing code in the concatenated walk
    // strings.
    if (rule_.Move(i, asset_.get(), &year_, &months_) != 0) return "";
    return asset_->assetCode;
  }

  // L1's first item, every kind of field as the ledger gave it.
  static void ExpectDesk(const StIKKATSUINFO& item) {
    EXPECT_STREQ(item.itemNo, "1");
    EXPECT_STREQ(item.itemName, "desk");
    EXPECT_EQ(item.itemAcquisitionDate, 20230510);
    // The cost string "150000.5" arrives scaled by 10000: 150000.5 × 10000 = 1500005000. The
    // overflow thresholds further down use the same scale.
    EXPECT_EQ(item.itemAcquisitionCost, 1500005000);
    EXPECT_EQ(item.itemQuantity, 200);
  }

  // "name,name,..." of the items of the asset the walk stands on.
  std::string ItemsOfCurrent() { return ItemsOfCurrent(rule_); }
  // Runs the item calls in the order they need: MoveReadyIkkatsu on the current asset's key,
  // GetIkkatsuCount, MoveIkkatsu for each index, then MoveFinishIkkatsu. Any failing step returns
  // "error" at once, skipping the finish. An asset with an empty item list yields "", which is how
  // L4 prints as "[]".
  std::string ItemsOfCurrent(ClRuleGenkashokyaku& rule) {
    unsigned char key[16];
    std::memcpy(key, asset_->assetKey, 16);
    if (rule.MoveReadyIkkatsu(key) != 0) return "error";
    long n = -1;
    if (rule.GetIkkatsuCount(&n) != 0) return "error";
    std::string names;
    for (long j = 0; j < n; ++j) {
      StIKKATSUINFO item;
      if (rule.MoveIkkatsu(j, &item) != 0) return "error";
      // The comma goes before every name except the first, so j=0 gives "desk", then ",chair",
      // then ",shelf".
      names += (j ? "," : "") + std::string(item.itemName);
    }
    rule.MoveFinishIkkatsu();
    return names;
  }

  // The walk shared by most tests. Tests that need a fresh walk or another data set declare their
  // own ClRuleGenkashokyaku instead.
  ClRuleGenkashokyaku rule_;
  std::unique_ptr<StKOTEISHISANINFO> asset_;
  // Receive buffers that Move requires. No test inspects their contents.
  StKOTEINENINFO year_;
  StKOTEITSUKIINFO months_;
};

TEST_F(WalkTest, WalksTheLedgerInOrderWithItems) {
  // MoveReady with no filter arguments starts the walk over the whole data set. HostLastError is
  // streamed so that a failure shows the host's reason.
  ASSERT_EQ(rule_.MoveReady(nullptr, 0, 0), 0) << HostLastError();
  long count = 0;
  ASSERT_EQ(rule_.GetCount(&count), 0);
  ASSERT_EQ(count, 5);
  std::string walk;
  for (long i = 0; i < count; ++i) {
    walk += CodeAt(i);
    // Only lump-sum assets (method 4 in kAssets: L1, L3, L4) get their items appended in brackets.
    if (asset_->method == Method_LumpSum) walk += "[" + ItemsOfCurrent() + "]";
    walk += " ";
  }
  EXPECT_EQ(walk, "A0 L1[desk,chair,shelf] A2 L3[pc] L4[] ");

  // The item fields arrive whole.
  EXPECT_EQ(CodeAt(1), "L1");
  unsigned char key[16];
  std::memcpy(key, asset_->assetKey, 16);
  ASSERT_EQ(rule_.MoveReadyIkkatsu(key), 0);
  StIKKATSUINFO item;
  ASSERT_EQ(rule_.MoveIkkatsu(0, &item), 0);
  ExpectDesk(item);
  // Index 3 is one past L1's three items, so the call fails and leaves the record cleared (itemNo
  // empty).
  EXPECT_NE(rule_.MoveIkkatsu(3, &item), 0);
  EXPECT_EQ(item.itemNo[0], 0);
}

TEST_F(WalkTest, MovesToAnyIndexAndRefusesOthers) {
  ASSERT_EQ(rule_.MoveReady(nullptr, 0, 0), 0);
  // Backwards, repeated, skipping ahead, then on again.
  std::string seen;
  // The indexes go backwards, repeat index 0 and skip ahead. This shows Move is random access
  // rather than a forward cursor.
  for (long i : {4, 0, 0, 3, 1, 2, 3, 4}) seen += CodeAt(i) + " ";
  EXPECT_EQ(seen, "L4 A0 A0 L3 L1 A2 L3 L4 ");
  // The last index moved to was 4, L4, whose method is 4.
  EXPECT_EQ(asset_->method, 4);

  // Out of range: non-zero and cleared records.
  for (long i : {-1L, 5L, 1000L}) {
    // Filling the record with 0x55 first proves that the refusing Move zeroes it itself; a record
    // that was already zero would prove nothing.
    std::memset(asset_.get(), 0x55, sizeof *asset_);
    EXPECT_NE(rule_.Move(i, asset_.get(), &year_, &months_), 0) << i;
    EXPECT_EQ(asset_->assetCode[0], 0);
    EXPECT_EQ(asset_->method, 0);
  }
  // A refused index does not end the walk: the next valid Move still lands on A2 with its disposal
  // kind.
  EXPECT_EQ(CodeAt(2), "A2");  // the walk goes on after a refusal
  EXPECT_EQ(asset_->disposalKind, 4);

  // A key made up by the caller is refused; one of an asset the walk has
  // left still gives its items.
  unsigned char bogus[16] = {1, 2, 3};
  EXPECT_NE(rule_.MoveReadyIkkatsu(bogus), 0);
  long n = -1;
  EXPECT_NE(rule_.GetIkkatsuCount(&n), 0);
  EXPECT_EQ(n, 0);
  ASSERT_EQ(CodeAt(1), "L1");
  unsigned char key[16];
  std::memcpy(key, asset_->assetKey, 16);
  // L1's key is copied while the walk stands on index 1, then the walk moves to L4. The items are
  // still found by that key, which shows they are looked up by key, not by the walk's current
  // position.
  ASSERT_EQ(CodeAt(4), "L4");
  ASSERT_EQ(rule_.MoveReadyIkkatsu(key), 0);
  ASSERT_EQ(rule_.GetIkkatsuCount(&n), 0);
  EXPECT_EQ(n, 3);
}

// A count the database keeps that disagrees with the rows it holds is a
// failure of the host, before anything is sized or written from it.
TEST_F(WalkTest, DamagedCountsFailTheWalk) {
  // Each case edits host.db behind the host's back, then checks two things: whether MoveReady plus
  // GetCount still succeed, and whether L1's items can be readied. Only an assetCount of 5 and an
  // itemCount of 3 match the rows actually stored.
  const struct {
    const char* sql;
    bool walkOk;   // MoveReady and GetCount
    bool itemsOk;  // MoveReadyIkkatsu on L1 (three items)
  } cases[] = {
      {"UPDATE datasets SET assetCount = 5", true, true},
      {"UPDATE datasets SET assetCount = 1099511627776", false, true},
      {"UPDATE datasets SET assetCount = -1", false, true},
      {"UPDATE datasets SET assetCount = 4", false, true},
      {"UPDATE datasets SET assetCount = 6", false, true},
      {"UPDATE datasets SET assetCount = 0", false, true},
      {"UPDATE assets SET itemCount = -1 WHERE assetCode = CAST('L1' AS BLOB)", true, false},
      {"UPDATE assets SET itemCount = 2 WHERE assetCode = CAST('L1' AS BLOB)", true, false},
      {"UPDATE assets SET itemCount = 4 WHERE assetCode = CAST('L1' AS BLOB)", true, false},
      {"UPDATE assets SET itemCount = 3 WHERE assetCode = CAST('L1' AS BLOB)", true, true},
  };
  sqlite3* db = nullptr;
  // A second connection to the host's own database file in the test home.
  ASSERT_EQ(sqlite3_open((home_ + "/host.db").c_str(), &db), SQLITE_OK);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    ASSERT_EQ(sqlite3_exec(db, c.sql, nullptr, nullptr, nullptr), SQLITE_OK);
    long count = -7;
    // count starts at -7, so the failure message shows whether GetCount touched it.
    const bool walkOk = rule_.MoveReady(nullptr, 0, 0) == 0 && rule_.GetCount(&count) == 0;
    EXPECT_EQ(walkOk, c.walkOk) << count;
    if (!walkOk) {
      EXPECT_NE(std::string(HostLastError()).find("the host database is damaged"),
                std::string::npos) << HostLastError();
    } else {
      EXPECT_EQ(count, 5);
      ASSERT_EQ(CodeAt(1), "L1");
      EXPECT_EQ(ItemsOfCurrent() != "error", c.itemsOk);
    }
    // Every case ends its walk, so the next case's MoveReady starts after a MoveFinish.
    rule_.MoveFinish();
    // assetCount is put back after each case, but itemCount carries over from case to case. The
    // itemCount cases each overwrite the same column, and the last one restores L1 to 3.
    sqlite3_exec(db, "UPDATE datasets SET assetCount = 5", nullptr, nullptr, nullptr);
  }
  sqlite3_close(db);
}

// Walked in order, a lump-sum asset's items come read ahead with it; items
// that do not read back whole are read by the walk itself, which meets the
// damage and reports it where it lies.
TEST_F(WalkTest, ItemsReadAheadAndDamagedOnesMetInOrder) {
  // Items read with every row, not only while the reading thread is ahead.
  struct ItemsAlways {
    // A scope guard, so the static switch is turned off again even when an ASSERT leaves the test
    // early.
    ItemsAlways() { HsReadAhead::SetItemsAlways(true); }
    ~ItemsAlways() { HsReadAhead::SetItemsAlways(false); }
  } always;
  // The SELECT case changes nothing and serves as the baseline. Deleting the middle item (chair)
  // is reported as a gap. Deleting the last item (shelf), or lowering itemCount, is reported as
  // damage. None of these statements is limited to one data set.
  const struct {
    const char* sql;
    const char* items;   // of L1, walked in order
    const char* reason;  // in the host's last error when "error"
  } cases[] = {
      {"SELECT 1", "desk,chair,shelf", ""},
      {"UPDATE assets SET itemCount = 2 WHERE assetCode = CAST('L1' AS BLOB)", "error",
       "the host database is damaged"},
      {"DELETE FROM items WHERE seq = 1 AND itemName = CAST('chair' AS BLOB)", "error",
       "reading breakdown items: the ledger has a gap"},
      {"DELETE FROM items WHERE seq = 2 AND itemName = CAST('shelf' AS BLOB)", "error",
       "the host database is damaged"},
  };
  // Counting from 10 gives data sets 11 to 14, one per case, clear of data set 1.
  int dataNo = 10;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    // A data set of its own (the damage reaches the earlier ones too).
    Import(Ledger(++dataNo, kAssets));
    ClRuleGenkashokyaku rule;
    rule.SetCurDataID(std::to_string(dataNo).c_str());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((home_ + "/host.db").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, c.sql, nullptr, nullptr, nullptr), SQLITE_OK);
    // The edit has been applied before the host walks the new data set.
    sqlite3_close(db);
    ASSERT_EQ(rule.MoveReady(nullptr, 0, 0), 0) << HostLastError();
    std::string walk;
    for (long i = 0; i < 5; ++i) {
      ASSERT_EQ(rule.Move(i, asset_.get(), &year_, &months_), 0);
      walk += asset_->assetCode;
      if (asset_->method == Method_LumpSum) walk += "[" + ItemsOfCurrent(rule) + "]";
      // Checked right after L1, the asset the SQL touched. In the baseline case the reason is "",
      // and find("") returns 0, so that check passes whatever the last error says.
      if (i == 1) {
        EXPECT_NE(std::string(HostLastError()).find(c.reason), std::string::npos)
            << HostLastError();
      }
      walk += " ";
    }
    // Only L1 is affected; L3 and L4 still read their items normally in every case.
    EXPECT_EQ(walk, "A0 L1[" + std::string(c.items) + "] A2 L3[pc] L4[] ");
    rule.MoveFinish();
  }

  // Items taken ahead whole, still walked after the walk moved on (a data
  // set the damage above never reached).
  Import(Ledger(++dataNo, kAssets));
  rule_.SetCurDataID(std::to_string(dataNo).c_str());
  ASSERT_EQ(rule_.MoveReady(nullptr, 0, 0), 0);
  ASSERT_EQ(CodeAt(0), "A0");
  ASSERT_EQ(CodeAt(1), "L1");
  // The asset's own key field is passed directly instead of a copy.
  ASSERT_EQ(rule_.MoveReadyIkkatsu(asset_->assetKey), 0);
  StIKKATSUINFO item;
  ASSERT_EQ(rule_.MoveIkkatsu(0, &item), 0);
  ExpectDesk(item);
  std::memset(&item, 0x55, sizeof item);
  EXPECT_NE(rule_.MoveIkkatsu(3, &item), 0);
  EXPECT_EQ(item.itemNo[0], 0);
  // The walk moves on to A2, yet L1's readied items stay readable, out of order (2, then 1), until
  // MoveFinishIkkatsu.
  ASSERT_EQ(CodeAt(2), "A2");
  ASSERT_EQ(rule_.MoveIkkatsu(2, &item), 0);
  EXPECT_STREQ(item.itemName, "shelf");
  ASSERT_EQ(rule_.MoveIkkatsu(1, &item), 0);
  EXPECT_STREQ(item.itemName, "chair");
  long n = 0;
  ASSERT_EQ(rule_.GetIkkatsuCount(&n), 0);
  EXPECT_EQ(n, 3);
  rule_.MoveFinishIkkatsu();
  // Once the items are finished, item access fails until they are readied again.
  EXPECT_NE(rule_.MoveIkkatsu(0, &item), 0);
}

TEST_F(WalkTest, LongLedgerReadAheadInOrderAndAGapAtItsOwnRow) {
  // More rows than the rows read ahead at a time, every seventh a lump sum.
  std::string assets;
  // Assets C0 to C1499. Those with i % 7 == 3 are lump sums with a single item named "i" plus the
  // index: for example, i=3 gives C3 with item "i3", while i=4 gives a method 6 asset.
  for (int i = 0; i < 1500; ++i) {
    assets += (i ? "," : "") + std::string(R"({"assetCode": "C)") + std::to_string(i) + "\"" +
              (i % 7 == 3 ? R"(, "method": 4, "items": [{"itemNo": "1", "itemName": "i)" +
                                std::to_string(i) + "\"}]}"
                          : std::string(R"(, "method": 6})"));
  }
  Import(Ledger(3, assets));
  ClRuleGenkashokyaku rule;
  rule.SetCurDataID("3");
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    ASSERT_EQ(rule.MoveReady(nullptr, 0, 0), 0) << HostLastError();
    long count = 0;
    ASSERT_EQ(rule.GetCount(&count), 0);
    ASSERT_EQ(count, 1500);
    long i = 0;
    for (; i < count; ++i) {
      if (rule.Move(i, asset_.get(), &year_, &months_) != 0) break;
      // Comparing the char array with a std::string uses std::string's operator==, which compares
      // contents, not pointers.
      ASSERT_EQ(asset_->assetCode, "C" + std::to_string(i));
      // The thread reading ahead never takes an interruption meant for the run.
      if (i == 0) {
        EXPECT_TRUE(ThreadsTakingInterrupts().empty());
      }
      if (asset_->method != Method_LumpSum) continue;
      long n = 0;
      StIKKATSUINFO item;
      ASSERT_EQ(rule.MoveReadyIkkatsu(asset_->assetKey), 0) << i;
      ASSERT_EQ(rule.GetIkkatsuCount(&n), 0);
      ASSERT_EQ(n, 1);
      ASSERT_EQ(rule.MoveIkkatsu(0, &item), 0);
      ASSERT_EQ(item.itemName, "i" + std::to_string(i));
      rule.MoveFinishIkkatsu();
    }
    rule.MoveFinish();
    if (pass == 1) {
      // The row after the gap is where the walk fails, with the reason.
      EXPECT_EQ(i, 1300);
      EXPECT_NE(std::string(HostLastError()).find("the ledger has a gap"), std::string::npos)
          << HostLastError();
      break;
    }
    EXPECT_EQ(i, 1500);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((home_ + "/host.db").c_str(), &db), SQLITE_OK);
    // Asset ids carry their data set's id in the bits above 32. This deletes the row 1300 ids past
    // data set 3's lowest id.
    ASSERT_EQ(sqlite3_exec(db,
                           "DELETE FROM assets WHERE id = (SELECT min(id) FROM assets a"
                           " WHERE a.id >> 32 = (SELECT id FROM datasets WHERE dataNo = 3))"
                           " + 1300",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Exactly one changed row confirms that the subquery found the data set and a row to delete.
    EXPECT_EQ(sqlite3_changes(db), 1);
    sqlite3_close(db);
  }
  // Past the gap a walk by index goes on.
  ASSERT_EQ(rule.MoveReady(nullptr, 0, 0), 0);
  // A fresh MoveReady followed by a direct jump to index 1301 works, even though the walk in order
  // failed at the gap before it.
  EXPECT_EQ(rule.Move(1301, asset_.get(), &year_, &months_), 0);
  EXPECT_STREQ(asset_->assetCode, "C1301");
}

TEST_F(WalkTest, NeedsMoveReadyAndAKnownDataSet) {
  long count = -1;
  // Without MoveReady, GetCount fails and sets count to 0, replacing -1.
  EXPECT_NE(rule_.GetCount(&count), 0);
  EXPECT_EQ(count, 0);
  EXPECT_NE(rule_.Move(0, asset_.get(), &year_, &months_), 0);
  ClRuleGenkashokyaku other;
  other.SetCurDataID("99");
  // Data set 99 was never imported, so readying it fails.
  EXPECT_NE(other.MoveReady(nullptr, 0, 0), 0);
  EXPECT_NE(other.GetCount(&count), 0);
  // A dummy non-null pointer, never dereferenced, shows that the failing load writes nullptr into
  // it.
  StSHISANKUBUNINFO* kinds = reinterpret_cast<StSHISANKUBUNINFO*>(1);
  EXPECT_NE(other.LoadShisanKubunInfo(&kinds, &count), 0);
  EXPECT_EQ(kinds, nullptr);
}

// Pass 0 loads the kinds with no walk active. Pass 1 loads them while the walk readied in pass 0
// stands on L3.
TEST_F(WalkTest, ListsTheKindsInTheHostsOrderAsTaskMemory) {
  StSHISANKUBUNINFO* kinds = nullptr;
  long count = 0;
  // Without a walk, and during one.
  for (int pass = 0; pass < 2; ++pass) {
    ASSERT_EQ(rule_.LoadShisanKubunInfo(&kinds, &count), 0) << HostLastError();
    ASSERT_EQ(count, 3);
    EXPECT_EQ(kinds[0].kindNo, 11);
    EXPECT_STREQ(kinds[0].kindName, "land");
    EXPECT_EQ(kinds[1].kindNo, 1);
    EXPECT_EQ(kinds[1].defaultMethod, 2);
    EXPECT_EQ(kinds[1].residualRatio, 10);
    EXPECT_EQ(kinds[2].defaultMethod, 4);
    EXPECT_NE(std::memcmp(kinds[0].kindKey, kinds[1].kindKey, 16), 0);
    // The array is task memory, released with CoTaskMemFree.
    CoTaskMemFree(kinds);
    ASSERT_EQ(rule_.MoveReady(nullptr, 0, 0), 0);
    ASSERT_EQ(CodeAt(3), "L3");
  }
  // Loading the kinds twice left the walk on L3, whose items still read back.
  EXPECT_EQ(ItemsOfCurrent(), "pc");  // the walk is undisturbed
  rule_.MoveFinish();

  // An empty ledger loads successfully with a count of 0 and a null array, so there is nothing to
  // free.
  Import(Ledger(2, ""));
  ClRuleGenkashokyaku empty;
  empty.SetCurDataID("2");
  ASSERT_EQ(empty.LoadShisanKubunInfo(&kinds, &count), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(kinds, nullptr);
}

TEST_F(WalkTest, ArmedFaultsFailOnceWithClearedRecords) {
  for (int point = 0; point < HostFault_Count; ++point) {
    SCOPED_TRACE(point);
    ClRuleGenkashokyaku rule;
    rule.SetCurDataID("1");
    HostFaultArm(static_cast<HostFaultPoint>(point), point == HostFault_Move ? 2 : 1);
    long rcReady = rule.MoveReady(nullptr, 0, 0);
    // The armed fault fires once, so retrying MoveReady succeeds and the rest of the sequence can
    // run.
    if (rcReady != 0) {
      ASSERT_EQ(rule.MoveReady(nullptr, 0, 0), 0);
    }
    long count = -1;
    long rcCount = rule.GetCount(&count);
    long rcMove0 = rule.Move(0, asset_.get(), &year_, &months_);
    long rcMove1 = rule.Move(1, asset_.get(), &year_, &months_);
    bool cleared = asset_->assetCode[0] == 0;
    // The items of L1 (index 1), whose key the walk hands out.
    if (rcMove1 != 0) {
      // The retry puts L1's key in the record for the item calls that follow.
      ASSERT_EQ(rule.Move(1, asset_.get(), &year_, &months_), 0);
    }
    long rcItems = rule.MoveReadyIkkatsu(asset_->assetKey);
    long items = -1;
    long rcItemCount = rule.GetIkkatsuCount(&items);
    StIKKATSUINFO item;
    std::memset(&item, 0x55, sizeof item);
    long rcItem = rule.MoveIkkatsu(0, &item);
    StSHISANKUBUNINFO* kinds = nullptr;
    long kindCount = -1;
    long rcKinds = rule.LoadShisanKubunInfo(&kinds, &kindCount);
    CoTaskMemFree(kinds);
    // Every point must actually be reached by this sequence of calls.
    EXPECT_TRUE(HostFaultFired(static_cast<HostFaultPoint>(point)));
    switch (point) {
      case HostFault_MoveReady: EXPECT_NE(rcReady, 0); break;
      case HostFault_GetCount: EXPECT_NE(rcCount, 0); EXPECT_EQ(count, 0); break;
      case HostFault_Move:
        EXPECT_EQ(rcMove0, 0);
        EXPECT_NE(rcMove1, 0);
        EXPECT_TRUE(cleared);
        break;
      case HostFault_MoveReadyIkkatsu: EXPECT_NE(rcItems, 0); break;
      case HostFault_GetIkkatsuCount: EXPECT_NE(rcItemCount, 0); EXPECT_EQ(items, 0); break;
      case HostFault_MoveIkkatsu:
        EXPECT_NE(rcItem, 0);
        EXPECT_EQ(item.itemName[0], 0);
        break;
      case HostFault_LoadShisanKubunInfo:
        EXPECT_NE(rcKinds, 0);
        EXPECT_EQ(kindCount, 0);
        break;
    }
    // Every other call worked, and the armed one works the next time.
    if (point != HostFault_MoveReady) {
      EXPECT_EQ(rcReady, 0);
    }
    if (point != HostFault_GetCount) {
      EXPECT_EQ(count, 5);
    }
    if (point != HostFault_LoadShisanKubunInfo) {
      EXPECT_EQ(kindCount, 3);
    }
    if (point == HostFault_MoveIkkatsu) {
      EXPECT_EQ(rule.MoveIkkatsu(0, &item), 0);
    }
    if (point == HostFault_GetCount) {
      EXPECT_EQ(rule.GetCount(&count), 0);
    }
    // Disarms everything before the next point's fresh rule.
    HostFaultReset();
  }
}

TEST_F(WalkTest, GeneratedLedgersAreARealisticDeterministicMix) {
  // Three ledgers of 3000 assets, in data sets 5, 6 and 7. Data sets 5 and 6 share the second
  // argument, and their digests must match; data set 7 uses another value and must differ.
  ASSERT_TRUE(admin_->Generate(3000, 42, 5).ok());
  ASSERT_TRUE(admin_->Generate(3000, 42, 6).ok());
  ASSERT_TRUE(admin_->Generate(3000, 43, 7).ok());
  // The ASSERTs inside this lambda return only from the lambda, not from the test.
  auto walk = [&](const char* dataId, std::string* digest, std::set<int>* methods,
                  std::set<int>* kinds, std::map<std::string, int>* traits) {
    ClRuleGenkashokyaku rule;
    rule.SetCurDataID(dataId);
    ASSERT_EQ(rule.MoveReady(nullptr, 0, 0), 0);
    long count = 0;
    ASSERT_EQ(rule.GetCount(&count), 0);
    ASSERT_EQ(count, 3000);
    for (long i = 0; i < count; ++i) {
      ASSERT_EQ(rule.Move(i, asset_.get(), &year_, &months_), 0);
      *digest += std::string(asset_->assetCode) + asset_->assetName + "|";
      methods->insert(asset_->method);
      kinds->insert(asset_->kindNo);
      std::string code = asset_->assetCode;
      if (code.size() > 6) ++(*traits)["long code"];
      if (code.find('-') != std::string::npos) ++(*traits)["non-alnum code"];
      if (std::strlen(asset_->assetName) > 32) ++(*traits)["long name"];
      if (std::strlen(asset_->memo) > 40) ++(*traits)["long memo"];
      if (asset_->disposalKind == Disposal_Sold) ++(*traits)["sold"];
      if (asset_->disposalKind == Disposal_Removed) ++(*traits)["removed"];
      if (asset_->acquisitionCost >= 100000000000LL * 10000) ++(*traits)["overflow"];
      if (asset_->method == Method_LumpSum) {
        unsigned char key[16];
        std::memcpy(key, asset_->assetKey, 16);
        long n = 0;
        ASSERT_EQ(rule.MoveReadyIkkatsu(key), 0);
        ASSERT_EQ(rule.GetIkkatsuCount(&n), 0);
        if (n > 0) ++(*traits)["lump-sum with items"];
        for (long j = 0; j < n; ++j) {
          StIKKATSUINFO item;
          ASSERT_EQ(rule.MoveIkkatsu(j, &item), 0);
          *digest += item.itemNo;
        }
        rule.MoveFinishIkkatsu();
      }
    }
  };
  std::string a, b, c;
  std::set<int> methods, kinds, ignoredM, ignoredK;
  std::map<std::string, int> traits, ignoredT;
  // Only data set 5 feeds the method, kind and trait checks; data sets 6 and 7 only supply
  // digests.
  walk("5", &a, &methods, &kinds, &traits);
  walk("6", &b, &ignoredM, &ignoredK, &ignoredT);
  walk("7", &c, &ignoredM, &ignoredK, &ignoredT);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  EXPECT_EQ(methods, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(kinds, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  for (const char* trait : {"long code", "non-alnum code", "long name", "long memo", "sold",
                            "removed", "overflow", "lump-sum with items"})
    EXPECT_GT(traits[trait], 0) << trait;
}

}  // namespace

namespace {

TEST_F(WalkTest, TheDemoLedgerHoldsEveryKindOfRow) {
  ASSERT_TRUE(admin_->Demo().ok());
  HostReset();
  ClRuleGenkashokyaku rule;
  rule.SetCurDataID("1");
  ASSERT_EQ(rule.MoveReady(nullptr, 0, 0), 0);
  long count = 0;
  ASSERT_EQ(rule.GetCount(&count), 0);
  std::set<int> methods, kinds, disposals;
  std::set<std::string> codes, itemNos, traits;
  for (long i = 0; i < count; ++i) {
    ASSERT_EQ(rule.Move(i, asset_.get(), &year_, &months_), 0);
    methods.insert(asset_->method);
    kinds.insert(asset_->kindNo);
    disposals.insert(asset_->disposalKind);
    std::string code = asset_->assetCode;
    // Codes shorter than six characters are left-padded with zeros before the set insert. For
    // example, "12" becomes "000012" and collides with a literal "000012", counting as a duplicate
    // code.
    if (!codes.insert(code.size() < 6 ? std::string(6 - code.size(), '0') + code : code).second)
      traits.insert("duplicate code");
    if (code.find('-') != std::string::npos) traits.insert("non-alnum code");
    if (code.size() > 6) traits.insert("long code");
    if (std::strlen(asset_->assetName) > 32) traits.insert("long name");
    if (std::strlen(asset_->memo) > 40) traits.insert("long memo");
    if (asset_->acquisitionCost >= 100000000000LL * 10000) traits.insert("overflow");
    // The first-byte check keeps strlen - 1 from underflowing on an empty text. The cast to
    // unsigned char keeps isdigit defined for high bytes.
    if (asset_->quantityText[0] && !isdigit(static_cast<unsigned char>(
                                       asset_->quantityText[std::strlen(asset_->quantityText) - 1])))
      traits.insert("quantity with unit");
    if (asset_->method != Method_LumpSum) continue;
    ASSERT_EQ(rule.MoveReadyIkkatsu(asset_->assetKey), 0);
    long n = 0;
    ASSERT_EQ(rule.GetIkkatsuCount(&n), 0);
    for (long j = 0; j < n; ++j) {
      StIKKATSUINFO item;
      ASSERT_EQ(rule.MoveIkkatsu(j, &item), 0);
      itemNos.insert(item.itemNo);
    }
  }
  EXPECT_EQ(methods, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  for (int k : {9, 10, 11}) EXPECT_TRUE(kinds.count(k)) << k;
  EXPECT_TRUE(disposals.count(4) && disposals.count(5));
  // Item numbers are compared as strings, so "1", "01" and "00" are distinct.
  for (const char* no : {"1", "01", "101", "00", "100", "A1", "4-", "12"})
    EXPECT_TRUE(itemNos.count(no)) << no;
  // An exact set, so a trait that appears unexpectedly fails the test as surely as one that is
  // missing.
  EXPECT_EQ(traits, (std::set<std::string>{"duplicate code", "non-alnum code", "long code",
                                           "long name", "long memo", "overflow",
                                           "quantity with unit"}));
}

}  // namespace
