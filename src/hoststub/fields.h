// The host records' fields as the database stores them.
//
// One table row per stored field: its name (the record member's name, which
// is also the database column and the ledger file's key), its type and where
// it lives in the record. The ledger import, the ledger walk and the data
// generator all work from these tables, so a field is described once.
#ifndef QUILL_HOSTSTUB_FIELDS_H_
#define QUILL_HOSTSTUB_FIELDS_H_

#include <cstddef>
#include <cstdint>
#include <string>

enum _HostFieldType {
  HostField_Text,      // fixed NUL-terminated CP932 text of `size` bytes
  HostField_Int8u,     // std::uint8_t
  HostField_Int16,     // std::int16_t
  HostField_Int32,     // std::int32_t
  HostField_Int64,     // std::int64_t
  HostField_Currency,  // CY: ten-thousandths of a yen
};

// Which record of the walk a field belongs to.
enum _HostRecord {
  HostRecord_Asset,  // StKOTEISHISANINFO
  HostRecord_Year,   // StKOTEINENINFO
  HostRecord_Item,   // StIKKATSUINFO
  HostRecord_Kind,   // StSHISANKUBUNINFO
};

struct StHOSTFIELD {
  const char* name;
  _HostFieldType type;
  _HostRecord record;
  std::size_t offset;
  std::size_t size;  // bytes of the member (text capacity with its NUL)
};

// Asset and year fields, in the order of the assets table's columns.
extern const StHOSTFIELD kAssetFields[];
extern const int kAssetFieldCount;
// Breakdown item fields, in the order of the items table's columns.
extern const StHOSTFIELD kItemFields[];
extern const int kItemFieldCount;
// Asset kind fields, in the order of the kinds table's columns.
extern const StHOSTFIELD kKindFields[];
extern const int kKindFieldCount;

// Stores `value` into the field of `record` (the record the field names);
// texts are copied with their length and a NUL (bytes beyond capacity - 1
// are not copied).
void HostFieldSetInt(const StHOSTFIELD& f, void* record, std::int64_t value);
std::int64_t HostFieldGetInt(const StHOSTFIELD& f, const void* record);

// The fields' names as the tail of an SQL column list: ", a, b, c".
std::string HostColumnList(const StHOSTFIELD* fields, int count);

// Smallest and largest value an integer field holds.
std::int64_t HostFieldMin(_HostFieldType type);
std::int64_t HostFieldMax(_HostFieldType type);

#endif  // QUILL_HOSTSTUB_FIELDS_H_
