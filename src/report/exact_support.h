#pragma once
// Exact support: the graphs of a run that contain a pattern as a subgraph
// (an injective map of the pattern's nodes to a graph's nodes that keeps
// node labels, and takes every link of the pattern to a link of the graph
// with the same label, in the same direction in directed runs). The search
// counts only the occurrences its greedy chunking binds, so its graph sets
// can miss graphs that hold a pattern; these are the complete sets.
//
// Each pattern gets a Match_plan (subgraph_matcher.h) once; a graph is tried
// only when its index (flat_graph.h) allows the pattern, and, among all the
// patterns of a run, only when it holds the largest few sub-patterns of the
// pattern that are in the run too (smaller patterns are matched first).

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <unordered_map>
#include <vector>

#include "report/data_graphs.h"
#include "report/flat_graph.h"
#include "report/report_model.h"
#include "report/subgraph_matcher.h"

namespace murex::report {

// Per class, the graph numbers (1-based, ascending) that contain a pattern.
using Graph_sets = std::vector<std::vector<std::int64_t>>;

// One pattern's answer over the graphs of every class.
struct Exact_sets {
  Graph_sets holding;       // the graphs that contain the pattern
  Graph_sets undetermined;  // the graphs where the step budget ran out first (none without a budget)
  bool operator==(const Exact_sets&) const = default;
};

// `graph` with the label numbers of `ids`; labels `ids` does not know become 0.
Flat_graph flat_graph_of(const Labelled_graph& graph, const Label_ids& ids, bool directed);

// The patterns of a run made ready to match, once, for any number of blocks
// of graphs.
class Pattern_matcher {
 public:
  // Label names become numbers by `ids` (a pattern with a label `ids` does
  // not know is held by no graph); `frequency` (nodes per label number in
  // the graphs to match, or in a sample of them) orders each pattern's
  // search. `threads` (0: every core) finds the sub-patterns.
  Pattern_matcher(const std::vector<Pattern>& patterns, bool directed, const Label_ids& ids,
                  const std::unordered_map<int, std::size_t>& frequency, unsigned threads);
  ~Pattern_matcher();
  Pattern_matcher(const Pattern_matcher&) = delete;
  Pattern_matcher& operator=(const Pattern_matcher&) = delete;

  std::size_t size() const;

  // Every pattern's sets among `classes` (graphs made by flat_graph_of with
  // the same `ids`), on `threads` threads (0: every core). `budget` bounds
  // the steps of one pattern in one graph (0: no bound). `progress` is
  // called now and then with the number of patterns done. `known` (when
  // given: one entry per pattern, per class ascending graph numbers) names
  // graphs already known to hold each pattern: they go into `holding`
  // without a match (never undetermined), only the other graphs are matched,
  // and the sub-pattern bounds work on the whole holding sets.
  std::vector<Exact_sets> match(const std::vector<std::vector<Flat_graph>>& classes, unsigned threads,
                                std::uint64_t budget, const std::function<void(std::size_t)>& progress,
                                const std::vector<Graph_sets>* known = nullptr) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The graphs of a run ready for matching any pattern.
class Containment_matcher {
 public:
  // `classes[c]` holds the graphs of class c in file order.
  Containment_matcher(const std::vector<std::vector<Labelled_graph>>& classes, bool directed);

  // The graphs holding one pattern, every graph tried (no budget). Safe to
  // call from several threads at once.
  Graph_sets containing(const std::vector<std::string>& nodes, const std::vector<Pattern_link>& links) const;

  // The same for every pattern, on `threads` threads (0: every core), with
  // the same results (and, with a `budget`, the graphs it left undetermined).
  // `known`: graphs known to hold each pattern, taken without a match
  // (Pattern_matcher::match).
  std::vector<Exact_sets> containing_all(const std::vector<Pattern>& patterns, unsigned threads,
                                         const std::function<void(std::size_t)>& progress,
                                         std::uint64_t budget = 0,
                                         const std::vector<Graph_sets>* known = nullptr) const;

 private:
  bool directed_;
  Label_ids ids_;
  std::unordered_map<int, std::size_t> frequency_;
  std::vector<std::vector<Flat_graph>> graphs_;
};

// Reports work in progress on a stream: on a terminal (standard error that
// is a terminal), a bar redrawn in place once the work takes longer than a
// second, cleared at the end; elsewhere (a log file, a pipe) a line every
// `line_seconds` (five by default): "<what>: <done>/<total> <unit>, <seconds>
// s, <rate> <unit>/s" (without "/<total>" when the total is not known).
class Progress_report {
 public:
  Progress_report(std::ostream* out, std::string what, std::string unit, std::size_t total,
                  double line_seconds = 5.0);
  ~Progress_report();
  Progress_report(const Progress_report&) = delete;
  Progress_report& operator=(const Progress_report&) = delete;

  void update(std::size_t done);
  // Clears the bar when one was drawn.
  void finish();

 private:
  std::ostream* out_;
  std::string what_;
  std::string unit_;
  std::size_t total_;
  bool terminal_;
  bool drawn_ = false;
  double line_seconds_;
  double start_;
  double last_line_;
};

// The exact sets of every pattern, on `threads` threads (0: every core), with
// progress shown on `progress` (when given); `known` as for
// Pattern_matcher::match.
std::vector<Exact_sets> exact_support(const Containment_matcher& matcher, const std::vector<Pattern>& patterns,
                                      unsigned threads, std::ostream* progress, std::uint64_t budget = 0,
                                      const std::vector<Graph_sets>* known = nullptr);

}  // namespace murex::report
