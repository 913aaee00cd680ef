// A data set written back out as a ledger file.
//
// HostWriteLedger is the reverse of HostImportLedger: it writes every key of
// the data set, its kinds, assets and breakdown items, in the host's order,
// as JSON (UTF-8, CP932 texts converted back). Amounts are written as
// decimal strings with as many fraction digits as they need, so importing
// the output gives the identical data set.
#ifndef QUILL_HOSTSTUB_LEDGEROUT_H_
#define QUILL_HOSTSTUB_LEDGEROUT_H_

#include <cstdint>
#include <string>

#include "host/records.h"
#include "hoststub/status.h"

struct sqlite3;

// The ledger of data set `dataNo` into *out. An error when there is no such
// data set, a stored text is not CP932, or the database fails.
StHostStatus HostWriteLedger(sqlite3* db, std::int32_t dataNo, std::string* out);

// A currency value as the shortest exact decimal text ("150000.5", "-1").
std::string HostCurrencyText(CY value);

#endif  // QUILL_HOSTSTUB_LEDGEROUT_H_
