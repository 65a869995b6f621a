#pragma once
// The decoded results of one murex run: every good pair with its label
// names, links, graphs and supports per class, score and rank, and the
// classes with their graph counts and (when mapped) source identities.
// Built from the parsed input files; the writers only read it.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "convert/molecule_typing.h"
#include "report/good_pair_file.h"
#include "report/graph_map.h"
#include "report/link_code.h"
#include "report/run_status.h"

namespace murex::report {

struct Class_info {
  std::string file;  // the data file as named to murex
  std::size_t graph_count = 0;
  std::map<std::int64_t, Graph_source> sources;  // by graph number; empty without a mapping
  std::optional<std::string> name;  // the class as its source named it (classes.tsv), when known
};

struct Pattern_link {
  std::size_t from = 0;  // 1-based position in the pattern
  std::size_t to = 0;
  std::int64_t label_number = 0;
  std::string label;
};

struct Class_support {
  std::vector<std::int64_t> graphs;  // graph numbers, ascending
  std::size_t count = 0;             // number of graphs
  double fraction = 0.0;             // count / graphs of the class
};

// A pattern has two sets of graphs per class. The search's (`classes`, with
// `score` and `rank`) are the graphs where murex's chunking bound the
// pattern, as good_pair.out lists them; the exact ones (`exact`, with
// `exact_score` and `exact_rank`) are every graph that contains the pattern
// as a subgraph, a superset of the search's.
struct Pattern {
  std::size_t index = 0;  // 1-based position in good_pair.out
  std::size_t rank = 0;   // 1 = best score; ties keep good_pair.out order
  double score = 0.0;
  std::string score_text;
  std::vector<Class_support> exact;
  double exact_score = 0.0;      // the run's good-pair function on the exact sets
  std::string exact_score_text;  // "" when the function is not known
  std::size_t exact_rank = 0;    // by exact score, as `rank`
  std::vector<std::int64_t> node_numbers;
  std::vector<std::string> nodes;  // node label names by position
  std::vector<Pattern_link> links;
  std::vector<Class_support> classes;
  std::optional<std::string> smarts;
  // Per class, the graphs an --exact-budget left undetermined (neither in
  // `exact` nor known not to hold the pattern); empty without a budget. A
  // pattern with any has no exact score.
  std::vector<std::vector<std::int64_t>> undetermined;
  std::size_t total_undetermined() const;
  // No other reported pattern that holds this one as a proper subgraph has
  // the same exact graphs (closed_patterns.h).
  bool closed = true;
  // Found by the refinement (--refine), not by the run: no search graphs,
  // score or rank (`rank` 0).
  bool refined = false;
  std::size_t total_support() const;
  std::size_t total_exact_support() const;
};

// What the refinement (--refine) did: the best `top` connected patterns with
// at least `min_support` graphs, whether that is proven, and when a budget
// stopped it the highest bound left unexplored.
struct Refinement_summary {
  std::size_t min_support = 0;
  std::size_t top = 0;
  bool proven = false;
  std::optional<double> remaining_bound;  // none when nothing was left
  std::uint64_t expanded = 0;
  double seconds = 0.0;
  double cpu_seconds = 0.0;
  std::vector<std::size_t> best;  // pattern numbers (`index`), best first
};

struct Report {
  bool directed = true;
  bool induced = false;
  bool mapped = false;  // the classes carry source identities
  std::string good_pair_function;  // as murex.ini names it; "" when unknown
  bool budgeted = false;  // the exact support ran under an --exact-budget (the files list undetermined graphs)
  std::vector<Class_info> classes;
  std::vector<Pattern> patterns;  // in good_pair.out order
  std::optional<Refinement_summary> refinement;  // with --refine
  // How the run's molecules were read (the run folder's typing.tsv, written
  // by murex-convert); none for other graphs or a folder without the table.
  std::optional<convert::Molecule_typing> typing;
  bool charged_labels() const { return typing && typing->charges; }
  // Positions in `patterns`, best score first.
  std::vector<std::size_t> ranked() const;
};

struct Report_inputs {
  Run_status status;
  std::string status_file;  // names the files in error messages
  Good_pair_file good_pairs;
  std::string good_pair_file;
  std::vector<Class_info> classes;
  bool mapped = false;
  bool dummy_order = false;  // the run used dummy labels in a directed graph (-d 3)
  std::optional<convert::Molecule_typing> typing;
};

// Decodes and checks everything; throws Report_error naming the file and
// line of the first inconsistency (a label number missing from the tables, a
// code of the wrong length, a graph number beyond its class, a class count
// that disagrees with the class files).
Report build_report(Report_inputs inputs);

// Puts the exact graph sets (`sets[p]` for pattern p) into the report, with
// the score of the good-pair function named `function` (murex.ini's name;
// "" or an unknown name leaves the exact scores out) and the exact ranks.
// `undetermined[p]` (when given: a run under a budget) lists the graphs
// whose containment the budget left open; a search graph among them is not
// checked, and a pattern with any has no exact score.
// Every graph the search reports must lie in its exact set: when one does
// not, the class files are not those of the run (or, in a directed run
// read without --dummy-labels, the codes were misread): throws Report_error
// naming `good_pair_file` and the first such graph. (When a run record
// proves an undirected run's folder, its search graphs were taken into the
// exact sets without a match, and this check holds by construction.)
void add_exact_support(Report& report, const std::vector<std::vector<std::vector<std::int64_t>>>& sets,
                       const std::string& function, const std::string& good_pair_file, bool dummy_labels,
                       const std::vector<std::vector<std::vector<std::int64_t>>>* undetermined = nullptr);

}  // namespace murex::report
