// Feeds bytes to the molecule reader (Open Babel underneath); see
// feed_chem for how the bytes are read.

#include <cstddef>
#include <cstdint>

#include "convert_inputs.h"
#include "openbabel_leaks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    murex::fuzz::feed_chem(data, size);
  } catch (const murex::convert::Convert_error&) {
  }
  return 0;
}
