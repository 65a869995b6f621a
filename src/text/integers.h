#pragma once
// Decimal integers in text: the number at the start of a token (murex's data
// files write a link's target so) and a whole token that is a number.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace murex {

// The decimal integer at the start of a text: an optional sign, then digits.
struct Leading_integer {
  // Stops growing once it reaches 2^40, far beyond any count or node number, so
  // that a huge number cannot wrap around; 0 when there are no digits.
  std::int64_t value = 0;
  std::size_t digits = 0;  // how many digits were read: 0 when there is no number
  bool negative = false;   // the sign was a minus
};
Leading_integer leading_integer(std::string_view text);

// Whether a whole-token integer may carry a plus sign. murex-convert accepts
// one (datasets from elsewhere write class values as +1 and -1); murex-report
// reads only what murex and murex-convert wrote, which never has one.
enum class Plus_sign { accepted, refused };

// `text` as a whole decimal integer: an optional sign (a minus, or a plus when
// accepted), then digits and nothing else. Nothing when it is anything else
// or does not fit in 64 bits.
std::optional<std::int64_t> parse_integer(std::string_view text, Plus_sign plus);

}  // namespace murex
