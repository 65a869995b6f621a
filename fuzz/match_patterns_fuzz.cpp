// Feeds bytes to murex-match's reader of patterns.json (its JSON parser and
// the patterns file's shape).

#include <cstddef>
#include <cstdint>

#include "reading_inputs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    murex::fuzz::feed_patterns(data, size);
  } catch (const murex::report::Report_error&) {
  }
  return 0;
}
