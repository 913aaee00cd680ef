/*
 * Reads a parsed JSON ledger into the host database. HostImportLedger runs LedgerReader::Import,
 * which checks the top object's keys, fills StDATAINFO and starts a ClLedgerWriter. It then writes
 * every kind, then every asset followed by its items. Fields matches each object's members against
 * a field table and hands them to Text, Currency or Integer. The first hard error stops the import
 * with a message that Place builds as "file: assets[3] (...): key: why", and rows already written
 * stay in the caller's transaction. Soft checks only append and count warnings, which
 * HostImportLedger turns into a refusal when strict or a note on success.
 */
#include "hoststub/ledgerimport.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <unordered_set>

#include "host/domaincodes.h"
#include "host/records.h"
#include "hoststub/currency.h"
#include "hoststub/fields.h"
#include "hoststub/ledger.h"
#include "platform/mbcs.h"

namespace {

// Length of the UTF-8 sequence starting with byte c (1 for stray bytes).
std::size_t Utf8Len(unsigned char c) {
  // Classifies by the lead byte only; 0xE3 gives 3. Continuation bytes (0x80 to 0xBF) fall through
  // to 1, so a scan still moves forward one byte.
  if (c >= 0xF0) return 4;
  if (c >= 0xE0) return 3;
  if (c >= 0xC0) return 2;
  return 1;
}

// Combines the payload bits for the sequence's length without checking continuation bytes; E3 81
// 82 gives 0x3000 | 0x40 | 0x02 = 0x3042.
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
  // Returns an extended copy, leaving the parent place unchanged for the next sibling.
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

// Linear search over the nine accepted top-level keys.
bool IsDataSetKey(const std::string& key) {
  for (const char* k : kDataSetKeys)
    if (key == k) return true;
  return false;
}

// A date as the host keeps it: yyyymmdd of a real day, or 0 for none.
bool PlausibleDate(std::int64_t v) {
  if (v == 0) return true;
  // Splits yyyymmdd by division: 229 gives year 0 and is refused. Years divisible by 100 but not
  // by 400 are not leap, so February 29 is refused in them, and negative values fail the year
  // test.
  const std::int64_t y = v / 10000, m = v / 100 % 100, d = v % 100;
  if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1) return false;
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return d <= kDays[m - 1] + (m == 2 && leap ? 1 : 0);
}

class LedgerReader {
 public:
  LedgerReader(std::string_view file, std::vector<std::string>* warnings)
      : file_(file), warnings_(warnings) {}

  long warningCount() const { return warningCount_; }

