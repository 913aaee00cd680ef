/*
 * Defines the field tables that map each stored record member to its name, type, record, byte
 * offset and size. The entries are built with offsetof and sizeof, so they follow the record
 * layouts without hand-kept numbers. HostFieldSetInt and HostFieldGetInt reach a member through
 * its offset with memcpy, which needs no alignment and no knowledge of the record type.
 * HostFieldMin and HostFieldMax give each integer type's range for checks made before storing.
 * HostColumnList turns a table into a column list in table order.
 */
#include "hoststub/fields.h"

#include <cstring>
#include <limits>

#include "host/records.h"

// Stringizing the member makes the field name spelled exactly like the member. A misspelt member
// fails to compile rather than naming a wrong column.
#define ASSET_FIELD(type, member)                                              \
  {#member, type, HostRecord_Asset, offsetof(StKOTEISHISANINFO, member),       \
   sizeof(StKOTEISHISANINFO::member)}
#define YEAR_FIELD(type, member)                                               \
  {#member, type, HostRecord_Year, offsetof(StKOTEINENINFO, member),           \
   sizeof(StKOTEINENINFO::member)}
#define ITEM_FIELD(type, member)                                               \
  {#member, type, HostRecord_Item, offsetof(StIKKATSUINFO, member),            \
   sizeof(StIKKATSUINFO::member)}
#define KIND_FIELD(type, member)                                               \
  {#member, type, HostRecord_Kind, offsetof(StSHISANKUBUNINFO, member),        \
   sizeof(StSHISANKUBUNINFO::member)}

// Year fields share this table but address an StKOTEINENINFO, so a caller must pass the record
// that f.record names, not always the asset.
const StHOSTFIELD kAssetFields[] = {
    ASSET_FIELD(HostField_Text, assetCode),
    ASSET_FIELD(HostField_Int32, kindNo),
    ASSET_FIELD(HostField_Text, assetName),
    ASSET_FIELD(HostField_Text, quantityText),
    ASSET_FIELD(HostField_Text, memo),
    ASSET_FIELD(HostField_Int16, disposalKind),
    ASSET_FIELD(HostField_Text, capitalExpenditureOf),
    ASSET_FIELD(HostField_Int32, rateRuleDate),
    ASSET_FIELD(HostField_Int32, acquisitionDate),
    ASSET_FIELD(HostField_Currency, acquisitionCost),
    ASSET_FIELD(HostField_Currency, compressionAmount),
    ASSET_FIELD(HostField_Currency, openingBookValue),
    ASSET_FIELD(HostField_Int16, method),
    ASSET_FIELD(HostField_Int16, usefulLife),
    ASSET_FIELD(HostField_Int32, depreciationRate),
    ASSET_FIELD(HostField_Int32, residualRate),
    ASSET_FIELD(HostField_Int8u, limitIsAmount),
    ASSET_FIELD(HostField_Currency, limitValue),
    ASSET_FIELD(HostField_Int16, businessUseRatio),
    ASSET_FIELD(HostField_Int16, sgaRatio),
    ASSET_FIELD(HostField_Int16, monthsFactor),
    ASSET_FIELD(HostField_Int16, monthsPeriod),
    ASSET_FIELD(HostField_Currency, residualValue),
    ASSET_FIELD(HostField_Currency, depreciationBase),
    ASSET_FIELD(HostField_Currency, sgaAmount),
    ASSET_FIELD(HostField_Currency, manufacturingAmount),
    ASSET_FIELD(HostField_Currency, accumulatedDepreciation),
    ASSET_FIELD(HostField_Currency, closingBookValue),
    ASSET_FIELD(HostField_Int32, disposalDate),
    ASSET_FIELD(HostField_Currency, disposalPrice),
    ASSET_FIELD(HostField_Int8u, monthsInput),
    ASSET_FIELD(HostField_Currency, revisedCost),
    YEAR_FIELD(HostField_Currency, computedDepreciation),
    YEAR_FIELD(HostField_Currency, specialDepreciation),
    YEAR_FIELD(HostField_Currency, additionalDepreciation),
    YEAR_FIELD(HostField_Int64, enteredDepreciation),
};
// The count is derived from the array, so adding a row keeps it right.
const int kAssetFieldCount = sizeof(kAssetFields) / sizeof(kAssetFields[0]);

