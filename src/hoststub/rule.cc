// The depreciation rule object: the ledger walk and the asset kinds.
//
// The walk streams. MoveReady prepares one statement over the data set's
// asset rows, which the table keeps in ledger order (row id = set << 32 |
// position); Move(i) for the next index steps it once, and any other index
// re-seeks it with a range bound, so reading the ledger front to back costs
// one step per asset and holds one row at a time. The breakdown items of a
// lump-sum asset are walked the same way with a second statement. A walk
// front to back is read ahead on a thread (readahead.h), which takes the
// items along while it has time to spare.
#include <sqlite3.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "host/hostapi.h"
#include "hoststub/fields.h"
#include "hoststub/hostdb.h"
#include "hoststub/readahead.h"
#include "platform/wintypes.h"

namespace {

// A statement stepping over rows numbered 0, 1, 2, ... by the bound range
// [?1, ?2) of its key column.
struct Stream {
  HsStatement stmt;
  std::int64_t first = 0;  // key of position 0
  long count = 0;
  long pos = -1;  // position of the row the statement is on, -1 when none

  // Puts the statement on the row of position `index`. 0 or an error code.
  long Seek(long index, int keyColumn, const char* what) {
    if (index < 0 || index >= count)
      return HostFail(kHostErrBadArgument, std::string(what) + ": index out of range");
    if (index == pos) return 0;
    if (index != pos + 1 || pos < 0) {
      sqlite3_reset(stmt);
      sqlite3_bind_int64(stmt, 1, first + index);
      sqlite3_bind_int64(stmt, 2, first + count);
    }
    pos = -1;
    int step = sqlite3_step(stmt);
    if (step != SQLITE_ROW) {
      sqlite3_reset(stmt);
      if (step == SQLITE_DONE)
        return HostFail(kHostErrNotFound, std::string(what) + ": the ledger ends early");
      return HostFailSqlite(step, what);
    }
    if (sqlite3_column_int64(stmt, keyColumn) != first + index) {
      sqlite3_reset(stmt);
      return HostFail(kHostErrNotFound, std::string(what) + ": the ledger has a gap");
    }
    pos = index;
    return 0;
  }

  void Close() {
    stmt.Finalize();
    count = 0;
    pos = -1;
  }
};

template <typename T>
inline void Store(char* p, std::int64_t value) {
  const T v = static_cast<T>(value);
  std::memcpy(p, &v, sizeof v);
}

// Where FillFields takes the values of one row from: the columns of a
// statement from `first` on, or the arguments of a call of an SQL function.
struct ColumnSource {
  sqlite3_stmt* stmt;
  int first;
  std::int64_t Int(int i) const { return sqlite3_column_int64(stmt, first + i); }
  const void* Blob(int i) const { return sqlite3_column_blob(stmt, first + i); }
  int Bytes(int i) const { return sqlite3_column_bytes(stmt, first + i); }
};
struct ValueSource {
  sqlite3_value** values;
  std::int64_t Int(int i) const { return sqlite3_value_int64(values[i]); }
  const void* Blob(int i) const { return sqlite3_value_blob(values[i]); }
  int Bytes(int i) const { return sqlite3_value_bytes(values[i]); }
};

// Fills the fields of `fields` from the values of `source`, in order, into
// the records by their kind. This runs once per row of the walk: each value
// is read once, and stored in place.
template <typename Source>
void FillFields(const Source& source, const StHOSTFIELD* fields, int count,
                void* const records[4]) {
  for (int i = 0; i < count; ++i) {
    const StHOSTFIELD& f = fields[i];
    char* const p = static_cast<char*>(records[f.record]) + f.offset;
    switch (f.type) {
      case HostField_Text: {
        // The bytes first: asking for the length after them never converts.
        const void* text = source.Blob(i);
        HostCopyTextBytes(p, f.size, text, static_cast<std::size_t>(source.Bytes(i)));
        break;
      }
      case HostField_Int8u:
        Store<std::uint8_t>(p, source.Int(i));
        break;
      case HostField_Int16:
        Store<std::int16_t>(p, source.Int(i));
        break;
      case HostField_Int32:
        Store<std::int32_t>(p, source.Int(i));
        break;
      case HostField_Int64:
      case HostField_Currency:
        Store<std::int64_t>(p, source.Int(i));
        break;
    }
  }
}

void FillFields(sqlite3_stmt* stmt, int col, const StHOSTFIELD* fields, int count,
                void* const records[4]) {
  FillFields(ColumnSource{stmt, col}, fields, count, records);
}

// The read-ahead's row filler: what Move stores, from the values of one row
// of the walk (row id, item count, then the fields).
void FillAheadRow(sqlite3_value** values, HsReadAhead::Row* row) {
  void* const records[4] = {&row->asset, &row->year, nullptr, nullptr};
  FillFields(ValueSource{values + 2}, kAssetFields, kAssetFieldCount, records);
  row->id = sqlite3_value_int64(values[0]);
  HostMakeKey(row->id, kHostKeyAsset, row->asset.assetKey);
  row->itemCount = sqlite3_value_int64(values[1]);
}

const char kItemCountSql[] = "SELECT max(seq) FROM items WHERE assetId = ?1";

// The read-ahead's item filler.
void FillAheadItem(sqlite3_stmt* stmt, StIKKATSUINFO* item) {
  void* const records[4] = {nullptr, nullptr, item, nullptr};
  FillFields(stmt, 1, kItemFields, kItemFieldCount, records);
}

}  // namespace

