#pragma once
// A hash of a sequence of 32-bit words (a pattern's layout, a key): FNV-1a
// over the words with a shift that spreads the high bits, for unordered
// containers keyed by such sequences.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace murex {

inline std::size_t hash_words(const std::vector<std::uint32_t>& words) {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  for (const std::uint32_t v : words) {
    h ^= v;
    h *= 0x100000001b3ULL;
    h ^= h >> 29;
  }
  return static_cast<std::size_t>(h);
}

}  // namespace murex
