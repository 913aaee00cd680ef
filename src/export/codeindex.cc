#include "export/codeindex.h"

#include <cstring>

namespace {

constexpr std::size_t kPrefixLength = 6;

}  // namespace

std::uint32_t ClCodeIndex::Hash(const char* s, std::size_t n) {
  std::uint64_t h = 0x9E3779B97F4A7C15ULL ^ n;
  while (n >= 8) {
    std::uint64_t w;
    std::memcpy(&w, s, 8);
    h = (h ^ w) * 0xBF58476D1CE4E5B9ULL;
    h ^= h >> 31;
    s += 8;
    n -= 8;
  }
  if (n > 0) {
    std::uint64_t w = 0;
    std::memcpy(&w, s, n);
    h = (h ^ w) * 0x94D049BB133111EBULL;
  }
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9ULL;
  h ^= h >> 32;
  return static_cast<std::uint32_t>(h);
}

long ClCodeIndex::Find(const char* s, std::size_t n, std::uint32_t hash) const {
  if (slots_.empty()) return -1;
  std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    std::uint32_t slot = slots_[i];
    if (slot == 0) return -1;
    const Entry& e = entries_[slot - 1];
    if (e.hash == hash && e.length == n && std::memcmp(e.text, s, n) == 0)
      return static_cast<long>(slot - 1);
  }
}

const char* ClCodeIndex::Store(const char* s, std::size_t n) {
  if (n + 1 > kBlockSize - blockUsed_) {
    std::size_t size = n + 1 > kBlockSize ? n + 1 : kBlockSize;
    blocks_.push_back(std::make_unique<char[]>(size));
    blockUsed_ = 0;
    if (size > kBlockSize) {
      // An oversized text gets a block of its own; the next text starts a
      // fresh block.
      std::memcpy(blocks_.back().get(), s, n);
      blocks_.back()[n] = '\0';
      blockUsed_ = kBlockSize;
      return blocks_.back().get();
    }
  }
  char* p = blocks_.back().get() + blockUsed_;
  std::memcpy(p, s, n);
  p[n] = '\0';
  blockUsed_ += n + 1;
  return p;
}

void ClCodeIndex::Grow() {
  std::size_t size = slots_.empty() ? 1024 : slots_.size() * 2;
  slots_.assign(size, 0);
  std::size_t mask = size - 1;
  for (std::size_t k = 0; k < entries_.size(); ++k) {
    std::size_t i = entries_[k].hash & mask;
    while (slots_[i] != 0) i = (i + 1) & mask;
    slots_[i] = static_cast<std::uint32_t>(k + 1);
  }
}

void ClCodeIndex::Insert(const char* s, std::size_t n, std::uint32_t hash) {
  // Keep the table at most half full so probes stay short.
  if ((entries_.size() + 1) * 2 > slots_.size()) Grow();
  entries_.push_back(Entry{Store(s, n), static_cast<std::uint32_t>(n), hash});
  std::size_t mask = slots_.size() - 1;
  std::size_t i = hash & mask;
  while (slots_[i] != 0) i = (i + 1) & mask;
  slots_[i] = static_cast<std::uint32_t>(entries_.size());
}

int ClCodeIndex::Check(const char* code, std::size_t n) {
  std::uint32_t hash = Hash(code, n);
  long same = Find(code, n, hash);
  long prefix = -1;
  if (n > kPrefixLength)
    prefix = Find(code, kPrefixLength, Hash(code, kPrefixLength));
  // Of the two possible matches, the one written first decides.
  if (same >= 0 && (prefix < 0 || same < prefix)) return kDuplicate;
  if (prefix >= 0) return kPrefix;
  Insert(code, n, hash);
  return kNew;
}