const StHOSTFIELD kItemFields[] = {
    ITEM_FIELD(HostField_Text, itemNo),
    ITEM_FIELD(HostField_Text, itemName),
    ITEM_FIELD(HostField_Int32, itemAcquisitionDate),
    ITEM_FIELD(HostField_Currency, itemAcquisitionCost),
    ITEM_FIELD(HostField_Int32, itemQuantity),
};
const int kItemFieldCount = sizeof(kItemFields) / sizeof(kItemFields[0]);

const StHOSTFIELD kKindFields[] = {
    KIND_FIELD(HostField_Int32, kindNo),
    KIND_FIELD(HostField_Text, kindName),
    KIND_FIELD(HostField_Int16, defaultMethod),
    KIND_FIELD(HostField_Int32, residualRatio),
};
const int kKindFieldCount = sizeof(kKindFields) / sizeof(kKindFields[0]);

void HostFieldSetInt(const StHOSTFIELD& f, void* record, std::int64_t value) {
  char* p = static_cast<char*>(record) + f.offset;
  switch (f.type) {
    case HostField_Int8u: {
      std::uint8_t v = static_cast<std::uint8_t>(value);
      std::memcpy(p, &v, sizeof v);
      break;
    }
    case HostField_Int16: {
      std::int16_t v = static_cast<std::int16_t>(value);
      std::memcpy(p, &v, sizeof v);
      break;
    }
    case HostField_Int32: {
      std::int32_t v = static_cast<std::int32_t>(value);
      std::memcpy(p, &v, sizeof v);
      break;
    }
    case HostField_Int64:
    case HostField_Currency:
      std::memcpy(p, &value, sizeof value);
      break;
    case HostField_Text:
      break;
  }
}

// Each member is widened back to int64, so an Int8u reads 0..255 and the signed types keep their
// sign. Text fields read as 0.
std::int64_t HostFieldGetInt(const StHOSTFIELD& f, const void* record) {
  const char* p = static_cast<const char*>(record) + f.offset;
  switch (f.type) {
    case HostField_Int8u: {
      std::uint8_t v;
      std::memcpy(&v, p, sizeof v);
      return v;
    }
    case HostField_Int16: {
      std::int16_t v;
      std::memcpy(&v, p, sizeof v);
      return v;
    }
    case HostField_Int32: {
      std::int32_t v;
      std::memcpy(&v, p, sizeof v);
      return v;
    }
    case HostField_Int64:
    case HostField_Currency: {
      std::int64_t v;
      std::memcpy(&v, p, sizeof v);
      return v;
    }
    case HostField_Text:
      break;
  }
  return 0;
}

// Int64 and Currency share the full int64 range through the default branch.
std::int64_t HostFieldMin(_HostFieldType type) {
  switch (type) {
    case HostField_Int8u: return 0;
    case HostField_Int16: return std::numeric_limits<std::int16_t>::min();
    case HostField_Int32: return std::numeric_limits<std::int32_t>::min();
    default: return std::numeric_limits<std::int64_t>::min();
  }
}

std::int64_t HostFieldMax(_HostFieldType type) {
  switch (type) {
    case HostField_Int8u: return 255;
    case HostField_Int16: return std::numeric_limits<std::int16_t>::max();
    case HostField_Int32: return std::numeric_limits<std::int32_t>::max();
    default: return std::numeric_limits<std::int64_t>::max();
  }
}

// Each name is preceded by ", ", so the result follows a leading column in a SELECT or INSERT.
// Zero fields give an empty text.
std::string HostColumnList(const StHOSTFIELD* fields, int count) {
  std::string s;
  for (int i = 0; i < count; ++i) {
    s += ", ";
    s += fields[i].name;
  }
  return s;
}
