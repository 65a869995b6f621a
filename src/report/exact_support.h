#pragma once
// Exact support: the graphs of a run that contain a pattern as a subgraph
// (an injective map of the pattern's nodes to a graph's nodes that keeps
// node labels, and takes every link of the pattern to a link of the graph
// with the same label, in the same direction in directed runs). The search
// counts only the occurrences its greedy chunking binds, so its graph sets
// can miss graphs that hold a pattern; these are the complete sets.
//
// Matching is Boost.Graph's VF2 subgraph monomorphism. Links of a data graph
// that join the same two nodes (the same way, in directed runs) become one
// edge carrying the set of their labels, and a link from a node to itself a
// label of that node, so multigraphs and self links match as they should.
// Graphs whose label counts cannot hold the pattern are passed over before
// VF2 runs.

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "report/data_graphs.h"
#include "report/report_model.h"

namespace murex::report {

// Per class, the graph numbers (1-based, ascending) that contain a pattern.
using Graph_sets = std::vector<std::vector<std::int64_t>>;

class Containment_matcher {
 public:
  // `classes[c]` holds the graphs of class c in file order.
  Containment_matcher(const std::vector<std::vector<Labelled_graph>>& classes, bool directed);
  ~Containment_matcher();
  Containment_matcher(const Containment_matcher&) = delete;
  Containment_matcher& operator=(const Containment_matcher&) = delete;

  // The graphs holding one pattern, every graph tried. Safe to call from
  // several threads at once.
  Graph_sets containing(const std::vector<std::string>& nodes, const std::vector<Pattern_link>& links) const;

  // The same for every pattern, on `threads` threads (0: every core), with
  // the same results: smaller patterns are matched first, and a pattern is
  // tried only on the graphs that hold the largest of its sub-patterns
  // among them. `progress` is called now and then with the number done.
  std::vector<Graph_sets> containing_all(const std::vector<Pattern>& patterns, unsigned threads,
                                         const std::function<void(std::size_t)>& progress) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The exact sets of every pattern, on `threads` threads (0: every core).
// When the work takes longer than a second, a progress bar is drawn on
// `progress` (when given) and cleared at the end.
std::vector<Graph_sets> exact_support(const Containment_matcher& matcher, const std::vector<Pattern>& patterns,
                                      unsigned threads, std::ostream* progress);

}  // namespace murex::report
