#include "export/codeindex.h"

#include <bit>
#include <cstring>
#include <new>

#include "platform/bigtable.h"

namespace {

constexpr std::size_t kPrefixLength = 6;
constexpr std::size_t kInlineLength = 8;

std::uint64_t Mix(std::uint64_t h) {
  h ^= h >> 31;
  h *= 0xBF58476D1CE4E5B9ULL;
  h ^= h >> 29;
  h *= 0x94D049BB133111EBULL;
  h ^= h >> 32;
  return h;
}

}  // namespace

std::uint64_t ClCodeIndex::ShortWord(const char* s, std::size_t n) {
  std::uint64_t w = 0;
  std::memcpy(&w, s, n);
  return w;
}

std::uint64_t ClCodeIndex::Hash(const char* s, std::size_t n) {
  std::uint64_t w = 0;
  std::memcpy(&w, s, n < kInlineLength ? n : kInlineLength);
  std::uint64_t h = w ^ (static_cast<std::uint64_t>(n) << 56);
  for (std::size_t i = kInlineLength; i < n; i += kInlineLength) {
    w = 0;
    std::memcpy(&w, s + i, n - i < kInlineLength ? n - i : kInlineLength);
    h = Mix(h) ^ w;
  }
  return Mix(h);
}

std::uint64_t ClCodeIndex::WordHash(std::uint64_t word) const {
  if (IsLongWord(word)) {
    const LongCode& code = long_[(word >> 8) - 1];
    return Hash(code.text, code.length);
  }
  // A short code's bytes are its word's bytes up to the first zero one.
  char bytes[kInlineLength];
  std::memcpy(bytes, &word, sizeof bytes);
  std::size_t n = 0;
  while (n < kInlineLength && bytes[n] != 0) ++n;
  return Hash(bytes, n);
}

ClCodeIndex::~ClCodeIndex() { PlBigTableFree(slots_, slotCount_ * sizeof(Slot)); }

long ClCodeIndex::Find(const char* s, std::size_t n, std::uint64_t h) const {
  if (slotCount_ == 0) return -1;
  const std::size_t mask = slotCount_ - 1;
  const Slot* const slots = slots_;
  if (n <= kInlineLength) {
    // A short code is equal exactly when its word is: no long code's word
    // looks like a short one.
    const std::uint64_t w = ShortWord(s, n);
    for (std::size_t i = Home(h);; i = (i + 1) & mask) {
      const Slot& slot = slots[i];
      if (slot.seq == 0) return -1;
      if (slot.word == w) return static_cast<long>(slot.seq - 1);
    }
  }
  for (std::size_t i = Home(h);; i = (i + 1) & mask) {
    const Slot& slot = slots[i];
    if (slot.seq == 0) return -1;
    if (!IsLongWord(slot.word)) continue;
    const LongCode& code = long_[(slot.word >> 8) - 1];
    if (code.length == n && std::memcmp(code.text, s, n) == 0) return static_cast<long>(slot.seq - 1);
  }
}

const char* ClCodeIndex::Store(const char* s, std::size_t n) {
  if (n > kBlockSize - blockUsed_) {
    if (n > kBlockSize) {
      // An oversized text gets a block of its own.
      blocks_.push_back(std::make_unique<char[]>(n));
      std::memcpy(blocks_.back().get(), s, n);
      blockUsed_ = kBlockSize;
      return blocks_.back().get();
    }
    blocks_.push_back(std::make_unique<char[]>(kBlockSize));
    blockUsed_ = 0;
  }
  char* p = blocks_.back().get() + blockUsed_;
  std::memcpy(p, s, n);
  blockUsed_ += n;
  return p;
}

// A slot's home is the top bits of its code's hash, so the table is in hash
// order and the slots of the larger table fill front to back as the old one
// is read front to back: the copy streams through memory, and what of the
// old table it has passed goes back to the system on the way.
void ClCodeIndex::Rehash(std::size_t slots) {
  Slot* const table = static_cast<Slot*>(PlBigTableAlloc(slots * sizeof(Slot)));
  if (table == nullptr) throw std::bad_alloc();
  const std::size_t mask = slots - 1;
  const int shift = 64 - std::countr_zero(slots);
  constexpr std::size_t kTrimEvery = (std::size_t{2} << 20) / sizeof(Slot);
  for (std::size_t k = 0; k < slotCount_; ++k) {
    const Slot& slot = slots_[k];
    if (slot.seq != 0) {
      std::size_t i = static_cast<std::size_t>(WordHash(slot.word) >> shift);
      while (table[i].seq != 0) i = (i + 1) & mask;
      table[i] = slot;
    }
    if ((k + 1) % kTrimEvery == 0)
      PlBigTableTrim(slots_, slotCount_ * sizeof(Slot), (k + 1) * sizeof(Slot));
  }
  PlBigTableFree(slots_, slotCount_ * sizeof(Slot));
  slots_ = table;
  slotCount_ = slots;
  shift_ = shift;
}

void ClCodeIndex::Reserve(std::size_t codes) {
  // At most 80 % full: a probe sequence mostly stays within the cache line
  // of its home slot and the next.
  std::size_t slots = 1024;
  while (slots / 5 * 4 < codes) slots *= 2;
  if (slots > slotCount_) Rehash(slots);
}

void ClCodeIndex::Insert(const char* s, std::size_t n, std::uint64_t h) {
  Reserve(count_ + 1);
  std::uint64_t word;
  if (n <= kInlineLength) {
    word = ShortWord(s, n);
  } else {
    word = LongWord(long_.size());
    long_.push_back(LongCode{Store(s, n), n});
  }
  const std::size_t mask = slotCount_ - 1;
  std::size_t i = Home(h);
  while (slots_[i].seq != 0) i = (i + 1) & mask;
  slots_[i] = Slot{word, static_cast<std::uint32_t>(count_ + 1)};
  ++count_;
  if (n == kPrefixLength) ++sixes_;
}

bool ClCodeIndex::PrefixKnown(const char* code) const {
  return ShortWord(code, kPrefixLength) == lastPrefix_ &&
         (lastPrefixSeq_ >= 0 || lastPrefixSixes_ == sixes_);
}

long ClCodeIndex::PrefixSeq(const char* code) const {
  if (PrefixKnown(code)) return lastPrefixSeq_;
  lastPrefix_ = ShortWord(code, kPrefixLength);
  lastPrefixSeq_ = Find(code, kPrefixLength, Hash(code, kPrefixLength));
  lastPrefixSixes_ = sixes_;
  return lastPrefixSeq_;
}

void ClCodeIndex::Prefetch(const char* code, std::size_t n) const {
  if (slotCount_ == 0) return;
  __builtin_prefetch(&slots_[Home(Hash(code, n))]);
  if (n > kPrefixLength && !PrefixKnown(code))
    __builtin_prefetch(&slots_[Home(Hash(code, kPrefixLength))]);
}

int ClCodeIndex::Check(const char* code, std::size_t n) {
  const std::uint64_t h = Hash(code, n);
  long same = Find(code, n, h);
  long prefix = n > kPrefixLength ? PrefixSeq(code) : -1;
  // Of the two possible matches, the one written first decides.
  if (same >= 0 && (prefix < 0 || same < prefix)) return kDuplicate;
  if (prefix >= 0) return kPrefix;
  Insert(code, n, h);
  return kNew;
}
