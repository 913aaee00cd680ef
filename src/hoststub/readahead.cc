#include "hoststub/readahead.h"

#include <sqlite3.h>

#include <cstring>

#include "hoststub/hostdb.h"
#include "platform/interrupt.h"

bool HsReadAhead::itemsAlways_ = false;

bool HsReadAhead::Start(const char* path, const std::string& sql, std::int64_t first,
                        long count, Fill fill, const char* what, const ItemQuery& items) {
  Stop();
  if (path == nullptr || path[0] == '\0' || count <= 0) return false;
  if (sqlite3_open_v2(path, &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) !=
          SQLITE_OK ||
      sqlite3_create_function_v2(db_, kRowFunction, -1, SQLITE_UTF8 | SQLITE_DIRECTONLY, this,
                                 &HsReadAhead::RowFunction, nullptr, nullptr,
                                 nullptr) != SQLITE_OK ||
      !stmt_.Prepare(db_, sql.c_str()) || !itemStmt_.Prepare(db_, items.sql)) {
    Stop();
    return false;
  }
  fillItem_ = items.fill;
  sqlite3_busy_timeout(db_, 1000);
  sqlite3_bind_int64(stmt_, 1, first);
  sqlite3_bind_int64(stmt_, 2, first + count);
  fill_ = fill;
  what_ = what;
  first_ = first;
  count_ = count;
  blocks_ = new Block[kBlocks];
  for (int k = 0; k < kBlocks; ++k) blocks_[k].items.reserve(kBlockRows);
  produced_ = consumed_ = 0;
  quit_ = false;
  next_ = 0;
  block_ = nullptr;
  offset_ = 0;
  current_ = nullptr;
  running_ = true;
  thread_ = PlStartThread([this] { Run(); });
  return true;
}

void HsReadAhead::Stop() {
  if (thread_.joinable()) {
    {
      std::lock_guard<std::mutex> lock(mu_);
      quit_ = true;
    }
    cv_.notify_all();
    thread_.join();
  }
  stmt_.Finalize();
  itemStmt_.Finalize();
  sqlite3_close_v2(db_);
  db_ = nullptr;
  delete[] blocks_;
  blocks_ = nullptr;
  running_ = false;
  block_ = nullptr;
  current_ = nullptr;
}

// Steps the statement a block of rows at a time; it waits while every block
// is full, and ends after the last row, a failed read or Stop.
void HsReadAhead::Run() {
  long pos = 0;
  for (long seq = 0; pos < count_; ++seq) {
    bool withItems;
    {
      // A full ring waits until half of it was given back: every wait
      // costs both threads a wake-up, so there are few of them.
      std::unique_lock<std::mutex> lock(mu_);
      if (seq - consumed_ >= kBlocks) {
        readerWaiting_ = true;
        cv_.wait(lock, [&] { return quit_ || seq - consumed_ <= kBlocks / 2; });
        readerWaiting_ = false;
      }
      if (quit_) return;
      // Items are read here only while the caller has a whole block more
      // in hand than the one it works on: then this thread has time to
      // spare, and otherwise the caller reads them itself. Whichever of
      // the two is slower is left the lighter load.
      withItems = itemsAlways_ || seq - consumed_ >= 2;
    }
    Block& b = blocks_[seq % kBlocks];
    b.n = 0;
    b.failAt = -1;
    b.items.clear();
    bool failed = false;
    while (b.n < kBlockRows && pos < count_) {
      Row& row = b.rows[b.n];
      std::memset(&row, 0, sizeof row);
      filling_ = &row;
      filled_ = false;
      const int step = sqlite3_step(stmt_);
      filling_ = nullptr;
      if (step != SQLITE_ROW) {
        b.failAt = b.n;
        b.failCode = step == SQLITE_DONE ? kHostErrNotFound : step;
        b.failWhy = what_ + ": " +
                    (step == SQLITE_DONE ? std::string("the ledger ends early")
                                         : std::string(sqlite3_errmsg(db_)));
        failed = true;
        break;
      }
      if (!filled_) {  // not reached: the statement calls the function once a row
        b.failAt = b.n;
        b.failCode = kHostErrNotFound;
        b.failWhy = what_ + ": a row came without its values";
        failed = true;
        break;
      }
      if (row.id != first_ + pos) {
        b.failAt = b.n;
        b.failCode = kHostErrNotFound;
        b.failWhy = what_ + ": the ledger has a gap";
        failed = true;
        break;
      }
      row.itemsAt = -1;
      if (withItems && row.itemCount > 0 && row.itemCount <= kMaxItems) ReadItems(b, row);
      ++b.n;
      ++pos;
    }
    // The last row read ends the read transaction: the database is free
    // for writers while the caller works through the rows in hand.
    if (failed || pos == count_) sqlite3_reset(stmt_);
    {
      std::lock_guard<std::mutex> lock(mu_);
      ++produced_;
    }
    cv_.notify_all();
    if (failed) return;
  }
}

void HsReadAhead::RowFunction(sqlite3_context* context, int /*argc*/, sqlite3_value** values) {
  HsReadAhead* self = static_cast<HsReadAhead*>(sqlite3_user_data(context));
  if (self->filling_ == nullptr || self->filled_) return;
  self->fill_(values, self->filling_);
  self->filled_ = true;
}

// One pass over the asset's items: each must carry its number, and a row
// after the last one means the count is wrong (the walk then finds out by
// itself what is wrong and says so).
void HsReadAhead::ReadItems(Block& b, Row& row) {
  sqlite3_bind_int64(itemStmt_, 1, row.id);
  const std::size_t at = b.items.size();
  std::int64_t seq = 0;
  for (; seq < row.itemCount; ++seq) {
    if (sqlite3_step(itemStmt_) != SQLITE_ROW || sqlite3_column_int64(itemStmt_, 0) != seq) break;
    b.items.emplace_back();
    StIKKATSUINFO& item = b.items.back();
    std::memset(&item, 0, sizeof item);
    fillItem_(itemStmt_, &item);
  }
  const bool whole = seq == row.itemCount && sqlite3_step(itemStmt_) == SQLITE_DONE;
  sqlite3_reset(itemStmt_);
  if (whole) {
    row.itemsAt = static_cast<std::int64_t>(at);
  } else {
    b.items.resize(at);
  }
}

const HsReadAhead::Row* HsReadAhead::Next(long index, long* rc) {
  *rc = 0;
  if (!running_ || index != next_ || index >= count_) {
    Stop();
    return nullptr;
  }
  if (block_ == nullptr || offset_ == kBlockRows) {
    std::unique_lock<std::mutex> lock(mu_);
    if (block_ != nullptr) {
      ++consumed_;
      if (readerWaiting_ && produced_ - consumed_ <= kBlocks / 2) cv_.notify_all();
    }
    cv_.wait(lock, [&] { return produced_ > consumed_; });
    block_ = &blocks_[consumed_ % kBlocks];
    offset_ = 0;
  }
  if (offset_ == block_->failAt) {
    *rc = HostFail(block_->failCode, block_->failWhy);
    Stop();
    return nullptr;
  }
  if (offset_ >= block_->n) {  // not reached: the thread read every position
    Stop();
    return nullptr;
  }
  current_ = &block_->rows[offset_++];
  ++next_;
  return current_;
}
