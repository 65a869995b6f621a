/*
 * Computes the SHA-256 digest of a byte string or of a file. Sha256 gathers bytes from add into a
 * 64-byte block, compresses each full block into its eight-word state and counts the length. hex
 * pads the tail, appends the length in bits and prints the state as 64 lower-case hex digits.
 * Because hex alters the block and the state, it is called once, after the last add.
 */
#include "text/sha256.h"

#include <array>
#include <cstdint>
#include <fstream>

namespace murex {
namespace {

constexpr std::array<std::uint32_t, 64> round_constants = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// n must lie in 1 to 31, because a shift by 32 is undefined; every caller passes a constant from 2
// to 25.
std::uint32_t rotate(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

// The hash state fed in 64-byte blocks.
class Sha256 {
 public:
  void add(std::string_view bytes) {
    for (const char c : bytes) {
      block_[filled_++] = static_cast<unsigned char>(c);
      if (filled_ == 64) {
        compress();
        filled_ = 0;
      }
    }
    length_ += bytes.size();
  }

  std::string hex() {
    const std::uint64_t bits = length_ * 8;
    // The marker byte goes right after the data. When it leaves more than 56 bytes filled, the
    // 8-byte length no longer fits, so an extra zero-filled block is compressed first. For
    // example, 55 data bytes plus the marker make 56 and fit in one block, while 56 data bytes
    // make 57 and need two.
    block_[filled_++] = 0x80;
    if (filled_ > 56) {
      while (filled_ < 64) block_[filled_++] = 0;
      compress();
      filled_ = 0;
    }
    while (filled_ < 56) block_[filled_++] = 0;
    // The length in bits, most significant byte first, fills bytes 56 to 63.
    for (int k = 7; k >= 0; --k) block_[filled_++] = static_cast<unsigned char>(bits >> (8 * k));
    compress();
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (const std::uint32_t word : state_) {
      // Each word gives eight digits, highest nibble first.
      for (int k = 28; k >= 0; k -= 4) text.push_back(digits[(word >> k) & 0xf]);
    }
    return text;
  }

 private:
  void compress() {
    std::array<std::uint32_t, 64> w{};
    for (int k = 0; k < 16; ++k) {
      w[k] = (std::uint32_t{block_[4 * k]} << 24) | (std::uint32_t{block_[4 * k + 1]} << 16) |
             (std::uint32_t{block_[4 * k + 2]} << 8) | std::uint32_t{block_[4 * k + 3]};
    }
    for (int k = 16; k < 64; ++k) {
      const std::uint32_t s0 = rotate(w[k - 15], 7) ^ rotate(w[k - 15], 18) ^ (w[k - 15] >> 3);
      const std::uint32_t s1 = rotate(w[k - 2], 17) ^ rotate(w[k - 2], 19) ^ (w[k - 2] >> 10);
      w[k] = w[k - 16] + s0 + w[k - 7] + s1;
    }
    std::array<std::uint32_t, 8> v = state_;
    for (int k = 0; k < 64; ++k) {
      const std::uint32_t s1 = rotate(v[4], 6) ^ rotate(v[4], 11) ^ rotate(v[4], 25);
      const std::uint32_t choice = (v[4] & v[5]) ^ (~v[4] & v[6]);
      const std::uint32_t t1 = v[7] + s1 + choice + round_constants[k] + w[k];
      const std::uint32_t s0 = rotate(v[0], 2) ^ rotate(v[0], 13) ^ rotate(v[0], 22);
      const std::uint32_t majority = (v[0] & v[1]) ^ (v[0] & v[2]) ^ (v[1] & v[2]);
      const std::uint32_t t2 = s0 + majority;
      v = {t1 + t2, v[0], v[1], v[2], v[3] + t1, v[4], v[5], v[6]};
    }
    // The block's result is added into the state, not stored over it.
    for (int k = 0; k < 8; ++k) state_[k] += v[k];
  }

  std::array<std::uint32_t, 8> state_ = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                         0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  std::array<unsigned char, 64> block_{};
  std::size_t filled_ = 0;
  std::uint64_t length_ = 0;
};

}  // namespace

std::string sha256_hex(std::string_view bytes) {
  Sha256 hash;
  hash.add(bytes);
  return hash.hex();
}

std::optional<File_print> file_print(const std::filesystem::path& file) {
  std::error_code error;
  // A directory or a missing path gives none, without throwing.
  if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  Sha256 hash;
  File_print print;
  std::string buffer(1 << 16, '\0');
  // The short last read sets eof and fail, but gcount still reports its bytes, so the tail is
  // hashed before the loop stops. An empty file hashes no bytes.
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    const auto got = static_cast<std::size_t>(in.gcount());
    hash.add(std::string_view(buffer.data(), got));
    print.bytes += got;
  }
  // Reaching the end of the file sets only eof and fail; bad means a read error.
  if (in.bad()) return std::nullopt;
  print.sha256 = hash.hex();
  return print;
}

}  // namespace murex