struct ClRuleGenkashokyaku::Impl {
  std::int64_t setId = -1;
  Stream assets;  // columns: id, itemCount, then kAssetFields
  Stream items;   // columns: seq, then kItemFields
  std::int64_t itemsOf = -1;  // asset row whose items `items` walks
  std::int64_t assetCount = 0;  // as the data set's record states it
  HsStatement lastItem;  // checks a lump-sum asset's item count
  HsReadAhead ahead;  // the asset rows of a walk front to back, read ahead
  // The items of the asset itemsOf when they were read ahead with it (then
  // `items` has their count but no statement on them).
  const StIKKATSUINFO* aheadItems = nullptr;

  ~Impl() = default;

  // A count the database keeps must be the count of the rows it holds: the
  // walk hands it on, and the reader may size its work by it. The rows are
  // numbered 0, 1, 2, ... (a gap is caught as the walk passes it), so the
  // last row's number settles it in one indexed step. 0 or kHostErrDamaged.
  // `*stmt` is prepared from `sql` on first use and kept for the next.
  static long CheckCount(HsStatement* stmt, const char* sql, std::int64_t owner,
                         std::int64_t first, std::int64_t count, const char* what) {
    if (count < 0 || count > 0xFFFFFFFFLL)
      return HostFail(kHostErrDamaged, std::string(what) + ": the host database is damaged (" +
                                           std::to_string(count) + " rows counted)");
    if (!stmt->ok()) {
      long rc = HostDbPrepare(sql, stmt);
      if (rc != 0) return rc;
    }
    sqlite3_bind_int64(*stmt, 1, owner);
    int step = sqlite3_step(*stmt);
    std::int64_t last = -1;
    if (step == SQLITE_ROW && sqlite3_column_type(*stmt, 0) != SQLITE_NULL)
      last = sqlite3_column_int64(*stmt, 0) - first;
    sqlite3_reset(*stmt);
    if (step != SQLITE_ROW) return HostFailSqlite(step, what);
    if (last != count - 1)
      return HostFail(kHostErrDamaged, std::string(what) + ": the host database is damaged (" +
                                           std::to_string(count) + " rows counted, " +
                                           std::to_string(last + 1) + " held)");
    return 0;
  }

  // Puts `items` on the items of the asset `assetId` (`count` of them,
  // confirmed). 0 or an error code.
  long ReadItemsHere(std::int64_t assetId, std::int64_t count) {
    aheadItems = nullptr;
    if (!items.stmt) {
      long rc = HostDbPrepare(kItemSql.c_str(), &items.stmt);
      if (rc != 0) return rc;
    }
    sqlite3_reset(items.stmt);
    sqlite3_bind_int64(items.stmt, 3, assetId);
    items.first = 0;
    items.count = static_cast<long>(count);
    items.pos = -1;
    itemsOf = assetId;
    return 0;
  }

  // Items read ahead belong to the row the read-ahead stands on: before it
  // moves on, a caller still walking them is put on a statement of its own.
  void LeaveAheadItems() {
    if (aheadItems == nullptr) return;
    if (ReadItemsHere(itemsOf, items.count) != 0) {
      itemsOf = -1;
      items.count = 0;
    }
  }

  static const std::string kItemSql;

