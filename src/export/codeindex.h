// ClCodeIndex: the asset codes already written in one export, for the
// duplicate-code check.
//
// The answers are those of a walk over the codes in the order they were
// written (the first entry equal to the code or, for a code longer than six
// bytes, to its six-byte prefix decides), but found through a hash table:
// every slot keeps its code's insertion sequence, so the earlier of the two
// possible matches is known without a walk. A code of up to 8 bytes (every
// code the export writes) is held in its slot as one 64-bit word, so a probe
// compares words and never leaves the table; a longer code is kept in arena
// blocks and its slot holds a word that names it. Memory grows only when a
// new code is recorded: the table doubles, and as slots are homed by the
// top bits of their hash, the copy runs front to back through both tables
// and gives the old one back as it goes, so growing never holds both whole
// (a million codes peak at 24 MB of slots, not 36). A table that cannot be
// allocated ends the process, as running out of memory anywhere else in the
// export does.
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
  ~ClCodeIndex();
  ClCodeIndex(const ClCodeIndex&) = delete;
  ClCodeIndex& operator=(const ClCodeIndex&) = delete;

  // Makes room for `codes` codes, so that recording them needs no rehash.
  void Reserve(std::size_t codes);

  // Looks the code (n bytes, no NUL among them) up and records it when
  // nothing matched.
  int Check(const char* code, std::size_t n);
  // Starts loading the table lines that Check(code, n) will read, so that a
  // caller with other work to do first does not wait for memory later.
  void Prefetch(const char* code, std::size_t n) const;

  std::size_t size() const { return count_; }

 private:
  // One slot of the hash table: 12 bytes, packed. A million codes take
  // 24 MB of slots rather than 32, and the table that grows into them
  // 12 rather than 16; a rehash works the home slot out from the code.
  struct __attribute__((packed)) Slot {
    std::uint64_t word;  // the code's word (ShortWord or LongWord)
    std::uint32_t seq;   // insertion sequence + 1; 0 marks a free slot
  };
  struct LongCode {
    const char* text;
    std::size_t length;
  };
  static constexpr std::size_t kBlockSize = 64 * 1024;

  // A code of up to 8 bytes as its bytes, zero-padded (codes hold no NUL, so
  // the word gives the length back); a longer code as a word no short code
  // has: a zero first byte and the index of its text after it.
  static std::uint64_t ShortWord(const char* s, std::size_t n);
  static std::uint64_t LongWord(std::size_t index) { return (static_cast<std::uint64_t>(index) + 1) << 8; }
  static bool IsLongWord(std::uint64_t w) { return (w & 0xFF) == 0 && w != 0; }
  static std::uint64_t Hash(const char* s, std::size_t n);
  // Hash of the code a slot's word stands for.
  std::uint64_t WordHash(std::uint64_t word) const;
  // Sequence (from 0) of the entry equal to s[0..n), or -1; h is
  // Hash(s, n).
  long Find(const char* s, std::size_t n, std::uint64_t h) const;
  void Insert(const char* s, std::size_t n, std::uint64_t h);
  void Rehash(std::size_t slots);
  const char* Store(const char* s, std::size_t n);

  // The six-byte prefix looked up last and its answer: the breakdown items
  // of one asset share it, so it is looked up once per asset. An answer
  // "absent" holds only until the next six-byte code is recorded.
  long PrefixSeq(const char* code) const;
  bool PrefixKnown(const char* code) const;
  mutable std::uint64_t lastPrefix_ = 0;
  mutable long lastPrefixSeq_ = -1;
  mutable std::size_t lastPrefixSixes_ = static_cast<std::size_t>(-1);
  std::size_t sixes_ = 0;  // six-byte codes recorded

  // The slots, on huge pages where the system grants them: probes land at
  // random, and in small pages nearly each one would first wait for the
  // page's address translation.
  Slot* slots_ = nullptr;
  std::size_t slotCount_ = 0;
  int shift_ = 64;  // 64 less log2(slotCount_): a hash's home is its top bits
  std::size_t Home(std::uint64_t h) const { return static_cast<std::size_t>(h >> shift_); }
  std::size_t count_ = 0;
  std::vector<LongCode> long_;
  std::vector<std::unique_ptr<char[]>> blocks_;
  std::size_t blockUsed_ = kBlockSize;  // bytes used in the last text block
};

#endif  // QUILL_EXPORT_CODEINDEX_H_