  // A value the host can hold but the accounting application would not
  // normally: imported as it is, and said.
  void Warn(const Place& at, const std::string& key, const std::string& value,
            const std::string& expected) {
    // Counted even when no list is given; HostImportLedger always passes one.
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

  // kindNos holds the kind numbers already read. Import writes every kind before any asset,
  // whatever the key order in the file, so the set is complete here.
  void CheckAsset(const Place& at, const StJsonNode& a, const StKOTEISHISANINFO& asset,
                  const std::unordered_set<std::int32_t>& kindNos) {
    // Tells an empty string apart from an absent key, since zeroed records read the same for both.
    if (!asset.assetCode[0])
      Warn(at, "assetCode", a.Find("assetCode") ? "\"\"" : "missing", "the asset's code");
    if (!kindNos.count(asset.kindNo))
      Warn(at, "kindNo", std::to_string(asset.kindNo), "the kindNo of one of the ledger's kinds");
    CheckRange(at, "method", asset.method, Method_OldDecliningBalance, Method_OtherDecliningBalance,
               "a depreciation method 1 to 8");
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
    // Items on a non-lump-sum asset are only warned about and still imported.
    if (asset.method != Method_LumpSum && items && items->type == StJsonNode::Array && !items->items.empty())
      Warn(at, "items", std::to_string(items->items.size()) + " items",
           "breakdown items only on a lump-sum asset (method 4)");
  }

  static StHostStatus Fail(const Place& at, const std::string& key, const std::string& why) {
    return StHostStatus::Error(at.Error(key, why));
  }

  StHostStatus Integer(const Place& at, const std::string& key, const StJsonNode& v,
               _HostFieldType type, std::int64_t* out) {
    // Strings are refused even when they hold digits; only JSON numbers are accepted for integer
    // fields.
    if (v.type != StJsonNode::Number)
      return Fail(at, key, std::string("must be an integer, not ") + v.TypeName());
    std::int64_t n = 0;
    const char* b = v.text.data();
    const char* e = b + v.text.size();
    auto r = std::from_chars(b, e, n);
    // A fraction or exponent stops from_chars early, so "2.0" is refused as not an integer even
    // though its value is whole.
    if (r.ptr != e) {
      if (v.text.find_first_of(".eE") != std::string::npos)
        return Fail(at, key, "must be an integer, not " + v.text);
      return Fail(at, key, v.text + " is out of range");
    }
    // Overflow consumes all digits but sets ec, so it is reported here with values outside the
    // field type's limits.
    if (r.ec != std::errc() || n < HostFieldMin(type) || n > HostFieldMax(type))
      return Fail(at, key,
                  v.text + " is out of range (" + std::to_string(HostFieldMin(type)) + " to " +
                      std::to_string(HostFieldMax(type)) + ")");
    *out = n;
    return StHostStatus::Ok();
  }

  StHostStatus Currency(const Place& at, const std::string& key, const StJsonNode& v, CY* out) {
    if (v.type != StJsonNode::Number && v.type != StJsonNode::String)
      return Fail(at, key,
                  std::string("must be an amount (a number or a decimal string), not ") +
                      v.TypeName());
    // A string holds a decimal number; a JSON number may have an exponent.
    StHostStatus s = HostParseCurrency(v.text, v.type == StJsonNode::Number, out);
    if (s.ok()) return s;
    return Fail(at, key, "\"" + v.text + "\": " + s.message());
  }

  StHostStatus Text(const Place& at, const std::string& key, const StJsonNode& v,
                    std::size_t size, char* out) {
    if (v.type != StJsonNode::String)
      return Fail(at, key, std::string("must be a string, not ") + v.TypeName());
    std::string cp932;
    // Capacity is size - 1 to leave room for the NUL written after the bytes.
    if (StHostStatus s = HostTextFromUtf8(v.text, size - 1, &cp932); !s.ok())
      return Fail(at, key, s.message());
    // Bounded by the length check inside HostTextFromUtf8, which refuses results longer than size
    // - 1.
    std::memcpy(out, cp932.data(), cp932.size());
    out[cp932.size()] = 0;
    return StHostStatus::Ok();
  }

  // Reads the members of `obj` into records by the field table; `skip`
  // names keys handled by the caller.
  StHostStatus Fields(const Place& at, const StJsonNode& obj, const StHOSTFIELD* fields, int count,
              void* const records[4], const char* skip) {
    // An unknown key is a hard error, not a warning; `skip` lets the asset's "items" through for
    // the caller.
    for (const auto& [key, value] : obj.members) {
      if (skip && key == skip) continue;
      const StHOSTFIELD* f = nullptr;
      for (int i = 0; i < count; ++i)
        if (key == fields[i].name) f = &fields[i];
      if (!f) return Fail(at, key, "unknown key");
      // Each field writes into the record its table names; the caller's array must have that slot
      // set.
      char* rec = static_cast<char*>(records[f->record]);
      if (f->type == HostField_Text) {
        if (StHostStatus s = Text(at, key, value, f->size, rec + f->offset); !s.ok()) return s;
      } else if (f->type == HostField_Currency) {
        CY cy;
        if (StHostStatus s = Currency(at, key, value, &cy); !s.ok()) return s;
        // An amount is stored through HostFieldSetInt as its integer CY value.
        HostFieldSetInt(*f, rec, cy);
      } else {
        std::int64_t n;
        if (StHostStatus s = Integer(at, key, value, f->type, &n); !s.ok()) return s;
        HostFieldSetInt(*f, rec, n);
      }
    }
    return StHostStatus::Ok();
  }

  // Ok with a note saying what was imported.
  StHostStatus Import(sqlite3* db, const StJsonNode& root) {
    Place top(file_);
    if (root.type != StJsonNode::Object)
      return Fail(top, "(top)", std::string("a ledger is an object, not ") + root.TypeName());
    StDATAINFO info;
    // Zeroed so keys absent from the file read as 0 or empty text.
    std::memset(&info, 0, sizeof info);
    const StJsonNode* kinds = nullptr;
    const StJsonNode* assets = nullptr;
    bool hasDataId = false;
    // Checked first so a ledger without a number fails before any key is read.
    if (!root.Find("dataNo"))
      return Fail(top, "dataNo", "missing (every ledger names its data set number)");
    for (const auto& [key, value] : root.members) {
      if (!IsDataSetKey(key)) return Fail(top, key, "unknown key");
      // Each key's value is read into the record, which a failure leaves
      // unused.
      std::int64_t n = 0;
      StHostStatus s;
      if (key == "dataNo") {
        s = Integer(top, key, value, HostField_Int32, &n);
        // The narrowing keeps the value because Integer already checked the Int32 range.
        info.dataNo = static_cast<std::int32_t>(n);
      } else if (key == "dataId") {
        s = Text(top, key, value, sizeof info.dataId, info.dataId);
        // An empty dataId is an error, but an absent one is made from dataNo below: dataNo 12
        // becomes "12".
        if (s.ok() && !info.dataId[0]) return Fail(top, key, "must not be empty");
        hasDataId = true;
      } else if (key == "companyName") {
        s = Text(top, key, value, sizeof info.companyName, info.companyName);
      } else if (key == "periodStart" || key == "periodEnd") {
        s = Integer(top, key, value, HostField_Int32, &n);
        (key == "periodStart" ? info.periodStart : info.periodEnd) = static_cast<std::int32_t>(n);
      } else if (key == "dataKind") {
        s = Integer(top, key, value, HostField_Int16, &n);
        info.dataKind = static_cast<std::int16_t>(n);
      } else if (key == "businessForm") {
        s = Integer(top, key, value, HostField_Int8u, &n);
        info.businessForm = static_cast<std::uint8_t>(n);
      } else if (key == "kinds" || key == "assets") {
        // Arrays are only remembered here; kinds and assets are written after the loop, kinds
        // first.
        if (value.type != StJsonNode::Array)
          return Fail(top, key, std::string("must be an array, not ") + value.TypeName());
        (key == "kinds" ? kinds : assets) = &value;
      } else {
        return Fail(top, key, "unknown key");
      }
      if (!s.ok()) return s;
    }
    if (!hasDataId) std::snprintf(info.dataId, sizeof info.dataId, "%d", info.dataNo);
    CheckDate(top, "periodStart", info.periodStart);
    CheckDate(top, "periodEnd", info.periodEnd);
    std::unordered_set<std::int32_t> kindNos;

    ClLedgerWriter writer(db);
    // Begin fails on a data id held by another number or a database error; the place names the
    // data set number.
    if (StHostStatus s = writer.Begin(info); !s.ok())
      return Fail(top, "dataNo " + std::to_string(info.dataNo), s.message());

    if (kinds) {
      for (std::size_t i = 0; i < kinds->items.size(); ++i) {
        const StJsonNode& k = kinds->items[i];
        Place at = top.Child("kinds[" + std::to_string(i) + "]");
        if (k.type != StJsonNode::Object)
          return Fail(at, "(kind)", std::string("must be an object, not ") + k.TypeName());
        // Adds the kind number to the place when it is a number, so messages point at the kind the
        // user wrote.
        if (const StJsonNode* no = k.Find("kindNo"); no && no->type == StJsonNode::Number)
          at = top.Child("kinds[" + std::to_string(i) + "] (kindNo " + no->text + ")");
        StSHISANKUBUNINFO kind;
        std::memset(&kind, 0, sizeof kind);
        void* const records[4] = {nullptr, nullptr, nullptr, &kind};
        if (StHostStatus s = Fields(at, k, kKindFields, kKindFieldCount, records, nullptr);
            !s.ok())
          return s;
        // A repeated kindNo is only a warning; both kinds are written.
        if (!kindNos.insert(kind.kindNo).second)
          Warn(at, "kindNo", std::to_string(kind.kindNo), "a kindNo no other kind has");
        CheckRange(at, "residualRatio", kind.residualRatio, 0, 100, "0 to 100 (percent)");
        if (StHostStatus s = writer.AddKind(kind); !s.ok()) return Fail(at, "(kind)", s.message());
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
        // "items" is skipped so the asset row is written first; AddItem attaches items to the
        // asset added last.
        if (StHostStatus s = Fields(at, a, kAssetFields, kAssetFieldCount, records, "items");
            !s.ok())
          return s;
        CheckAsset(at, a, *asset, kindNos);
        if (StHostStatus s = writer.AddAsset(*asset, *year); !s.ok())
          return Fail(at, "(asset)", s.message());
        const StJsonNode* items = a.Find("items");
        // No items key ends this asset; its item count (0) needs no flush.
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
          if (StHostStatus s =
                  Fields(itemAt, it, kItemFields, kItemFieldCount, itemRecords, nullptr);
              !s.ok())
            return s;
          CheckDate(itemAt, "itemAcquisitionDate", item->itemAcquisitionDate);
          CheckRange(itemAt, "itemQuantity", item->itemQuantity, 0, INT32_MAX,
                     "0 or more (hundredths)");
          if (StHostStatus s = writer.AddItem(*item); !s.ok())
            return Fail(itemAt, "(item)", s.message());
        }
      }
    }
    // Writes the last asset's item count and the data set's asset count.
    if (StHostStatus s = writer.Finish(); !s.ok()) return Fail(top, "(data set)", s.message());

    // (assign, not = "?": GCC 12 warns falsely of overlapping copies at -O3.)
    std::string company;
    // The stored company name is turned back into UTF-8 for the note, or "?" if that fails.
    if (!PlCp932ToUtf8(info.companyName, &company)) company.assign(1, '?');
    // For example "replaced data set 3 ...: 10 assets, 4 breakdown items, 2 asset kinds".
    return StHostStatus::Ok(std::string(writer.replaced() ? "replaced" : "imported") +
                            " data set " + std::to_string(info.dataNo) + " \"" + company +
                            "\": " + std::to_string(writer.assetCount()) + " assets, " +
                            std::to_string(writer.itemCount()) + " breakdown items, " +
                            std::to_string(writer.kindCount()) + " asset kinds");
  }