  // The data set named by the rule's data id; 0 or an error code.
  long ResolveSet(const char* dataId) {
    if (setId >= 0) return 0;
    HsStatement stmt;
    long rc = HostDbPrepare("SELECT id, assetCount FROM datasets WHERE dataId = ?1", &stmt);
    if (rc != 0) return rc;
    sqlite3_bind_blob(stmt, 1, dataId, static_cast<int>(std::strlen(dataId)), SQLITE_STATIC);
    rc = HostStepRow(stmt, kHostErrNotFound, "no data set has the current data id",
                     "finding the data set");
    if (rc != 0) return rc;
    setId = sqlite3_column_int64(stmt, 0);
    assetCount = sqlite3_column_int64(stmt, 1);
    return 0;
  }
};

long ClRuleBase::SetCurDataID(const char* dataId) {
  return HostSetDataId(dataId_, sizeof dataId_, dataId);
}

long ClRuleBase::AttachOptLink(ClOptLink* link) {
  optLink_ = link;
  return 0;
}

const std::string ClRuleGenkashokyaku::Impl::kItemSql =
    "SELECT seq" + HostColumnList(kItemFields, kItemFieldCount) +
    " FROM items WHERE assetId = ?3 AND seq >= ?1 AND seq < ?2 ORDER BY seq";

ClRuleGenkashokyaku::ClRuleGenkashokyaku() : impl_(new Impl) {}

ClRuleGenkashokyaku::~ClRuleGenkashokyaku() { delete impl_; }

long ClRuleGenkashokyaku::AttachSetMgr(ClSetMgr* /*setMgr*/) { return 0; }

long ClRuleGenkashokyaku::MoveReady(StFINDINFO* /*find*/, long /*sortType*/,
                                    long /*sumType*/) {
  impl_->LeaveAheadItems();
  impl_->ahead.Stop();
  impl_->assets.Close();
  impl_->setId = -1;
  if (HostFaultHit(HostFault_MoveReady)) return HostFail(kHostErrFault, "MoveReady failed");
  long rc = impl_->ResolveSet(dataId_);
  if (rc == 0) {
    // The set's rows lie below the next set's first row id.
    HsStatement last;
    rc = Impl::CheckCount(&last,
                          "SELECT max(id) FROM assets WHERE id >= (?1 << 32)"
                          " AND id < ((?1 + 1) << 32)",
                          impl_->setId, HostAssetRowId(impl_->setId, 0), impl_->assetCount,
                          "counting the ledger");
  }
  if (rc != 0) {
    impl_->setId = -1;
    return rc;
  }
  std::string sql = "SELECT id, itemCount" + HostColumnList(kAssetFields, kAssetFieldCount) +
                    " FROM assets WHERE id >= ?1 AND id < ?2 ORDER BY id";
  long count = static_cast<long>(impl_->assetCount);
  rc = HostDbPrepare(sql.c_str(), &impl_->assets.stmt);
  if (rc != 0) {
    impl_->assets.Close();
    return rc;
  }
  impl_->assets.count = count;
  impl_->assets.first = HostAssetRowId(impl_->setId, 0);
  // A walk front to back is read ahead on a thread; when it cannot start,
  // Move reads the rows itself.
  static const std::string aheadItemSql = "SELECT seq" +
                                          HostColumnList(kItemFields, kItemFieldCount) +
                                          " FROM items WHERE assetId = ?1 ORDER BY seq";
  const HsReadAhead::ItemQuery itemQuery = {aheadItemSql.c_str(), FillAheadItem};
  // The read-ahead takes each row's values in one call of its function
  // rather than a call per column.
  const std::string aheadSql = std::string("SELECT ") + HsReadAhead::kRowFunction +
                               "(id, itemCount" + HostColumnList(kAssetFields, kAssetFieldCount) +
                               ") FROM assets WHERE id >= ?1 AND id < ?2 ORDER BY id";
  if (impl_->ahead.Start(sqlite3_db_filename(HostDb(), "main"), aheadSql, impl_->assets.first,
                         count, FillAheadRow, "reading the ledger", itemQuery)) {
    // The host's connection stands on the first row meanwhile: its read
    // transaction stays open for the breakdown items read between the
    // rows, which would otherwise each open (and check the journal for)
    // one of their own. A failure here is left to Move to report.
    impl_->assets.Seek(0, 0, "reading the ledger");
  }
  return 0;
}

