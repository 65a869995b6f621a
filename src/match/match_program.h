#pragma once
// The whole of murex-match behind its command line: reads the patterns and
// the graphs, matches every pattern against every graph, and writes the 0/1
// containment matrix as CSV. Messages go to `err` (warnings, the progress
// bar, and the one error line that ends a failed run); the matrix goes to
// `out` unless -o names a file, and then `out` gets a summary line.

#include <ostream>
#include <string>
#include <vector>

#include "match/pattern_set.h"
#include "report/data_graphs.h"

namespace murex::match {

// One input file: its name, how many graphs it has, and what names them in
// the matrix (a molecule's title; empty for data files).
struct Graph_file {
  std::string name;
  std::size_t graph_count = 0;
  std::vector<std::string> source_ids;  // empty, or one per graph
};

// Writes the matrix: the header "file,graph_number,source_id,pattern_<k>..."
// and one row per graph (CRLF line ends, as murex-report's CSV files).
// `contained[p][f]` lists the 1-based numbers of the graphs of file f that
// hold pattern p, ascending.
void write_matrix(std::ostream& out, const std::vector<Graph_file>& files, const Pattern_set& patterns,
                  const std::vector<std::vector<std::vector<std::int64_t>>>& contained);

// Returns the exit status: 0 on success, 1 on any error.
int run_match_program(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace murex::match
