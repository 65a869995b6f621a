#pragma once
// Whether a pattern is a subgraph of a graph: an injective map of the
// pattern's nodes to the graph's nodes that keeps node labels and self-link
// labels, and takes every link of the pattern to a link of the graph with
// the same label, in the same direction in directed graphs.
//
// A Match_plan is made once per pattern. It splits the pattern's nodes in
// two:
// - the core, mapped one node at a time by a backtracking search in a fixed
//   order: the rarest label first, then always the node with the most links
//   to nodes already mapped (ties: the rarer label, then more links). Each
//   node's candidates are the neighbours of an already mapped neighbour's
//   image (the one with the fewest), so the work grows with the graph's
//   nodes of the start label and their neighbourhoods, not with the graph;
// - the deferred nodes: leaves, and every member but one of each set of
//   interchangeable nodes (twins: nodes that swap by an automorphism of the
//   pattern), as long as no two are linked and the core stays connected.
//   Once the core is mapped, a deferred node's candidates depend only on its
//   neighbours' images, so all of them are placed at once by a bipartite
//   matching (augmenting paths) instead of trying their permutations: a star
//   of 50 identical leaves meets a hub of 1,000 in a few thousand steps,
//   found or not.
// Twins that stay in the core are mapped to ascending graph nodes only, as
// any map can be reordered so.
//
// A budget bounds the steps (candidates looked at) one graph may take; when
// it runs out, the answer is `undetermined`, never a guess.

#include <cstdint>
#include <vector>

#include "report/flat_graph.h"

namespace murex::report {

enum class Containment { absent, present, undetermined };

class Match_plan {
 public:
  Match_plan() = default;
  // `frequency(label)`: how common the label is in the graphs to match (the
  // order starts with rare labels); it changes the speed, never the answer.
  template <class Frequency>
  Match_plan(const Flat_graph& pattern, Frequency frequency) {
    std::vector<std::size_t> f(pattern.size());
    for (std::size_t v = 0; v < f.size(); ++v) f[v] = frequency(pattern.label[v]);
    build(pattern, f);
  }

  // Whether the pattern could be in `graph` by its index alone.
  bool may_hold(const Flat_graph& graph) const;

  // `budget` 0: no budget.
  Containment find(const Flat_graph& graph, std::uint64_t budget) const;

  std::size_t size() const { return pattern_.size(); }
  const Flat_graph& pattern() const { return pattern_; }

  struct Link_check {
    std::uint32_t step = 0;   // the step mapping the other node
    bool leaving = false;     // the link leaves the node being mapped (directed graphs)
    std::uint32_t labels_at = 0;  // into the pattern's link_labels
    std::uint32_t label_count = 0;
  };
  struct Step {
    std::uint32_t node = 0;  // the pattern node
    std::vector<Link_check> links;  // to nodes mapped before
    int after = -1;  // the step of a twin whose image this one's must exceed
  };
  struct Deferred_group {
    std::uint32_t node = 0;  // one of the group's nodes (all alike)
    std::uint32_t count = 0;
    std::vector<Link_check> links;  // to core steps
  };

 private:
  void build(const Flat_graph& pattern, const std::vector<std::size_t>& frequency);

  Flat_graph pattern_;
  std::vector<Step> steps_;
  std::vector<Deferred_group> deferred_;
};

}  // namespace murex::report
