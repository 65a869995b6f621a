#pragma once
// Whether a run folder still holds the run whose outputs murex-report reads.
// The class files and murex.ini can be changed after murex has finished, and
// the report would then mix the run's results with other data or another
// function without a word. murex's own files (byte-exact, nothing added to
// them) allow these checks:
// - initial_status.out counts every node label over all class files as the
//   run read them: the class files read now must give the same counts;
// - good_pair.out's scores are the good-pair function's values of each
//   entry's graph counts over the class sizes: murex.ini's function must give
//   them again over the class files' sizes (when another function does, that
//   one was the run's), and no score may lie below murex.ini's threshold,
//   since murex writes only the entries that reach it.
// murex records nowhere how many patterns it wrote, so a good_pair.out cut at
// the end of an entry cannot be told from a whole one; a cut inside an entry
// is a malformed file (good_pair_file.h).

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "report/data_graphs.h"
#include "report/good_pair_file.h"
#include "report/run_status.h"

namespace murex::report {

// The good-pair function murex.ini installs, read as murex reads it: the last
// "#GEVALFUNC name [threshold]" line with a known name wins, and a line
// without a threshold leaves it 0.
struct Good_pair_setting {
  std::string function;
  double threshold = 0.0;
  std::size_t line = 0;  // of murex.ini, from 1
};
std::optional<Good_pair_setting> parse_good_pair_setting(const std::string& ini_text);

struct Run_folder {
  const Run_status* status = nullptr;
  std::string status_file;
  const Good_pair_file* good_pairs = nullptr;
  std::string good_pair_file;
  std::vector<std::string> class_files;                    // as named to the program
  const std::vector<std::vector<Labelled_graph>>* graphs = nullptr;  // one list per class file
  std::vector<std::size_t> class_sizes;                    // graphs per class file, by murex's count
  std::optional<Good_pair_setting> setting;                // none: murex.ini names no known function
  std::string ini_file;
};

// Throws Report_error saying what changed at the first disagreement. A class
// count that differs is left to the report's own check.
void check_run_folder(const Run_folder& folder);

}  // namespace murex::report
