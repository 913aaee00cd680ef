/*
 * Writes one data set into the host SQLite database and removes a data set with all its rows.
 * ClLedgerWriter::Begin refuses a data id held by another data set number. It then deletes any
 * data set with the same number, takes the next row id, inserts the datasets row and prepares
 * persistent inserts. AddKind, AddAsset and AddItem bind field tables to those inserts and step
 * them. Asset row ids come from HostAssetRowId(setId_, index), and HostDeleteDataSet treats the
 * range from index 0 of one set to index 0 of the next as that set's assets. Item counts reach the
 * assets row late, when the next asset or Finish flushes them, so Begin must come first and Finish
 * last.
 */
#include "hoststub/ledger.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "hoststub/fields.h"
#include "hoststub/hostdb.h"

namespace {

// Builds numbered parameters starting at `from`; Placeholders(2, 3) gives "?2, ?3, ?4", so the
// field columns follow the fixed leading parameters.
std::string Placeholders(int from, int count) {
  std::string s;
  for (int i = 0; i < count; ++i) {
    s += i ? ", ?" : "?";
    s += std::to_string(from + i);
  }
  return s;
}

// Binds the fields of the records to parameters from `param` on.
void BindFields(sqlite3_stmt* stmt, int param, const StHOSTFIELD* fields, int count,
                const void* const records[4]) {
  for (int i = 0; i < count; ++i, ++param) {
    const StHOSTFIELD& f = fields[i];
    // The caller fills only the slots of `records` that its field table refers to through
    // f.record.
    const void* rec = records[f.record];
    if (f.type == HostField_Text) {
      const char* text = static_cast<const char*>(rec) + f.offset;
      // Text is bound as a blob of its raw CP932 bytes, up to the first NUL or size - 1 bytes.
      // SQLITE_STATIC needs the record to stay alive until the step, and each caller steps
      // straight after binding.
      sqlite3_bind_blob(stmt, param, text, static_cast<int>(strnlen(text, f.size - 1)),
                        SQLITE_STATIC);
    } else {
      sqlite3_bind_int64(stmt, param, HostFieldGetInt(f, rec));
    }
  }
}

// Resets after stepping so the persistent statements can be bound and stepped again for the next
// row. An insert that returns a row or an error counts as failure.
bool StepDone(sqlite3_stmt* stmt) {
  int rc = sqlite3_step(stmt);
  sqlite3_reset(stmt);
  return rc == SQLITE_DONE;
}

}  // namespace

ClLedgerWriter::ClLedgerWriter(sqlite3* db) : db_(db) {}

ClLedgerWriter::~ClLedgerWriter() = default;

StHostStatus ClLedgerWriter::Fail(const char* what) const { return HostSqliteError(db_, what); }

