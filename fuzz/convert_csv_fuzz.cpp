// Feeds bytes to the converter's SMILES table (CSV, TSV) reader and the data-file writer; see
// feed_csv for how the bytes are read.

#include <cstddef>
#include <cstdint>

#include "convert_inputs.h"
#include "openbabel_leaks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    murex::fuzz::feed_csv(data, size);
  } catch (const murex::convert::Convert_error&) {
  }
  return 0;
}
