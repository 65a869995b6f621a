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
//   matching instead of trying their permutations. Alike deferred nodes
//   form a group, and the matching is one of groups (with their node counts
//   as capacities) to candidates: each group takes free candidates from a
//   cursor, and only when it has none left does an augmenting path pass
//   through the other groups (each at most once). A star of 1,000 identical
//   leaves meets a hub of 1,000 in one pass over the hub's neighbours,
//   found or not.
// Twins that stay in the core are mapped to ascending graph nodes only, as
// any map can be reordered so. So are the roots of interchangeable branches:
// trees of two or more nodes hanging off one node by a link from their root
// alone, alike as labelled rooted trees (a star of 12 branches a-c meets a
// hub of 300 a's, 11 of them with a c, in increasing sequences of the 11,
// not their orderings). A map found is a map all the same, only not any map.
//
// A budget bounds the steps (candidates looked at) one graph may take; when
// it runs out, the answer is `undetermined`, never a guess.
//
// An Extension_plan finds a pattern from a map of a smaller pattern that it
// holds (a witness): the smaller pattern's nodes keep their images, and only
// the others are searched. It may miss a map that the full search would find
// (another map of the smaller pattern might extend where this one does not),
// so it can only say `present`; the caller falls back on Match_plan::find.

#include <cstdint>
#include <utility>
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

  // `budget` 0: no budget. When the answer is `present` and `map` is given,
  // map[v] is the graph node of pattern node v (size() entries).
  Containment find(const Flat_graph& graph, std::uint64_t budget, std::uint32_t* map = nullptr) const;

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
    int after = -1;  // the step of a twin (or alike branch's root) whose image this one's must exceed
  };
  struct Deferred_group {
    std::uint32_t node = 0;  // one of the group's nodes (all alike)
    std::uint32_t count = 0;
    std::vector<Link_check> links;  // to core steps
    std::vector<std::uint32_t> members;  // every node of the group (count of them)
  };

  const std::vector<Step>& steps() const { return steps_; }
  const std::vector<Deferred_group>& deferred() const { return deferred_; }

 private:
  void build(const Flat_graph& pattern, const std::vector<std::size_t>& frequency);

  Flat_graph pattern_;
  std::vector<Step> steps_;
  std::vector<Deferred_group> deferred_;
};

class Extension_plan {
 public:
  Extension_plan() = default;
  // Extends maps of `smaller` to maps of `plan`'s pattern, trying each of
  // `embeddings` in turn: embedding[b] is the node of the pattern that node b
  // of the smaller pattern stands for (an injective map that keeps labels
  // and links, found by embeddings()).
  Extension_plan(const Match_plan& plan, const Match_plan& smaller,
                 const std::vector<std::vector<std::uint32_t>>& embeddings);

  // Up to `limit` maps of `smaller`'s pattern into `larger` (every map, not
  // one per symmetry: a pattern extends from one and not from another),
  // trying at most `cap` candidates in all; with `limit` 1, the map
  // Match_plan::find reports.
  static std::vector<std::vector<std::uint32_t>> embeddings(const Match_plan& smaller, const Flat_graph& larger,
                                                            std::size_t limit, std::uint64_t cap);

  bool empty() const { return ways_.empty(); }

  // Whether the smaller pattern's map `witness` (its graph node by its node)
  // extends to a map of the pattern in `graph`, trying at most `cap`
  // candidates in all the ways; when it does, the map is written to `map`
  // (when given) as by Match_plan::find.
  bool extend(const Match_plan& plan, const Flat_graph& graph, const std::uint32_t* witness, std::uint64_t cap,
              std::uint32_t* map) const;

 private:
  // Per embedding: the smaller pattern's nodes first (their images given,
  // the links among them that the smaller pattern does not vouch for
  // checked), then every other node of the pattern, searched.
  struct Way {
    std::vector<std::uint32_t> given;  // the embedding
    std::vector<std::pair<std::uint32_t, Match_plan::Link_check>> checks;  // (given position, link to an earlier one)
    std::vector<Match_plan::Step> steps;  // the other nodes; their links name positions (given ones first)
  };
  std::vector<Way> ways_;
  std::uint32_t given_ = 0;
};

}  // namespace murex::report
