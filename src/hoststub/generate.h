// Synthetic ledgers: a realistic, seeded mix of assets for load tests.
//
// Every depreciation method, lump-sum assets with breakdown items, disposals,
// every asset kind, and now and then the codes, names, memos and amounts
// that the export has to remark on. The same seed gives the same ledger.
#ifndef QUILL_HOSTSTUB_GENERATE_H_
#define QUILL_HOSTSTUB_GENERATE_H_

#include <cstdint>

#include "hoststub/status.h"

struct sqlite3;

// Writes data set `dataNo` of `count` assets made from `seed` through `db`
// (inside the caller's transaction), replacing one of the same number. On
// success the status's note says what was generated.
StHostStatus HostGenerateLedger(sqlite3* db, long long count, std::uint64_t seed,
                                std::int32_t dataNo);

#endif  // QUILL_HOSTSTUB_GENERATE_H_
