#pragma once
// murex-report's refinement step (--refine): the run's patterns with their
// exact sets are the seeds of the refinement engine (src/refine), and the
// best patterns it finds that the run did not report join the report as
// refined patterns, after the run's own.

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "report/data_graphs.h"
#include "report/exact_support.h"
#include "report/report_model.h"
#include "report/run_status.h"

namespace murex::report {

struct Refine_request {
  std::string min_support;         // as given: a fraction of all graphs ("0.1") or a count ("40")
  std::size_t top = 20;
  double seconds = 600.0;          // time budget; 0: none
  std::uint64_t max_expanded = 0;  // patterns expanded at most; 0: no limit
};

// The minimum support in graphs: a number below 1 is a fraction of
// `graphs` (rounded up), a whole number from 1 a count. Throws
// std::invalid_argument on anything else.
std::uint32_t refine_min_support(const std::string& text, std::size_t graphs);

// Runs the refinement with the good-pair function `function` (murex.ini's
// name) on the class graphs, seeded with every pattern of `report` and its
// exact sets `sets` (in the order of report.patterns). Appends the refined
// patterns to report.patterns (marked refined, no search graphs) and their
// exact sets to `sets`, and fills report.refinement. `node_labels` and
// `link_labels` are the run's label tables (for the label numbers of the
// refined patterns). Throws Report_error when there is no good-pair function.
void add_refinement(Report& report, std::vector<Graph_sets>& sets,
                    const std::vector<std::vector<Labelled_graph>>& graphs, const std::string& function,
                    const std::map<std::int64_t, Label_entry>& node_labels,
                    const std::map<std::int64_t, Label_entry>& link_labels, const Refine_request& request,
                    const std::string& ini_file);

}  // namespace murex::report