long ClRuleGenkashokyaku::GetCount(long* count) {
  if (!count) return kHostErrBadArgument;
  *count = 0;
  if (HostFaultHit(HostFault_GetCount)) return HostFail(kHostErrFault, "GetCount failed");
  if (!impl_->assets.stmt) return HostFail(kHostErrBadArgument, "GetCount before MoveReady");
  *count = impl_->assets.count;
  return 0;
}

long ClRuleGenkashokyaku::Move(long index, StKOTEISHISANINFO* asset, StKOTEINENINFO* year,
                               StKOTEITSUKIINFO* months) {
  // Every record comes back zeroed where nothing is stored in it; a row read
  // ahead is copied whole, so only the other ways out clear the records.
  auto cleared = [&](long rc) {
    if (asset) std::memset(asset, 0, sizeof *asset);
    if (year) std::memset(year, 0, sizeof *year);
    return rc;
  };
  if (months) std::memset(months, 0, sizeof *months);
  if (HostFaultHit(HostFault_Move)) return cleared(HostFail(kHostErrFault, "Move failed"));
  if (!asset || !year) return cleared(kHostErrBadArgument);
  if (!impl_->assets.stmt) return cleared(HostFail(kHostErrBadArgument, "Move before MoveReady"));
  impl_->LeaveAheadItems();
  if (impl_->ahead.Running()) {
    long rc = 0;
    if (const HsReadAhead::Row* row = impl_->ahead.Next(index, &rc)) {
      std::memcpy(asset, &row->asset, sizeof *asset);
      std::memcpy(year, &row->year, sizeof *year);
      return 0;
    }
    if (rc != 0) return cleared(rc);
    // Any other index than the next: the walk goes on here.
  }
  cleared(0);
  long rc = impl_->assets.Seek(index, 0, "reading the ledger");
  if (rc != 0) return rc;
  sqlite3_stmt* stmt = impl_->assets.stmt;
  void* const records[4] = {asset, year, nullptr, nullptr};
  FillFields(stmt, 2, kAssetFields, kAssetFieldCount, records);
  HostMakeKey(sqlite3_column_int64(stmt, 0), kHostKeyAsset, asset->assetKey);
  return 0;
}

long ClRuleGenkashokyaku::MoveFinish() {
  impl_->aheadItems = nullptr;
  impl_->ahead.Stop();
  impl_->assets.Close();
  impl_->items.Close();
  impl_->itemsOf = -1;
  impl_->setId = -1;
  return 0;
}

long ClRuleGenkashokyaku::MoveReadyIkkatsu(unsigned char* assetKey) {
  Stream& items = impl_->items;
  impl_->itemsOf = -1;
  impl_->aheadItems = nullptr;
  items.count = 0;
  items.pos = -1;
  if (HostFaultHit(HostFault_MoveReadyIkkatsu))
    return HostFail(kHostErrFault, "MoveReadyIkkatsu failed");
  std::int64_t assetId;
  if (!assetKey || !HostReadKey(assetKey, kHostKeyAsset, &assetId))
    return HostFail(kHostErrBadArgument, "not an asset key of this host");
  // The asset the walk stands on knows its item count; any other is asked.
  Stream& assets = impl_->assets;
  std::int64_t count = -1;
  const HsReadAhead::Row* ahead = impl_->ahead.Current();
  if (ahead != nullptr && ahead->id == assetId) {
    count = ahead->itemCount;
    if (const StIKKATSUINFO* read = impl_->ahead.CurrentItems()) {
      // Read with the row, their count confirmed on the way.
      impl_->aheadItems = read;
      items.first = 0;
      items.count = static_cast<long>(count);
      impl_->itemsOf = assetId;
      return 0;
    }
  } else if (assets.stmt && assets.pos >= 0 && assets.first + assets.pos == assetId) {
    count = sqlite3_column_int64(assets.stmt, 1);
  } else {
    HsStatement stmt;
    long rc = HostDbPrepare("SELECT itemCount FROM assets WHERE id = ?1", &stmt);
    if (rc != 0) return rc;
    sqlite3_bind_int64(stmt, 1, assetId);
    rc = HostStepRow(stmt, kHostErrNotFound, "no asset has that key", "finding a lump-sum asset");
    if (rc != 0) return rc;
    count = sqlite3_column_int64(stmt, 0);
  }
  long rc = Impl::CheckCount(&impl_->lastItem, kItemCountSql, assetId, 0, count,
                             "counting breakdown items");
  if (rc != 0) return rc;
  return impl_->ReadItemsHere(assetId, count);
}

