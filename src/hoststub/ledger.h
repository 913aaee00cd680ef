// Putting ledgers into the host database.
//
// ClLedgerWriter writes one data set (its record, kinds, assets and items)
// with prepared statements, replacing a data set of the same number; the
// ledger file import (ledgerimport.h) and the data generator both use it. The
// caller owns the transaction. HostDeleteDataSet removes a data set with all
// it holds, for the writer and for the administration's remove.
#ifndef QUILL_HOSTSTUB_LEDGER_H_
#define QUILL_HOSTSTUB_LEDGER_H_

#include <cstdint>

#include "host/records.h"
#include "hoststub/statement.h"
#include "hoststub/status.h"

struct sqlite3;

class ClLedgerWriter {
 public:
  explicit ClLedgerWriter(sqlite3* db);
  ~ClLedgerWriter();
  ClLedgerWriter(const ClLedgerWriter&) = delete;
  ClLedgerWriter& operator=(const ClLedgerWriter&) = delete;

  // Removes the data set numbered info.dataNo (if any) and starts the new
  // one. An error when the data id belongs to another data set or the
  // database fails.
  StHostStatus Begin(const StDATAINFO& info);
  StHostStatus AddKind(const StSHISANKUBUNINFO& kind);
  // The asset's items follow with AddItem before the next asset.
  StHostStatus AddAsset(const StKOTEISHISANINFO& asset, const StKOTEINENINFO& year);
  StHostStatus AddItem(const StIKKATSUINFO& item);
  // Records the counts.
  StHostStatus Finish();

  long long assetCount() const { return assets_; }
  long long itemCount() const { return itemsTotal_; }
  long long kindCount() const { return kinds_; }
  // True when Begin replaced a data set of the same number.
  bool replaced() const { return replaced_; }

 private:
  StHostStatus FlushItemCount();
  StHostStatus Fail(const char* what) const;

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

// Removes the data set of row id `setId` with its kinds, assets and items.
StHostStatus HostDeleteDataSet(sqlite3* db, std::int64_t setId);

#endif  // QUILL_HOSTSTUB_LEDGER_H_
