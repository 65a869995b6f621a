/*
 * Reads decimal integers from text: leading_integer takes a signed prefix with a capped value, and
 * parse_integer requires the whole text to be one 64-bit integer.
 */
#include "text/integers.h"

#include <charconv>

namespace murex {

Leading_integer leading_integer(std::string_view text) {
  Leading_integer read;
  std::size_t k = 0;
  if (k < text.size() && (text[k] == '+' || text[k] == '-')) read.negative = text[k++] == '-';
  constexpr std::int64_t limit = std::int64_t{1} << 40;
  for (; k < text.size() && text[k] >= '0' && text[k] <= '9'; ++k, ++read.digits) {
    // Once value reaches 2^40, later digits are still counted but no longer added, so twenty nines
    // give digits 20 and value 9999999999999 (thirteen nines).
    if (read.value < limit) read.value = read.value * 10 + (text[k] - '0');
  }
  if (read.negative) read.value = -read.value;
  return read;
}

std::optional<std::int64_t> parse_integer(std::string_view text, Plus_sign plus) {
  if (plus == Plus_sign::accepted && !text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    // from_chars takes a minus: one after the plus is a second sign.
    if (!text.empty() && text.front() == '-') return std::nullopt;
  }
  if (text.empty()) return std::nullopt;
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Trailing characters and values outside 64 bits both give nothing: "12x" stops early, and
  // from_chars reports the overflow.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace murex
