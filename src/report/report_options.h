#pragma once
// The command line of murex-report:
//
//   murex-report RUN_DIR [-f CLASS_FILE,CLASS_FILE,...] [--map GRAPH_MAP] [-o OUT_DIR]
//                [--dot PROGRAM] [--dummy-labels] [-j THREADS] [--no-drawings]
//                [--exact-budget STEPS] [-h]
//                [--refine MIN_SUPPORT [--top K] [--refine-budget SECONDSs|PATTERNS]]

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace murex::report {

struct Report_options {
  bool help = false;
  std::filesystem::path run_dir;
  std::vector<std::string> class_files;          // as given to murex's -f; empty: from the mapping
  std::optional<std::filesystem::path> map_file;  // default RUN_DIR/graph_map.tsv when it exists
  std::optional<std::filesystem::path> out_dir;   // default RUN_DIR/report
  std::string dot_program = "dot";
  bool dummy_labels = false;  // the run was made with -d 3 (directed, dummy labels)
  unsigned threads = 0;       // for the exact support; 0: every core
  bool drawings = true;       // false: no patterns/ folder, no Graphviz or RDKit drawing
  std::uint64_t exact_budget = 0;  // steps per pattern and graph before "undetermined"; 0: no budget

  // The refinement (report/refinement_step.h): the minimum support as given
  // (none: no refinement), how many best patterns, and its budget.
  std::optional<std::string> refine_support;
  std::size_t refine_top = 20;
  double refine_seconds = 600.0;        // 0: no time limit
  std::uint64_t refine_max_expanded = 0;  // 0: no limit
};

// Throws std::invalid_argument with a one-line reason on a bad command line.
Report_options parse_report_options(const std::vector<std::string>& args);

const char* report_usage();

// The value of a -j option (1 to 1024 threads); throws std::invalid_argument.
// murex-match takes the same option.
unsigned parse_thread_count(const std::string& value);

// The value of an --exact-budget option (a positive number of steps); throws
// std::invalid_argument. murex-match takes the same option.
std::uint64_t parse_exact_budget(const std::string& value);

}  // namespace murex::report
