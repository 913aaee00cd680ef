// ClCodeIndex: the asset codes already written in one export, for the
// duplicate-code check.
//
// The answers are those of a walk over the codes in the order they were
// written (the first entry equal to the code or, for a code longer than six
// bytes, to its six-byte prefix decides), but found through a hash table: each
// entry keeps its insertion sequence, so the earlier of the two possible
// matches is known without a walk. Code texts live in large arena blocks;
// memory grows only when a new code is recorded.
#ifndef QUILL_EXPORT_CODEINDEX_H_
#define QUILL_EXPORT_CODEINDEX_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class ClCodeIndex {
 public:
  // Results of Check.
  enum {
    kNew = 0,        // no entry matched; the code has been recorded
    kDuplicate = 1,  // an entry equals the code
    kPrefix = 2,     // an entry equals the code's first 6 bytes (and came first)
  };

  ClCodeIndex() = default;
  ClCodeIndex(const ClCodeIndex&) = delete;
  ClCodeIndex& operator=(const ClCodeIndex&) = delete;

  // Looks the code (n bytes) up and records it when nothing matched.
  int Check(const char* code, std::size_t n);

  std::size_t size() const { return entries_.size(); }
  // The i-th recorded code (insertion order), NUL-terminated.
  const char* at(std::size_t i) const { return entries_[i].text; }

 private:
  struct Entry {
    const char* text;
    std::uint32_t length;
    std::uint32_t hash;
  };

  static std::uint32_t Hash(const char* s, std::size_t n);
  // Index of the entry equal to s[0..n), or -1.
  long Find(const char* s, std::size_t n, std::uint32_t hash) const;
  void Insert(const char* s, std::size_t n, std::uint32_t hash);
  void Grow();
  const char* Store(const char* s, std::size_t n);

  static constexpr std::size_t kBlockSize = 64 * 1024;

  std::vector<Entry> entries_;         // in insertion order
  std::vector<std::uint32_t> slots_;   // entry index + 1; 0 is free
  std::vector<std::unique_ptr<char[]>> blocks_;
  std::size_t blockUsed_ = kBlockSize;  // bytes used in the last block
};

#endif  // QUILL_EXPORT_CODEINDEX_H_
