// Ledger files read into the host database.
//
// HostImportLedger checks a ledger file's tree (jsontree.h) key by key
// against the field tables and writes it with ClLedgerWriter; every message
// names the file, the asset and the key. Values the host can hold but the
// accounting application would not normally are imported with a warning, or
// refused when strict. HostTextFromUtf8 is the conversion every text the
// host stores from UTF-8 goes through; HostLedgerKeys lists the keys the
// import accepts, which the ledger format's reference documents.
#ifndef QUILL_HOSTSTUB_LEDGERIMPORT_H_
#define QUILL_HOSTSTUB_LEDGERIMPORT_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "hoststub/jsontree.h"
#include "hoststub/status.h"

struct sqlite3;

// UTF-8 to CP932 for a text field holding at most `capacity` bytes. An
// error naming the character that CP932 cannot hold, or the length.
StHostStatus HostTextFromUtf8(std::string_view utf8, std::size_t capacity, std::string* cp932);

// Imports the ledger `root` read from `fileName` through `db` (inside the
// caller's transaction). On success the status's note says what was
// imported (or replaced). Values the host can hold but the accounting
// application would not normally (an unknown method, an impossible date, a
// kind number no kind has, an asset without a code) each add a line to
// *warnings (when given) naming the place, the key, the value and what is
// expected; they are imported, unless `strict`, which refuses the ledger.
StHostStatus HostImportLedger(sqlite3* db, const StJsonNode& root, std::string_view fileName,
                              bool strict = false, std::vector<std::string>* warnings = nullptr);

// The keys a ledger file may hold, by place: "/" (the data set's object),
// "/kinds[]", "/assets[]" and "/assets[]/items[]". The ledger format's
// reference (docs/ledger-format*.md) documents exactly these.
std::vector<std::pair<std::string, std::vector<std::string>>> HostLedgerKeys();

#endif  // QUILL_HOSTSTUB_LEDGERIMPORT_H_
