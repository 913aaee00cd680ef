// Putting ledgers into the host database.
//
// ClLedgerWriter writes one data set (its record, kinds, assets and items)
// with prepared statements, replacing a data set of the same number; the
// ledger file import and the data generator both use it. The caller owns the
// transaction. HostImportLedger checks a ledger file's tree key by key and
// writes it; every message names the file, the asset and the key.
#ifndef QUILL_HOSTSTUB_LEDGER_H_
#define QUILL_HOSTSTUB_LEDGER_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/records.h"
#include "hoststub/jsontree.h"
#include "hoststub/statement.h"

struct sqlite3;
struct sqlite3_stmt;

class ClLedgerWriter {
 public:
  explicit ClLedgerWriter(sqlite3* db);
  ~ClLedgerWriter();
  ClLedgerWriter(const ClLedgerWriter&) = delete;
  ClLedgerWriter& operator=(const ClLedgerWriter&) = delete;

  // Removes the data set numbered info.dataNo (if any) and starts the new
  // one. False with *why when the data id belongs to another data set or
  // the database fails.
  bool Begin(const StDATAINFO& info, std::string* why);
  bool AddKind(const StSHISANKUBUNINFO& kind, std::string* why);
  // The asset's items follow with AddItem before the next asset.
  bool AddAsset(const StKOTEISHISANINFO& asset, const StKOTEINENINFO& year, std::string* why);
  bool AddItem(const StIKKATSUINFO& item, std::string* why);
  // Records the counts. False with *why on failure.
  bool Finish(std::string* why);

  long long assetCount() const { return assets_; }
  long long itemCount() const { return itemsTotal_; }
  long long kindCount() const { return kinds_; }
  // True when Begin replaced a data set of the same number.
  bool replaced() const { return replaced_; }

 private:
  bool FlushItemCount(std::string* why);
  bool Fail(const char* what, std::string* why);

  sqlite3* db_;
  HsStatement insertAsset_;
  HsStatement insertItem_;
  HsStatement insertKind_;
  HsStatement setItemCount_;
  std::int64_t setId_ = 0;
  long long assets_ = 0;
  long long kinds_ = 0;
  long long items_ = 0;  // items of the current asset
  long long itemsTotal_ = 0;
  bool replaced_ = false;
};

// UTF-8 to CP932 for a text field holding at most `capacity` bytes. False
// with *why naming the character that CP932 cannot hold, or the length.
bool HostTextFromUtf8(std::string_view utf8, std::size_t capacity, std::string* cp932,
                      std::string* why);

// Imports the ledger `root` read from `fileName` through `db` (inside the
// caller's transaction). On success *note says what was imported (or
// replaced). Values the host can hold but the accounting application would
// not normally (an unknown method, an impossible date, a kind number no kind
// has, an asset without a code) each add a line to *warnings (when given)
// naming the place, the key, the value and what is expected; they are
// imported, unless `strict`, which refuses the ledger.
bool HostImportLedger(sqlite3* db, const StJsonNode& root, std::string_view fileName,
                      std::string* note, std::string* why, bool strict = false,
                      std::vector<std::string>* warnings = nullptr);

// The keys a ledger file may hold, by place: "/" (the data set's object),
// "/kinds[]", "/assets[]" and "/assets[]/items[]". The ledger format's
// reference (docs/ledger-format*.md) documents exactly these.
std::vector<std::pair<std::string, std::vector<std::string>>> HostLedgerKeys();

// Removes the data set of row id `setId` with its kinds, assets and items.
bool HostDeleteDataSet(sqlite3* db, std::int64_t setId, std::string* why);

#endif  // QUILL_HOSTSTUB_LEDGER_H_