 private:
  std::string file_;
  std::vector<std::string>* warnings_;
  long warningCount_ = 0;
};

}  // namespace

// A NUL is refused because stored texts end at their first NUL: Text writes one and the writer's
// binding stops at one.
StHostStatus HostTextFromUtf8(std::string_view utf8, std::size_t capacity, std::string* cp932) {
  if (utf8.find('\0') != std::string_view::npos)
    return StHostStatus::Error("a text must not hold the NUL character");
  cp932->clear();
  // Pure ASCII is copied unchanged, without the conversion call.
  if (PlIsAscii(utf8)) {
    *cp932 = utf8;
  } else if (!PlUtf8ToCp932(utf8, cp932)) {
    // Find the first character that has no CP932 form, to name it.
    std::size_t index = 0;
    // Runs only after the whole text failed to convert, converting one character at a time to name
    // the first that CP932 lacks. `index` counts characters and is reported 1-based.
    for (std::size_t i = 0; i < utf8.size(); ++index) {
      std::size_t len = Utf8Len(static_cast<unsigned char>(utf8[i]));
      // Clamps a sequence cut off at the end of the text to the bytes that remain.
      if (len > utf8.size() - i) len = utf8.size() - i;
      std::string_view ch = utf8.substr(i, len);
      std::string one;
      if (!PlUtf8ToCp932(ch, &one)) {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", Utf8CodePoint(ch));
        return StHostStatus::Error("the character \"" + std::string(ch) + "\" (" + code +
                                   ") at character " + std::to_string(index + 1) +
                                   " cannot be stored in CP932");
      }
      i += len;
    }
    // Reached when every character converts alone but the whole text does not.
    return StHostStatus::Error("the text cannot be stored in CP932");
  }
  // The limit applies to the converted CP932 bytes, not to the UTF-8 length.
  if (cp932->size() > capacity)
    return StHostStatus::Error("too long: " + std::to_string(cp932->size()) +
                               " bytes in CP932, at most " + std::to_string(capacity));
  return StHostStatus::Ok();
}

