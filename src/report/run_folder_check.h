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
// the end of an entry cannot be told from a whole one by these checks; a cut
// inside an entry is a malformed file (good_pair_file.h). The run record
// (text/run_record.h), when the run folder has one, tells both: every class
// file, murex.ini and good_pair.out must be byte for byte what the run read
// and wrote, and good_pair.out must hold the run's number of patterns.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "report/data_graphs.h"
#include "report/good_pair_file.h"
#include "report/run_status.h"
#include "text/run_record.h"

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

// The run folder as it is now, for the check against its run record. Names
// are those the record or the report was given (relative to the run folder,
// or absolute).
struct Recorded_run_folder {
  std::string record_file;  // for messages
  std::vector<std::string> class_files;  // as named to the report, in class order
  std::function<std::string(const std::string& name)> path_of;  // for messages
  std::function<std::optional<File_print>(const std::string& name)> print_of;  // none: missing
  std::function<std::optional<std::string>(const std::string& name)> text_of;  // none: missing
  std::function<bool(const std::string& recorded, const std::string& given)> same_file;
};

// What the check against a run record found, when it found nothing wrong.
struct Run_record_check {
  // The folder is the run's: the class files are the recorded ones in the
  // recorded order with the recorded sizes and SHA-256, and initial_status.out,
  // murex.ini and good_pair.out are those the run read and wrote.
  bool proven = false;
  // The record is of an earlier run: nothing was checked (proven is false).
  std::optional<std::string> warning;
};

// Throws Report_error naming the first file that is not what the run read or
// wrote and what changed. A record whose initial_status.out is not the one
// in the folder is of an earlier run (murex has run here again since): then
// nothing is checked and the warning to give is returned.
Run_record_check check_run_record(const Run_record& record, const Recorded_run_folder& folder);

// Checks the run folder `run` against its run record, when it has one (a
// warning on `err` when the record is of an earlier run); true when the
// record proves the folder the run's. `parsed` holds the prints (size and
// SHA-256) of the very bytes the report parsed, by the path it read them
// from (run / name, or the absolute name): a file changed after that reading
// is then still caught, as the record is compared with what was parsed, not
// with a second reading. A file without one there is read here.
bool check_against_run_record(const std::filesystem::path& run, const std::vector<std::string>& class_files,
                              const std::map<std::filesystem::path, File_print>& parsed, std::ostream& err);

// Reads `text` as a run record named `file`; a malformed one is a
// Report_error.
Run_record parse_run_record_for_report(const std::string& text, const std::string& file);

}  // namespace murex::report