long ClRuleGenkashokyaku::GetIkkatsuCount(long* count) {
  if (!count) return kHostErrBadArgument;
  *count = 0;
  if (HostFaultHit(HostFault_GetIkkatsuCount))
    return HostFail(kHostErrFault, "GetIkkatsuCount failed");
  if (impl_->itemsOf < 0)
    return HostFail(kHostErrBadArgument, "GetIkkatsuCount before MoveReadyIkkatsu");
  *count = impl_->items.count;
  return 0;
}

long ClRuleGenkashokyaku::MoveIkkatsu(long index, StIKKATSUINFO* item) {
  if (item) std::memset(item, 0, sizeof *item);
  if (HostFaultHit(HostFault_MoveIkkatsu)) return HostFail(kHostErrFault, "MoveIkkatsu failed");
  if (!item) return kHostErrBadArgument;
  if (impl_->itemsOf < 0)
    return HostFail(kHostErrBadArgument, "MoveIkkatsu before MoveReadyIkkatsu");
  if (impl_->aheadItems != nullptr) {
    if (index < 0 || index >= impl_->items.count)
      return HostFail(kHostErrBadArgument, "reading breakdown items: index out of range");
    std::memcpy(item, impl_->aheadItems + index, sizeof *item);
    return 0;
  }
  long rc = impl_->items.Seek(index, 0, "reading breakdown items");
  if (rc != 0) return rc;
  void* const records[4] = {nullptr, nullptr, item, nullptr};
  FillFields(impl_->items.stmt, 1, kItemFields, kItemFieldCount, records);
  return 0;
}

long ClRuleGenkashokyaku::MoveFinishIkkatsu() {
  impl_->aheadItems = nullptr;
  if (impl_->items.stmt) sqlite3_reset(impl_->items.stmt);
  impl_->items.count = 0;
  impl_->items.pos = -1;
  impl_->itemsOf = -1;
  return 0;
}

long ClRuleGenkashokyaku::LoadShisanKubunInfo(StSHISANKUBUNINFO** list, long* count) {
  if (list) *list = nullptr;
  if (count) *count = 0;
  if (HostFaultHit(HostFault_LoadShisanKubunInfo))
    return HostFail(kHostErrFault, "LoadShisanKubunInfo failed");
  if (!list || !count) return kHostErrBadArgument;
  std::int64_t setId = impl_->setId;
  if (setId < 0) {
    // The kinds may be asked for without a walk; find the set, keeping
    // any walk state as it is.
    Impl probe;
    long rc = probe.ResolveSet(dataId_);
    if (rc != 0) return rc;
    setId = probe.setId;
  }
  HsStatement stmt;
  std::string sql = "SELECT seq, (SELECT count(*) FROM kinds WHERE setId = ?1)" +
                    HostColumnList(kKindFields, kKindFieldCount) +
                    " FROM kinds WHERE setId = ?1 ORDER BY seq";
  long rc = HostDbPrepare(sql.c_str(), &stmt);
  if (rc != 0) return rc;
  sqlite3_bind_int64(stmt, 1, setId);
  StSHISANKUBUNINFO* kinds = nullptr;
  long n = 0, total = 0;
  for (;;) {
    int step = sqlite3_step(stmt);
    if (step == SQLITE_DONE) break;
    if (step != SQLITE_ROW) {
      rc = HostFailSqlite(step, "reading the asset kinds");
      break;
    }
    if (!kinds) {
      total = static_cast<long>(sqlite3_column_int64(stmt, 1));
      kinds = static_cast<StSHISANKUBUNINFO*>(CoTaskMemAlloc(sizeof(StSHISANKUBUNINFO) * total));
      if (!kinds) {
        rc = HostFail(kHostErrBadArgument, "no memory for the asset kinds");
        break;
      }
      std::memset(kinds, 0, sizeof(StSHISANKUBUNINFO) * total);
    }
    if (n >= total) break;
    StSHISANKUBUNINFO* k = &kinds[n++];
    void* const records[4] = {nullptr, nullptr, nullptr, k};
    FillFields(stmt, 2, kKindFields, kKindFieldCount, records);
    HostMakeKey(HostAssetRowId(setId, sqlite3_column_int64(stmt, 0)), kHostKeyKind, k->kindKey);
  }
  if (rc != 0) {
    CoTaskMemFree(kinds);
    return rc;
  }
  *list = kinds;
  *count = n;
  return 0;
}
