/*
 * Writes a stored data set out as ledger JSON in the shape the import reads, and formats CY
 * amounts as decimal text. HostWriteLedger reads the datasets row and the kinds in seq order. It
 * then walks the assets and items queries side by side in row-id order, merging each asset's items
 * under it. Writer appends each column as a key, four keys to a line, turning stored CP932 text
 * into UTF-8 and amounts into decimal strings. Its first_ and keys_ state places the commas, so
 * Open, Key, Break and Close must be called in the order HostWriteLedger uses. The first error
 * returns at once and leaves a partial document in *out.
 */
#include "hoststub/ledgerout.h"

#include <sqlite3.h>

#include <cstdio>

#include "host/domaincodes.h"
#include "hoststub/fields.h"
#include "hoststub/hostdb.h"
#include "hoststub/statement.h"
#include "platform/mbcs.h"

namespace {

// A JSON string of UTF-8 text: quotes, backslashes and control characters
// escaped, everything else as it is.
void AppendJsonString(std::string* out, const std::string& utf8) {
  *out += '"';
  for (unsigned char c : utf8) {
    switch (c) {
      case '"': *out += "\\\""; break;
      case '\\': *out += "\\\\"; break;
      case '\n': *out += "\\n"; break;
      case '\r': *out += "\\r"; break;
      case '\t': *out += "\\t"; break;
      default:
        if (c < 0x20) {
          char esc[8];
          std::snprintf(esc, sizeof esc, "\\u%04x", c);
          *out += esc;
        } else {
          *out += static_cast<char>(c);
        }
    }
  }
  *out += '"';
}

class Writer {
 public:
  explicit Writer(std::string* out) : out_(out) {}

  // Appends `"key": value` of column `col` as the field's type says.
  StHostStatus Field(const StHOSTFIELD& f, sqlite3_stmt* stmt, int col, const std::string& place) {
    Key(f.name);
    if (f.type == HostField_Text) {
      // A NULL blob pointer (empty or NULL column) becomes an empty string, with the length taken
      // from sqlite3_column_bytes.
      std::string cp932(static_cast<const char*>(sqlite3_column_blob(stmt, col)) ?
                            static_cast<const char*>(sqlite3_column_blob(stmt, col)) : "",
                        static_cast<std::size_t>(sqlite3_column_bytes(stmt, col)));
      std::string utf8;
      if (!PlIsAscii(cp932)) {
        if (!PlCp932ToUtf8(cp932, &utf8))
          return StHostStatus::Error(place + ": " + f.name + ": the stored text is not CP932");
      } else {
        utf8 = cp932;
      }
      AppendJsonString(out_, utf8);
    } else if (f.type == HostField_Currency) {
      // Amounts go out as strings, which the import's Currency accepts, so their four decimals
      // print exactly.
      AppendJsonString(out_, HostCurrencyText(sqlite3_column_int64(stmt, col)));
    } else {
      *out_ += std::to_string(sqlite3_column_int64(stmt, col));
    }
    return StHostStatus::Ok();
  }

  // Keys of one object go four to a line, the further lines at `indent_`.
  void Key(const char* name) {
    // keys_ counts the keys after the first. Keys one to four share a line, and the fifth (keys_
    // reaching 4) starts a new line at indent_.
    if (!first_) *out_ += ++keys_ % 4 == 0 ? ",\n" + indent_ : ", ";
    first_ = false;
    AppendJsonString(out_, name);
    *out_ += ": ";
  }
  void Open(const char* text, const char* indent = "  ") {
    *out_ += text;
    // Starts a new object: its first key gets no separator and the line count restarts.
    first_ = true;
    keys_ = 0;
    indent_ = indent;
  }
  // Starts the next key on a line of its own.
  void Break(const char* indent) {
    *out_ += ",\n";
    *out_ += indent;
    // The next key follows the line break with no comma of its own and starts a fresh count of
    // four.
    first_ = true;
    keys_ = 0;
  }
  void Close(const char* text) {
    *out_ += text;
    // A key that follows in the enclosing object gets a separator.
    first_ = false;
  }

 private:
  std::string* out_;
  bool first_ = true;
  int keys_ = 0;
  std::string indent_;
};

}  // namespace

// A CY holds ten-thousandths: -12345 gives "-1" and ".2345", so "-1.2345", and 15000 gives "1.5"
// once trailing zeros are trimmed.
std::string HostCurrencyText(CY value) {
  const bool negative = value < 0;
  // Negating in unsigned arithmetic also handles the most negative value without overflow.
  const std::uint64_t a = negative ? 0 - static_cast<std::uint64_t>(value)
                                   : static_cast<std::uint64_t>(value);
  std::string s = std::to_string(a / 10000);
  if (negative) s.insert(s.begin(), '-');
  unsigned fraction = static_cast<unsigned>(a % 10000);
  if (fraction != 0) {
    char digits[8];
    std::snprintf(digits, sizeof digits, ".%04u", fraction);
    std::string f = digits;
    while (f.back() == '0') f.pop_back();
    s += f;
  }
  return s;
}

