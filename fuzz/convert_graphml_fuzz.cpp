// Feeds bytes to the converter's GraphML reader and the data-file writer; see
// feed_graphml for how the bytes are read.

#include <cstddef>
#include <cstdint>

#include "convert_inputs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    murex::fuzz::feed_graphml(data, size);
  } catch (const murex::convert::Convert_error&) {
  }
  return 0;
}