StHostStatus ClLedgerWriter::Begin(const StDATAINFO& info) {
  // A data id used by a data set of another number is a conflict.
  HsStatement stmt(db_, "SELECT dataNo FROM datasets WHERE dataId = ?1 AND dataNo <> ?2");
  if (!stmt.ok()) return Fail("reading the data sets");
  sqlite3_bind_blob(stmt, 1, info.dataId, static_cast<int>(std::strlen(info.dataId)),
                    SQLITE_STATIC);
  sqlite3_bind_int(stmt, 2, info.dataNo);
  int rc = sqlite3_step(stmt);
  // Any row at all means the data id is taken, and the message names the first such data set
  // number.
  int other = rc == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : 0;
  if (rc == SQLITE_ROW)
    return StHostStatus::Error("the data id is already used by data set " + std::to_string(other));
  if (rc != SQLITE_DONE) return Fail("reading the data sets");

  // Replace the data set of the same number.
  if (!stmt.Prepare(db_, "SELECT id FROM datasets WHERE dataNo = ?1"))
    return Fail("reading the data sets");
  sqlite3_bind_int(stmt, 1, info.dataNo);
  rc = sqlite3_step(stmt);
  // -1 marks that no data set has this number; real ids start at 1, as the max(id) + 1 numbering
  // below shows.
  std::int64_t oldId = rc == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : -1;
  sqlite3_reset(stmt);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) return Fail("reading the data sets");
  // Read by replaced() so the import's note can say "replaced" rather than "imported".
  replaced_ = oldId >= 0;
  if (oldId >= 0) {
    if (StHostStatus s = HostDeleteDataSet(db_, oldId); !s.ok()) return s;
  }

  // One past the largest id, or 1 for an empty table. The old set was already deleted, so its id
  // can be handed out again when it was the largest.
  if (!stmt.Prepare(db_, "SELECT coalesce(max(id), 0) + 1 FROM datasets"))
    return Fail("numbering the data set");
  rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW) setId_ = sqlite3_column_int64(stmt, 0);
  if (rc != SQLITE_ROW) return Fail("numbering the data set");
  // Ids of 2^31 (2147483648) or more are refused before any row uses them.
  if (setId_ >= (std::int64_t{1} << 31))
    return StHostStatus::Error("the host database has run out of data set numbers");

  if (!stmt.Prepare(db_,
                    "INSERT INTO datasets (id, dataNo, dataId, companyName, periodStart,"
                    " periodEnd, dataKind, businessForm, assetCount)"
                    " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, 0)"))
    return Fail("adding the data set");
  sqlite3_bind_int64(stmt, 1, setId_);
  sqlite3_bind_int(stmt, 2, info.dataNo);
  sqlite3_bind_blob(stmt, 3, info.dataId, static_cast<int>(std::strlen(info.dataId)),
                    SQLITE_STATIC);
  sqlite3_bind_blob(stmt, 4, info.companyName, static_cast<int>(std::strlen(info.companyName)),
                    SQLITE_STATIC);
  sqlite3_bind_int(stmt, 5, info.periodStart);
  sqlite3_bind_int(stmt, 6, info.periodEnd);
  sqlite3_bind_int(stmt, 7, info.dataKind);
  sqlite3_bind_int(stmt, 8, info.businessForm);
  if (!StepDone(stmt)) return Fail("adding the data set");

  // ?1 is the asset row id and itemCount starts at 0, later set by FlushItemCount; with three
  // asset fields this ends "VALUES (?1, 0, ?2, ?3, ?4)".
  std::string sql = "INSERT INTO assets (id, itemCount" +
                    HostColumnList(kAssetFields, kAssetFieldCount) + ") VALUES (?1, 0, " +
                    Placeholders(2, kAssetFieldCount) + ")";
  // Persistent because each prepared insert is stepped once per row for the whole data set.
  if (!insertAsset_.Prepare(db_, sql.c_str(), SQLITE_PREPARE_PERSISTENT))
    return Fail("preparing the asset rows");
  sql = "INSERT INTO items (assetId, seq" + HostColumnList(kItemFields, kItemFieldCount) +
        ") VALUES (?1, ?2, " + Placeholders(3, kItemFieldCount) + ")";
  if (!insertItem_.Prepare(db_, sql.c_str(), SQLITE_PREPARE_PERSISTENT))
    return Fail("preparing the item rows");
  sql = "INSERT INTO kinds (setId, seq" + HostColumnList(kKindFields, kKindFieldCount) +
        ") VALUES (?1, ?2, " + Placeholders(3, kKindFieldCount) + ")";
  if (!insertKind_.Prepare(db_, sql.c_str(), SQLITE_PREPARE_PERSISTENT))
    return Fail("preparing the kind rows");
  if (!setItemCount_.Prepare(db_, "UPDATE assets SET itemCount = ?2 WHERE id = ?1",
                             SQLITE_PREPARE_PERSISTENT))
    return Fail("preparing the asset rows");
  // Resets the counters so the counts and row ids of this data set start at zero.
  assets_ = kinds_ = items_ = itemsTotal_ = 0;
  return StHostStatus::Ok();
}

StHostStatus ClLedgerWriter::AddKind(const StSHISANKUBUNINFO& kind) {
  sqlite3_bind_int64(insertKind_, 1, setId_);
  // A kind's seq is its zero-based position in the order of the AddKind calls.
  sqlite3_bind_int64(insertKind_, 2, kinds_);
  const void* const records[4] = {nullptr, nullptr, nullptr, &kind};
  BindFields(insertKind_, 3, kKindFields, kKindFieldCount, records);
  if (!StepDone(insertKind_)) return Fail("adding an asset kind");
  ++kinds_;
  return StHostStatus::Ok();
}