StHostStatus HostWriteLedger(sqlite3* db, std::int32_t dataNo, std::string* out) {
  out->clear();
  HsStatement stmt;
  StHostStatus s = HostFindDataSet(
      db, "id, dataNo, dataId, companyName, periodStart, periodEnd, dataKind, businessForm",
      dataNo, "reading the data set", &stmt);
  if (!s.ok()) return s;
  // Column 0 is the row id; the seven data set fields follow in columns 1 to 7.
  const std::int64_t setId = sqlite3_column_int64(stmt, 0);
  // Only name and type are read by Writer::Field; the order must match the selected columns.
  static const StHOSTFIELD kSetFields[] = {
      {"dataNo", HostField_Int32, HostRecord_Asset, 0, 4},
      {"dataId", HostField_Text, HostRecord_Asset, 0, kHostTextSize},
      {"companyName", HostField_Text, HostRecord_Asset, 0, kHostTextSize},
      {"periodStart", HostField_Int32, HostRecord_Asset, 0, 4},
      {"periodEnd", HostField_Int32, HostRecord_Asset, 0, 4},
      {"dataKind", HostField_Int16, HostRecord_Asset, 0, 2},
      {"businessForm", HostField_Int8u, HostRecord_Asset, 0, 1},
  };
  Writer w(out);
  w.Open("{\n  ");
  // 7 is the number of entries in kSetFields.
  for (int i = 0; s.ok() && i < 7; ++i) s = w.Field(kSetFields[i], stmt, i + 1, "the data set");
  if (!s.ok()) return s;

  // Kinds, one a line.
  std::string sql = "SELECT seq" + HostColumnList(kKindFields, kKindFieldCount) +
                    " FROM kinds WHERE setId = ?1 ORDER BY seq";
  if (!stmt.Prepare(db, sql.c_str())) return HostSqliteError(db, "reading the kinds");
  sqlite3_bind_int64(stmt, 1, setId);
  w.Break("  ");
  w.Key("kinds");
  w.Open("[");
  long n = 0;
  int rc = SQLITE_DONE;
  while (s.ok() && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    *out += n++ ? ",\n    {" : "\n    {";
    w.Open("", "     ");
    const std::string place = "kinds[" + std::to_string(n - 1) + "]";
    for (int i = 0; s.ok() && i < kKindFieldCount; ++i)
      s = w.Field(kKindFields[i], stmt, i + 1, place);
    w.Close("}");
  }
  if (!s.ok()) return s;
  if (rc != SQLITE_DONE) return HostSqliteError(db, "reading the kinds");
  // An empty list closes as "[]" on the key's line; otherwise "]" goes on its own line.
  w.Close(n ? "\n  ]" : "]");

  // Assets, each with its items: both tables walked once, side by side.
  sql = "SELECT id, itemCount" + HostColumnList(kAssetFields, kAssetFieldCount) +
        " FROM assets WHERE id >= ?1 AND id < ?2 ORDER BY id";
  HsStatement items;
  std::string itemSql = "SELECT assetId" + HostColumnList(kItemFields, kItemFieldCount) +
                        " FROM items WHERE assetId >= ?1 AND assetId < ?2 ORDER BY assetId, seq";
  if (!stmt.Prepare(db, sql.c_str()) || !items.Prepare(db, itemSql.c_str()))
    return HostSqliteError(db, "reading the assets");
  // Both queries cover the same asset row-id range of this data set.
  for (sqlite3_stmt* s : {static_cast<sqlite3_stmt*>(stmt), static_cast<sqlite3_stmt*>(items)}) {
    sqlite3_bind_int64(s, 1, HostAssetRowId(setId, 0));
    sqlite3_bind_int64(s, 2, HostAssetRowId(setId + 1, 0));
  }
  // The items cursor is stepped once ahead and then advanced only as the asset rows catch up with
  // it.
  int itemRc = sqlite3_step(items);
  int methodField = 0;
  while (std::string(kAssetFields[methodField].name) != "method") ++methodField;
  w.Break("  ");
  w.Key("assets");
  w.Open("[");
  n = 0;
  while (s.ok() && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    const std::int64_t assetId = sqlite3_column_int64(stmt, 0);
    const std::string place = "assets[" + std::to_string(n) + "]";
    *out += n++ ? ",\n    {" : "\n    {";
    w.Open("", "     ");
    for (int i = 0; s.ok() && i < kAssetFieldCount; ++i)
      s = w.Field(kAssetFields[i], stmt, i + 2, place);
    // The items of earlier rows (none, in a sound database) are passed over.
    while (itemRc == SQLITE_ROW && sqlite3_column_int64(items, 0) < assetId)
      itemRc = sqlite3_step(items);
    // Asset fields start at column 2, after id and itemCount.
    const bool lumpSum = sqlite3_column_int64(stmt, 2 + methodField) == Method_LumpSum;
    const bool hasItems = itemRc == SQLITE_ROW && sqlite3_column_int64(items, 0) == assetId;
    // A lump-sum asset always gets an "items" key, [] when empty; other assets get one only when
    // they have items.
    if (s.ok() && (lumpSum || hasItems)) {
      w.Break("     ");
      w.Key("items");
      w.Open("[");
      long j = 0;
      while (s.ok() && itemRc == SQLITE_ROW && sqlite3_column_int64(items, 0) == assetId) {
        *out += j++ ? ",\n      {" : "\n      {";
        w.Open("", "       ");
        const std::string itemPlace = place + ": items[" + std::to_string(j - 1) + "]";
        for (int i = 0; s.ok() && i < kItemFieldCount; ++i)
          s = w.Field(kItemFields[i], items, i + 1, itemPlace);
        w.Close("}");
        // Steps past the written item, leaving the cursor on the next asset's first item or the
        // end.
        itemRc = sqlite3_step(items);
      }
      w.Close(j ? "\n    ]" : "]");
    }
    w.Close("}");
  }
  if (!s.ok()) return s;
  // The items cursor must end on a row or at the end; anything else is a read error.
  if (rc != SQLITE_DONE || (itemRc != SQLITE_ROW && itemRc != SQLITE_DONE))
    return HostSqliteError(db, "reading the assets");
  // Closes the assets array and the top object; a data set with no assets ends with "]".
  w.Close(n ? "\n  ]\n}\n" : "]\n}\n");
  return StHostStatus::Ok();
}
