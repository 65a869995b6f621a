// Feeds bytes to murex-report's readers of a run folder (initial_status.out,
// good_pair.out, murex.ini, graph_map.tsv, class files) and to the check that
// the folder is the run's; see feed_run_folder for how the bytes are split.

#include <cstddef>
#include <cstdint>

#include "reading_inputs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    murex::fuzz::feed_run_folder(data, size);
  } catch (const murex::report::Report_error&) {
  }
  return 0;
}