StHostStatus ClLedgerWriter::FlushItemCount() {
  // Nothing to write when the current asset had no items (its row already holds 0) or when no
  // asset has been added yet.
  if (items_ == 0) return StHostStatus::Ok();
  // assets_ - 1 is the most recently added asset, the one the counted items belong to.
  sqlite3_bind_int64(setItemCount_, 1, HostAssetRowId(setId_, assets_ - 1));
  sqlite3_bind_int64(setItemCount_, 2, items_);
  if (!StepDone(setItemCount_)) return Fail("counting breakdown items");
  items_ = 0;
  return StHostStatus::Ok();
}

StHostStatus ClLedgerWriter::AddAsset(const StKOTEISHISANINFO& asset,
                                      const StKOTEINENINFO& year) {
  if (StHostStatus s = FlushItemCount(); !s.ok()) return s;
  // The asset index is capped at 0xFFFFFFFF; an asset at that index or higher is refused before
  // any insert.
  if (assets_ >= 0xFFFFFFFFLL)
    return StHostStatus::Error("a data set holds at most 4294967295 assets");
  sqlite3_bind_int64(insertAsset_, 1, HostAssetRowId(setId_, assets_));
  // Asset columns come from two records, the asset in slot 0 and its year data in slot 1.
  const void* const records[4] = {&asset, &year, nullptr, nullptr};
  BindFields(insertAsset_, 2, kAssetFields, kAssetFieldCount, records);
  if (!StepDone(insertAsset_)) return Fail("adding an asset");
  ++assets_;
  return StHostStatus::Ok();
}

StHostStatus ClLedgerWriter::AddItem(const StIKKATSUINFO& item) {
  if (assets_ == 0) return StHostStatus::Error("a breakdown item before any asset");
  sqlite3_bind_int64(insertItem_, 1, HostAssetRowId(setId_, assets_ - 1));
  // Item seq restarts at 0 for each asset, because FlushItemCount zeroes items_ when the next
  // asset is added.
  sqlite3_bind_int64(insertItem_, 2, items_);
  const void* const records[4] = {nullptr, nullptr, &item, nullptr};
  BindFields(insertItem_, 3, kItemFields, kItemFieldCount, records);
  if (!StepDone(insertItem_)) return Fail("adding a breakdown item");
  ++items_;
  ++itemsTotal_;
  return StHostStatus::Ok();
}

// Must follow the last AddItem: until this flush, the last asset's itemCount stays 0.
StHostStatus ClLedgerWriter::Finish() {
  if (StHostStatus s = FlushItemCount(); !s.ok()) return s;
  HsStatement stmt(db_, "UPDATE datasets SET assetCount = ?2 WHERE id = ?1");
  if (!stmt.ok()) return Fail("counting the assets");
  sqlite3_bind_int64(stmt, 1, setId_);
  sqlite3_bind_int64(stmt, 2, assets_);
  if (!StepDone(stmt)) return Fail("counting the assets");
  return StHostStatus::Ok();
}

StHostStatus HostDeleteDataSet(sqlite3* db, std::int64_t setId) {
  // Items and assets go by the set's row-id range and kinds and the datasets row by the set id, so
  // children are deleted before their set.
  const char* deletes[] = {
      "DELETE FROM items WHERE assetId >= ?1 AND assetId < ?2",
      "DELETE FROM assets WHERE id >= ?1 AND id < ?2",
      "DELETE FROM kinds WHERE setId = ?3",
      "DELETE FROM datasets WHERE id = ?3",
  };
  for (const char* sql : deletes) {
    HsStatement stmt(db, sql);
    if (!stmt.ok()) return HostSqliteError(db, "removing the old data set");
    // SQLite counts parameters up to the highest index, so the ?3 statements report 3. They also
    // get the range bound to their unused first two slots, and the range statements skip ?3.
    if (sqlite3_bind_parameter_count(stmt) >= 2) {
      sqlite3_bind_int64(stmt, 1, HostAssetRowId(setId, 0));
      sqlite3_bind_int64(stmt, 2, HostAssetRowId(setId + 1, 0));
    }
    if (sqlite3_bind_parameter_count(stmt) >= 3) sqlite3_bind_int64(stmt, 3, setId);
    if (!StepDone(stmt)) return HostSqliteError(db, "removing the old data set");
  }
  return StHostStatus::Ok();
}
