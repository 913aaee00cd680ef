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
//
// The breakdown items of a row that has some (up to kMaxItems) are read
// with it, in the same snapshot, when they confirm its item count (numbered
// 0 to the count less one, and no more), while the thread is ahead of the
// caller. A row whose items do not read back whole, that has none or
// too many, or that the thread read in a hurry, carries none; the caller
// reads those itself, meeting (and reporting) whatever stopped the thread.
#ifndef QUILL_HOSTSTUB_READAHEAD_H_
#define QUILL_HOSTSTUB_READAHEAD_H_

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/records.h"
#include "hoststub/statement.h"

struct sqlite3;
struct sqlite3_context;
struct sqlite3_stmt;
struct sqlite3_value;

class HsReadAhead {
 public:
  // Items of one row read ahead at most; a longer list is the caller's.
  static constexpr std::int64_t kMaxItems = 4096;

  // One asset row: the records Move fills, its row id and item count.
  struct Row {
    StKOTEISHISANINFO asset;
    StKOTEINENINFO year;
    std::int64_t id;
    std::int64_t itemCount;
    // Where the row's items lie among its block's items (itemCount of
    // them), -1 when they were not read ahead.
    std::int64_t itemsAt;
  };
  // Fills a zeroed row from the values of one row of the walk: its row id,
  // its item count, then the asset's fields (run on the thread).
  using Fill = void (*)(sqlite3_value** values, Row* row);
  // The SQL function the walk's statement hands each row's values to, all
  // at once: reading them column by column would cost a call each.
  static constexpr const char* kRowFunction = "quill_ahead_row";
  // Fills a zeroed item from the statement's current row.
  using FillItem = void (*)(sqlite3_stmt* stmt, StIKKATSUINFO* item);
  // How to read a row's items: `sql` gives all the items of the asset ?1 in
  // the order of their numbers, number first.
  struct ItemQuery {
    const char* sql;
    FillItem fill;
  };

  HsReadAhead() = default;
  ~HsReadAhead() { Stop(); }
  HsReadAhead(const HsReadAhead&) = delete;
  HsReadAhead& operator=(const HsReadAhead&) = delete;

  // Starts reading rows of positions 0 .. count - 1 of the database file
  // `path` with `sql` (bound ?1 = first, ?2 = first + count), which calls
  // kRowFunction once per row, in order, with the values `fill` takes (the
  // row id first, which must be first + position). False when it cannot
  // start: the caller then reads the rows itself.
  bool Start(const char* path, const std::string& sql, std::int64_t first, long count,
             Fill fill, const char* what, const ItemQuery& items);
  bool Running() const { return running_; }
  // The row of position `index` when it is the next one; valid until the
  // next call. Otherwise null and the read-ahead is stopped: *rc is then
  // non-zero (recorded by HostFail) when reading that row failed, else 0.
  const Row* Next(long index, long* rc);
  // The row Next returned last (null when none or stopped).
  const Row* Current() const { return running_ ? current_ : nullptr; }
  // The items of the row Next returned last, when they were read ahead
  // (null otherwise); valid until the next call of Next or Stop.
  const StIKKATSUINFO* CurrentItems() const {
    const Row* row = Current();
    return row == nullptr || row->itemsAt < 0 ? nullptr : block_->items.data() + row->itemsAt;
  }
  void Stop();

  // Tests: items are read with every row, however far ahead the thread is.
  static void SetItemsAlways(bool always) { itemsAlways_ = always; }

 private:
  static bool itemsAlways_;
  static constexpr int kBlockRows = 256;
  static constexpr int kBlocks = 4;  // 1024 rows, about 2 MiB
  struct Block {
    Row rows[kBlockRows];
    int n = 0;         // rows read
    int failAt = -1;   // the row whose reading failed, -1 when none
    long failCode = 0;
    std::string failWhy;
    std::vector<StIKKATSUINFO> items;  // of the rows, one after another
  };
  void Run();
  // kRowFunction: fills the row being read from the values of its call.
  static void RowFunction(sqlite3_context* context, int argc, sqlite3_value** values);
  // Reads the items of `row` into `b` when they read back whole.
  void ReadItems(Block& b, Row& row);

  sqlite3* db_ = nullptr;
  HsStatement stmt_;
  HsStatement itemStmt_;
  Fill fill_ = nullptr;
  Row* filling_ = nullptr;  // the row the statement's step fills
  bool filled_ = false;     // RowFunction filled it
  FillItem fillItem_ = nullptr;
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
