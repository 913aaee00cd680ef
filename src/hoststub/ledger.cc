#include "hoststub/ledger.h"

#include <sqlite3.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unordered_set>
#include <vector>

#include "hoststub/currency.h"
#include "hoststub/fields.h"
#include "hoststub/hostdb.h"
#include "platform/mbcs.h"

namespace {

std::string Placeholders(int from, int count) {
  std::string s;
  for (int i = 0; i < count; ++i) {
    s += i ? ", ?" : "?";
    s += std::to_string(from + i);
  }
  return s;
}

std::string ColumnList(const StHOSTFIELD* fields, int count) {
  std::string s;
  for (int i = 0; i < count; ++i) {
    s += ", ";
    s += fields[i].name;
  }
  return s;
}

// Binds the fields of the records to parameters from `param` on.
void BindFields(sqlite3_stmt* stmt, int param, const StHOSTFIELD* fields, int count,
                const void* const records[4]) {
  for (int i = 0; i < count; ++i, ++param) {
    const StHOSTFIELD& f = fields[i];
    const void* rec = records[f.record];
    if (f.type == HostField_Text) {
      const char* text = static_cast<const char*>(rec) + f.offset;
      sqlite3_bind_blob(stmt, param, text, static_cast<int>(strnlen(text, f.size - 1)),
                        SQLITE_STATIC);
    } else {
      sqlite3_bind_int64(stmt, param, HostFieldGetInt(f, rec));
    }
  }
}

bool StepDone(sqlite3_stmt* stmt) {
  int rc = sqlite3_step(stmt);
  sqlite3_reset(stmt);
  return rc == SQLITE_DONE;
}

}  // namespace

ClLedgerWriter::ClLedgerWriter(sqlite3* db) : db_(db) {}

ClLedgerWriter::~ClLedgerWriter() = default;

bool ClLedgerWriter::Fail(const char* what, std::string* why) {
  *why = std::string(what) + ": " + sqlite3_errmsg(db_);
  return false;
}

bool ClLedgerWriter::Begin(const StDATAINFO& info, std::string* why) {
  // A data id used by a data set of another number is a conflict.
  HsStatement stmt(db_, "SELECT dataNo FROM datasets WHERE dataId = ?1 AND dataNo <> ?2");
  if (!stmt.ok()) return Fail("reading the data sets", why);
  sqlite3_bind_blob(stmt, 1, info.dataId, static_cast<int>(std::strlen(info.dataId)),
                    SQLITE_STATIC);
  sqlite3_bind_int(stmt, 2, info.dataNo);
  int rc = sqlite3_step(stmt);
  int other = rc == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : 0;
  if (rc == SQLITE_ROW) {
    *why = "the data id is already used by data set " + std::to_string(other);
    return false;
  }
  if (rc != SQLITE_DONE) return Fail("reading the data sets", why);

  // Replace the data set of the same number.
  if (!stmt.Prepare(db_, "SELECT id FROM datasets WHERE dataNo = ?1"))
    return Fail("reading the data sets", why);
  sqlite3_bind_int(stmt, 1, info.dataNo);
  rc = sqlite3_step(stmt);
  std::int64_t oldId = rc == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : -1;
  sqlite3_reset(stmt);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) return Fail("reading the data sets", why);
  replaced_ = oldId >= 0;
  if (oldId >= 0 && !HostDeleteDataSet(db_, oldId, why)) return false;

  if (!stmt.Prepare(db_, "SELECT coalesce(max(id), 0) + 1 FROM datasets"))
    return Fail("numbering the data set", why);
  rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW) setId_ = sqlite3_column_int64(stmt, 0);
  if (rc != SQLITE_ROW) return Fail("numbering the data set", why);
  if (setId_ >= (std::int64_t{1} << 31)) {
    *why = "the host database has run out of data set numbers";
    return false;
  }

  if (!stmt.Prepare(db_,
                    "INSERT INTO datasets (id, dataNo, dataId, companyName, periodStart,"
                    " periodEnd, dataKind, businessForm, assetCount)"
                    " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, 0)"))
    return Fail("adding the data set", why);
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
  if (!StepDone(stmt)) return Fail("adding the data set", why);

  std::string sql = "INSERT INTO assets (id, itemCount" + ColumnList(kAssetFields, kAssetFieldCount) +
                    ") VALUES (?1, 0, " + Placeholders(2, kAssetFieldCount) + ")";
  if (!insertAsset_.Prepare(db_, sql.c_str(), SQLITE_PREPARE_PERSISTENT))
    return Fail("preparing the asset rows", why);
  sql = "INSERT INTO items (assetId, seq" + ColumnList(kItemFields, kItemFieldCount) +
        ") VALUES (?1, ?2, " + Placeholders(3, kItemFieldCount) + ")";
  if (!insertItem_.Prepare(db_, sql.c_str(), SQLITE_PREPARE_PERSISTENT))
    return Fail("preparing the item rows", why);
  sql = "INSERT INTO kinds (setId, seq" + ColumnList(kKindFields, kKindFieldCount) +
        ") VALUES (?1, ?2, " + Placeholders(3, kKindFieldCount) + ")";
  if (!insertKind_.Prepare(db_, sql.c_str(), SQLITE_PREPARE_PERSISTENT))
    return Fail("preparing the kind rows", why);
  if (!setItemCount_.Prepare(db_, "UPDATE assets SET itemCount = ?2 WHERE id = ?1",
                             SQLITE_PREPARE_PERSISTENT))
    return Fail("preparing the asset rows", why);
  assets_ = kinds_ = items_ = itemsTotal_ = 0;
  return true;
}

