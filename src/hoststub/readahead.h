// HsReadAhead: the ledger walk's asset rows read ahead on a thread.
//
// The walk hands out rows in ledger order; the reading of the next ones
// (stepping SQLite, copying the columns into records) can happen while the
// caller is busy with the current one. Start opens a connection of its own
// (read-only: a connection is only ever used by one thread, and the host's
// connection stays the caller's for everything else, breakdown items
// included), prepares the walk's statement on it and steps it on a thread
// into a bounded ring of row blocks, all in one read transaction, so the
// walk sees one snapshot. Next hands the rows out in order. A read that
// failed on the thread is reported by the Next call of the row it was
// reading, with the code and explanation the caller's own walk would have
// recorded; the read-ahead is over after it, as after any other index than
// the next one, and the caller walks on by itself.
#ifndef QUILL_HOSTSTUB_READAHEAD_H_
#define QUILL_HOSTSTUB_READAHEAD_H_

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "host/records.h"
#include "hoststub/statement.h"

struct sqlite3;
struct sqlite3_stmt;

class HsReadAhead {
 public:
  // One asset row: the records Move fills, its row id and item count.
  struct Row {
    StKOTEISHISANINFO asset;
    StKOTEINENINFO year;
    std::int64_t id;
    std::int64_t itemCount;
  };
  // Fills a zeroed row from the statement's current row (run on the thread).
  using Fill = void (*)(sqlite3_stmt* stmt, Row* row);

  HsReadAhead() = default;
  ~HsReadAhead() { Stop(); }
  HsReadAhead(const HsReadAhead&) = delete;
  HsReadAhead& operator=(const HsReadAhead&) = delete;

  // Starts reading rows of positions 0 .. count - 1 of the database file
  // `path` with `sql` (bound ?1 = first, ?2 = first + count; column 0 the
  // row id, which must be first + position). False when it cannot start:
  // the caller then reads the rows itself.
  bool Start(const char* path, const std::string& sql, std::int64_t first, long count,
             Fill fill, const char* what);
  bool Running() const { return running_; }
  // The row of position `index` when it is the next one; valid until the
  // next call. Otherwise null and the read-ahead is stopped: *rc is then
  // non-zero (recorded by HostFail) when reading that row failed, else 0.
  const Row* Next(long index, long* rc);
  // The row Next returned last (null when none or stopped).
  const Row* Current() const { return running_ ? current_ : nullptr; }
  void Stop();

 private:
  static constexpr int kBlockRows = 256;
  static constexpr int kBlocks = 4;  // 1024 rows, about 2 MiB
  struct Block {
    Row rows[kBlockRows];
    int n = 0;         // rows read
    int failAt = -1;   // the row whose reading failed, -1 when none
    long failCode = 0;
    std::string failWhy;
  };
  void Run();

  sqlite3* db_ = nullptr;
  HsStatement stmt_;
  Fill fill_ = nullptr;
  std::string what_;
  std::int64_t first_ = 0;
  long count_ = 0;
  Block* blocks_ = nullptr;
  std::thread thread_;
  std::mutex mu_;
  std::condition_variable cv_;
  long produced_ = 0;  // blocks handed out by the thread
  long consumed_ = 0;  // blocks given back by the caller
  bool quit_ = false;
  bool readerWaiting_ = false;  // the thread waits for blocks given back
  // The caller's side.
  bool running_ = false;
  long next_ = 0;            // position of the next row
  Block* block_ = nullptr;   // the block being read, null before the first
  int offset_ = 0;           // next row in block_
  const Row* current_ = nullptr;
};

#endif  // QUILL_HOSTSTUB_READAHEAD_H_