StHostStatus HostImportLedger(sqlite3* db, const StJsonNode& root, std::string_view fileName,
                              bool strict, std::vector<std::string>* warnings) {
  std::vector<std::string> own;
  // A local list keeps warnings counted when the caller asked for none.
  if (!warnings) warnings = &own;
  LedgerReader reader(fileName, warnings);
  StHostStatus imported = reader.Import(db, root);
  if (!imported.ok()) return imported;
  const long n = reader.warningCount();
  // With no warnings the note from Import is returned unchanged.
  if (n == 0) return imported;
  const std::string values = n == 1 ? "1 value" : std::to_string(n) + " values";
  // Strict refusal comes after the rows were written; they are left in the caller's transaction.
  if (strict)
    return StHostStatus::Error(
        std::string(fileName) + ": refused: " + values +
        " that the accounting application would not normally hold (without --strict they"
        " are imported with a warning)");
  // Two warnings append "; 2 values that ... imported as they are" to Import's note.
  return StHostStatus::Ok(imported.message() + "; " + values +
                          " that the accounting application would not normally hold," +
                          " imported as " + (n == 1 ? "it is" : "they are"));
}

// Lists the keys Import accepts at each place, in the order of kDataSetKeys and the field tables.
std::vector<std::pair<std::string, std::vector<std::string>>> HostLedgerKeys() {
  // (Built by construction, not by assigning to strings: GCC 12 warns falsely
  // of overlapping copies there at -O3.)
  using Keys = std::vector<std::string>;
  auto names = [](const StHOSTFIELD* fields, int count) {
    Keys k;
    for (int i = 0; i < count; ++i) k.emplace_back(fields[i].name);
    return k;
  };
  std::vector<std::pair<std::string, Keys>> keys;
  keys.emplace_back("/", Keys(std::begin(kDataSetKeys), std::end(kDataSetKeys)));
  keys.emplace_back("/kinds[]", names(kKindFields, kKindFieldCount));
  keys.emplace_back("/assets[]", names(kAssetFields, kAssetFieldCount));
  // "items" is not in the asset field table, since Fields skips it, so it is added to the asset
  // keys here.
  keys.back().second.emplace_back("items");
  keys.emplace_back("/assets[]/items[]", names(kItemFields, kItemFieldCount));
  return keys;
}