bool ClLedgerWriter::AddKind(const StSHISANKUBUNINFO& kind, std::string* why) {
  sqlite3_bind_int64(insertKind_, 1, setId_);
  sqlite3_bind_int64(insertKind_, 2, kinds_);
  const void* const records[4] = {nullptr, nullptr, nullptr, &kind};
  BindFields(insertKind_, 3, kKindFields, kKindFieldCount, records);
  if (!StepDone(insertKind_)) return Fail("adding an asset kind", why);
  ++kinds_;
  return true;
}

bool ClLedgerWriter::FlushItemCount(std::string* why) {
  if (items_ == 0) return true;
  sqlite3_bind_int64(setItemCount_, 1, HostAssetRowId(setId_, assets_ - 1));
  sqlite3_bind_int64(setItemCount_, 2, items_);
  if (!StepDone(setItemCount_)) return Fail("counting breakdown items", why);
  items_ = 0;
  return true;
}

bool ClLedgerWriter::AddAsset(const StKOTEISHISANINFO& asset, const StKOTEINENINFO& year,
                              std::string* why) {
  if (!FlushItemCount(why)) return false;
  if (assets_ >= 0xFFFFFFFFLL) {
    *why = "a data set holds at most 4294967295 assets";
    return false;
  }
  sqlite3_bind_int64(insertAsset_, 1, HostAssetRowId(setId_, assets_));
  const void* const records[4] = {&asset, &year, nullptr, nullptr};
  BindFields(insertAsset_, 2, kAssetFields, kAssetFieldCount, records);
  if (!StepDone(insertAsset_)) return Fail("adding an asset", why);
  ++assets_;
  return true;
}

bool ClLedgerWriter::AddItem(const StIKKATSUINFO& item, std::string* why) {
  if (assets_ == 0) {
    *why = "a breakdown item before any asset";
    return false;
  }
  sqlite3_bind_int64(insertItem_, 1, HostAssetRowId(setId_, assets_ - 1));
  sqlite3_bind_int64(insertItem_, 2, items_);
  const void* const records[4] = {nullptr, nullptr, &item, nullptr};
  BindFields(insertItem_, 3, kItemFields, kItemFieldCount, records);
  if (!StepDone(insertItem_)) return Fail("adding a breakdown item", why);
  ++items_;
  ++itemsTotal_;
  return true;
}

bool ClLedgerWriter::Finish(std::string* why) {
  if (!FlushItemCount(why)) return false;
  HsStatement stmt(db_, "UPDATE datasets SET assetCount = ?2 WHERE id = ?1");
  if (!stmt.ok()) return Fail("counting the assets", why);
  sqlite3_bind_int64(stmt, 1, setId_);
  sqlite3_bind_int64(stmt, 2, assets_);
  if (!StepDone(stmt)) return Fail("counting the assets", why);
  return true;
}

bool HostDeleteDataSet(sqlite3* db, std::int64_t setId, std::string* why) {
  const char* deletes[] = {
      "DELETE FROM items WHERE assetId >= ?1 AND assetId < ?2",
      "DELETE FROM assets WHERE id >= ?1 AND id < ?2",
      "DELETE FROM kinds WHERE setId = ?3",
      "DELETE FROM datasets WHERE id = ?3",
  };
  for (const char* sql : deletes) {
    HsStatement stmt(db, sql);
    if (!stmt.ok()) {
      *why = std::string("removing the old data set: ") + sqlite3_errmsg(db);
      return false;
    }
    if (sqlite3_bind_parameter_count(stmt) >= 2) {
      sqlite3_bind_int64(stmt, 1, HostAssetRowId(setId, 0));
      sqlite3_bind_int64(stmt, 2, HostAssetRowId(setId + 1, 0));
    }
    if (sqlite3_bind_parameter_count(stmt) >= 3) sqlite3_bind_int64(stmt, 3, setId);
    if (!StepDone(stmt)) {
      *why = std::string("removing the old data set: ") + sqlite3_errmsg(db);
      return false;
    }
  }
  return true;
}

// ---------------------------------------------------------------------------
// Ledger files.

namespace {

// Length of the UTF-8 sequence starting with byte c (1 for stray bytes).
std::size_t Utf8Len(unsigned char c) {
  if (c >= 0xF0) return 4;
  if (c >= 0xE0) return 3;
  if (c >= 0xC0) return 2;
  return 1;
}

std::uint32_t Utf8CodePoint(std::string_view ch) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(ch.data());
  switch (ch.size()) {
    case 1: return p[0];
    case 2: return ((p[0] & 0x1Fu) << 6) | (p[1] & 0x3Fu);
    case 3: return ((p[0] & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
    default:
      return ((p[0] & 0x07u) << 18) | ((p[1] & 0x3Fu) << 12) | ((p[2] & 0x3Fu) << 6) |
             (p[3] & 0x3Fu);
  }
}

// Where an error is: "file: assets[3] (assetCode "X"): items[0]".
class Place {
 public:
  explicit Place(std::string_view file) : text_(file) {}
  Place Child(const std::string& part) const {
    Place p = *this;
    p.text_ += ": ";
    p.text_ += part;
    return p;
  }
  std::string Error(const std::string& key, const std::string& why) const {
    return text_ + ": " + key + ": " + why;
  }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// The keys of the data set's own object; the if-chain of Import reads them.
const char* const kDataSetKeys[] = {"dataNo",   "dataId",       "companyName", "periodStart",
                                    "periodEnd", "dataKind",    "businessForm", "kinds",
                                    "assets"};

bool IsDataSetKey(const std::string& key) {
  for (const char* k : kDataSetKeys)
    if (key == k) return true;
  return false;
}

// A date as the host keeps it: yyyymmdd of a real day, or 0 for none.
bool PlausibleDate(std::int64_t v) {
  if (v == 0) return true;
  const std::int64_t y = v / 10000, m = v / 100 % 100, d = v % 100;
  if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1) return false;
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return d <= kDays[m - 1] + (m == 2 && leap ? 1 : 0);
}

class LedgerReader {
 public:
  LedgerReader(std::string_view file, std::string* why, std::vector<std::string>* warnings)
      : file_(file), why_(why), warnings_(warnings) {}

  long warningCount() const { return warningCount_; }

  // A value the host can hold but the accounting application would not
  // normally: imported as it is, and said.
  void Warn(const Place& at, const std::string& key, const std::string& value,
            const std::string& expected) {
    ++warningCount_;
    if (warnings_) warnings_->push_back(at.Error(key, value + ", expected " + expected));
  }

  void CheckDate(const Place& at, const char* key, std::int64_t v) {
    if (!PlausibleDate(v)) Warn(at, key, std::to_string(v), "a date YYYYMMDD or 0");
  }
  void CheckRange(const Place& at, const char* key, std::int64_t v, std::int64_t lo,
                  std::int64_t hi, const char* expected) {
    if (v < lo || v > hi) Warn(at, key, std::to_string(v), expected);
  }

  void CheckAsset(const Place& at, const StJsonNode& a, const StKOTEISHISANINFO& asset,
                  const std::unordered_set<std::int32_t>& kindNos) {
    if (!asset.assetCode[0])
      Warn(at, "assetCode", a.Find("assetCode") ? "\"\"" : "missing", "the asset's code");
    if (!kindNos.count(asset.kindNo))
      Warn(at, "kindNo", std::to_string(asset.kindNo), "the kindNo of one of the ledger's kinds");
    CheckRange(at, "method", asset.method, 1, 8, "a depreciation method 1 to 8");
    CheckDate(at, "acquisitionDate", asset.acquisitionDate);
    CheckDate(at, "rateRuleDate", asset.rateRuleDate);
    CheckDate(at, "disposalDate", asset.disposalDate);
    CheckRange(at, "usefulLife", asset.usefulLife, 0, 32767, "0 or more years");
    CheckRange(at, "depreciationRate", asset.depreciationRate, 0, 1000,
               "0 to 1000 (thousandths)");
    CheckRange(at, "businessUseRatio", asset.businessUseRatio, 0, 10000,
               "0 to 10000 (hundredths of a percent)");
    CheckRange(at, "sgaRatio", asset.sgaRatio, 0, 100, "0 to 100 (percent)");
    CheckRange(at, "limitIsAmount", asset.limitIsAmount, 0, 1, "0 or 1");
    CheckRange(at, "monthsInput", asset.monthsInput, 0, 1, "0 or 1");
    const StJsonNode* items = a.Find("items");
    if (asset.method != 4 && items && items->type == StJsonNode::Array && !items->items.empty())
      Warn(at, "items", std::to_string(items->items.size()) + " items",
           "breakdown items only on a lump-sum asset (method 4)");
  }

  bool Fail(const Place& at, const std::string& key, const std::string& why) {
    *why_ = at.Error(key, why);
    return false;
  }

  bool Integer(const Place& at, const std::string& key, const StJsonNode& v,
               _HostFieldType type, std::int64_t* out) {
    if (v.type != StJsonNode::Number)
      return Fail(at, key, std::string("must be an integer, not ") + v.TypeName());
    std::int64_t n = 0;
    const char* b = v.text.data();
    const char* e = b + v.text.size();
    auto r = std::from_chars(b, e, n);
    if (r.ptr != e) {
      if (v.text.find_first_of(".eE") != std::string::npos)
        return Fail(at, key, "must be an integer, not " + v.text);
      return Fail(at, key, v.text + " is out of range");
    }
    if (r.ec != std::errc() || n < HostFieldMin(type) || n > HostFieldMax(type))
      return Fail(at, key,
                  v.text + " is out of range (" + std::to_string(HostFieldMin(type)) + " to " +
                      std::to_string(HostFieldMax(type)) + ")");
    *out = n;
    return true;
  }

  bool Currency(const Place& at, const std::string& key, const StJsonNode& v, CY* out) {
    std::string why;
    if (v.type == StJsonNode::Number) {
      if (HostParseCurrency(v.text, true, out, &why)) return true;
    } else if (v.type == StJsonNode::String) {
      if (HostParseCurrency(v.text, false, out, &why)) return true;
    } else {
      return Fail(at, key,
                  std::string("must be an amount (a number or a decimal string), not ") +
                      v.TypeName());
    }
    return Fail(at, key, "\"" + v.text + "\": " + why);
  }

  bool Text(const Place& at, const std::string& key, const StJsonNode& v, std::size_t size,
            char* out) {
    if (v.type != StJsonNode::String)
      return Fail(at, key, std::string("must be a string, not ") + v.TypeName());
    std::string cp932, why;
    if (!HostTextFromUtf8(v.text, size - 1, &cp932, &why)) return Fail(at, key, why);
    std::memcpy(out, cp932.data(), cp932.size());
    out[cp932.size()] = 0;
    return true;
  }

  // Reads the members of `obj` into records by the field table; `skip`
  // names keys handled by the caller.
  bool Fields(const Place& at, const StJsonNode& obj, const StHOSTFIELD* fields, int count,
              void* const records[4], const char* skip) {
    for (const auto& [key, value] : obj.members) {
      if (skip && key == skip) continue;
      const StHOSTFIELD* f = nullptr;
      for (int i = 0; i < count; ++i)
        if (key == fields[i].name) f = &fields[i];
      if (!f) return Fail(at, key, "unknown key");
      char* rec = static_cast<char*>(records[f->record]);
      if (f->type == HostField_Text) {
        if (!Text(at, key, value, f->size, rec + f->offset)) return false;
      } else if (f->type == HostField_Currency) {
        CY cy;
        if (!Currency(at, key, value, &cy)) return false;
        HostFieldSetInt(*f, rec, cy);
      } else {
        std::int64_t n;
        if (!Integer(at, key, value, f->type, &n)) return false;
        HostFieldSetInt(*f, rec, n);
      }
    }
    return true;
  }

  bool Import(sqlite3* db, const StJsonNode& root, std::string* note) {
    Place top(file_);
    if (root.type != StJsonNode::Object)
      return Fail(top, "(top)", std::string("a ledger is an object, not ") + root.TypeName());
    StDATAINFO info;
    std::memset(&info, 0, sizeof info);
    const StJsonNode* kinds = nullptr;
    const StJsonNode* assets = nullptr;
    bool hasDataId = false;
    if (!root.Find("dataNo"))
      return Fail(top, "dataNo", "missing (every ledger names its data set number)");
    for (const auto& [key, value] : root.members) {
      std::int64_t n = 0;
      if (!IsDataSetKey(key)) return Fail(top, key, "unknown key");
      if (key == "dataNo") {
        if (!Integer(top, key, value, HostField_Int32, &n)) return false;
        info.dataNo = static_cast<std::int32_t>(n);
      } else if (key == "dataId") {
        if (!Text(top, key, value, sizeof info.dataId, info.dataId)) return false;
        if (!info.dataId[0]) return Fail(top, key, "must not be empty");
        hasDataId = true;
      } else if (key == "companyName") {
        if (!Text(top, key, value, sizeof info.companyName, info.companyName)) return false;
      } else if (key == "periodStart" || key == "periodEnd") {
        if (!Integer(top, key, value, HostField_Int32, &n)) return false;
        (key == "periodStart" ? info.periodStart : info.periodEnd) = static_cast<std::int32_t>(n);
      } else if (key == "dataKind") {
        if (!Integer(top, key, value, HostField_Int16, &n)) return false;
        info.dataKind = static_cast<std::int16_t>(n);
      } else if (key == "businessForm") {
        if (!Integer(top, key, value, HostField_Int8u, &n)) return false;
        info.businessForm = static_cast<std::uint8_t>(n);
      } else if (key == "kinds" || key == "assets") {
        if (value.type != StJsonNode::Array)
          return Fail(top, key, std::string("must be an array, not ") + value.TypeName());
        (key == "kinds" ? kinds : assets) = &value;
      } else {
        return Fail(top, key, "unknown key");
      }
    }
    if (!hasDataId) std::snprintf(info.dataId, sizeof info.dataId, "%d", info.dataNo);
    CheckDate(top, "periodStart", info.periodStart);
    CheckDate(top, "periodEnd", info.periodEnd);
    std::unordered_set<std::int32_t> kindNos;

    ClLedgerWriter writer(db);
    std::string why;
    if (!writer.Begin(info, &why)) return Fail(top, "dataNo " + std::to_string(info.dataNo), why);

    if (kinds) {
      for (std::size_t i = 0; i < kinds->items.size(); ++i) {
        const StJsonNode& k = kinds->items[i];
        Place at = top.Child("kinds[" + std::to_string(i) + "]");
        if (k.type != StJsonNode::Object)
          return Fail(at, "(kind)", std::string("must be an object, not ") + k.TypeName());
        if (const StJsonNode* no = k.Find("kindNo"); no && no->type == StJsonNode::Number)
          at = top.Child("kinds[" + std::to_string(i) + "] (kindNo " + no->text + ")");
        StSHISANKUBUNINFO kind;
        std::memset(&kind, 0, sizeof kind);
        void* const records[4] = {nullptr, nullptr, nullptr, &kind};
        if (!Fields(at, k, kKindFields, kKindFieldCount, records, nullptr)) return false;
        if (!kindNos.insert(kind.kindNo).second)
          Warn(at, "kindNo", std::to_string(kind.kindNo), "a kindNo no other kind has");
        CheckRange(at, "residualRatio", kind.residualRatio, 0, 100, "0 to 100 (percent)");
        if (!writer.AddKind(kind, &why)) return Fail(at, "(kind)", why);
      }
    }

    if (assets) {
      // One asset's records at a time, on the heap (they are large).
      auto asset = std::make_unique<StKOTEISHISANINFO>();
      auto year = std::make_unique<StKOTEINENINFO>();
      auto item = std::make_unique<StIKKATSUINFO>();
      for (std::size_t i = 0; i < assets->items.size(); ++i) {
        const StJsonNode& a = assets->items[i];
        std::string name = "assets[" + std::to_string(i) + "]";
        if (const StJsonNode* code = a.Find("assetCode"); code && code->type == StJsonNode::String)
          name += " (assetCode \"" + code->text + "\")";
        Place at = top.Child(name);
        if (a.type != StJsonNode::Object)
          return Fail(at, "(asset)", std::string("must be an object, not ") + a.TypeName());
        std::memset(asset.get(), 0, sizeof *asset);
        std::memset(year.get(), 0, sizeof *year);
        void* const records[4] = {asset.get(), year.get(), nullptr, nullptr};
        if (!Fields(at, a, kAssetFields, kAssetFieldCount, records, "items")) return false;
        CheckAsset(at, a, *asset, kindNos);
        if (!writer.AddAsset(*asset, *year, &why)) return Fail(at, "(asset)", why);
        const StJsonNode* items = a.Find("items");
        if (!items) continue;
        if (items->type != StJsonNode::Array)
          return Fail(at, "items", std::string("must be an array, not ") + items->TypeName());
        for (std::size_t j = 0; j < items->items.size(); ++j) {
          const StJsonNode& it = items->items[j];
          Place itemAt = at.Child("items[" + std::to_string(j) + "]");
          if (it.type != StJsonNode::Object)
            return Fail(itemAt, "(item)", std::string("must be an object, not ") + it.TypeName());
          std::memset(item.get(), 0, sizeof *item);
          void* const itemRecords[4] = {nullptr, nullptr, item.get(), nullptr};
          if (!Fields(itemAt, it, kItemFields, kItemFieldCount, itemRecords, nullptr))
            return false;
          CheckDate(itemAt, "itemAcquisitionDate", item->itemAcquisitionDate);
          CheckRange(itemAt, "itemQuantity", item->itemQuantity, 0, INT32_MAX,
                     "0 or more (hundredths)");
          if (!writer.AddItem(*item, &why)) return Fail(itemAt, "(item)", why);
        }
      }
    }
    if (!writer.Finish(&why)) return Fail(top, "(data set)", why);

    std::string company;
    if (!PlCp932ToUtf8(info.companyName, &company)) company = "?";
    *note = std::string(writer.replaced() ? "replaced" : "imported") + " data set " +
            std::to_string(info.dataNo) + " \"" + company + "\": " +
            std::to_string(writer.assetCount()) + " assets, " +
            std::to_string(writer.itemCount()) + " breakdown items, " +
            std::to_string(writer.kindCount()) + " asset kinds";
    return true;
  }

 private:
  std::string file_;
  std::string* why_;
  std::vector<std::string>* warnings_;
  long warningCount_ = 0;
};

}  // namespace

bool HostTextFromUtf8(std::string_view utf8, std::size_t capacity, std::string* cp932,
                      std::string* why) {
  if (utf8.find('\0') != std::string_view::npos) {
    *why = "a text must not hold the NUL character";
    return false;
  }
  cp932->clear();
  if (PlIsAscii(utf8)) {
    *cp932 = utf8;
  } else if (!PlUtf8ToCp932(utf8, cp932)) {
    // Find the first character that has no CP932 form, to name it.
    std::size_t index = 0;
    for (std::size_t i = 0; i < utf8.size(); ++index) {
      std::size_t len = Utf8Len(static_cast<unsigned char>(utf8[i]));
      if (len > utf8.size() - i) len = utf8.size() - i;
      std::string_view ch = utf8.substr(i, len);
      std::string one;
      if (!PlUtf8ToCp932(ch, &one)) {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", Utf8CodePoint(ch));
        *why = "the character \"" + std::string(ch) + "\" (" + code + ") at character " +
               std::to_string(index + 1) + " cannot be stored in CP932";
        return false;
      }
      i += len;
    }
    *why = "the text cannot be stored in CP932";
    return false;
  }
  if (cp932->size() > capacity) {
    *why = "too long: " + std::to_string(cp932->size()) + " bytes in CP932, at most " +
           std::to_string(capacity);
    return false;
  }
  return true;
}

bool HostImportLedger(sqlite3* db, const StJsonNode& root, std::string_view fileName,
                      std::string* note, std::string* why, bool strict,
                      std::vector<std::string>* warnings) {
  std::vector<std::string> own;
  if (!warnings) warnings = &own;
  LedgerReader reader(fileName, why, warnings);
  if (!reader.Import(db, root, note)) return false;
  const long n = reader.warningCount();
  if (n == 0) return true;
  const std::string values = n == 1 ? "1 value" : std::to_string(n) + " values";
  if (strict) {
    *why = std::string(fileName) + ": refused: " + values +
           " that the accounting application would not normally hold (without --strict they"
           " are imported with a warning)";
    return false;
  }
  *note += "; " + values + " that the accounting application would not normally hold," +
           " imported as " + (n == 1 ? "it is" : "they are");
  return true;
}

std::vector<std::pair<std::string, std::vector<std::string>>> HostLedgerKeys() {
  std::vector<std::pair<std::string, std::vector<std::string>>> keys(4);
  keys[0].first = "/";
  for (const char* k : kDataSetKeys) keys[0].second.emplace_back(k);
  keys[1].first = "/kinds[]";
  for (int i = 0; i < kKindFieldCount; ++i) keys[1].second.emplace_back(kKindFields[i].name);
  keys[2].first = "/assets[]";
  for (int i = 0; i < kAssetFieldCount; ++i) keys[2].second.emplace_back(kAssetFields[i].name);
  keys[2].second.emplace_back("items");
  keys[3].first = "/assets[]/items[]";
  for (int i = 0; i < kItemFieldCount; ++i) keys[3].second.emplace_back(kItemFields[i].name);
  return keys;
}
