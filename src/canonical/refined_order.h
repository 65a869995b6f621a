#pragma once
// A canonical order of a pattern's nodes found by individualisation and
// refinement, the order the real labels fall back on when the order search
// would cost too much (order_search.h).
//
// The nodes start in the groups of the order search, in group order, as the
// cells of an ordered partition, which is refined until equitable. While a
// cell holds several nodes, each of its nodes in turn is given a cell of its
// own and the partition is refined again: a tree whose leaves are discrete
// partitions, that is, orders of the nodes. The order kept is a leaf whose
// code (shell order, as in the label) is the largest.
//
// Every step reads cell positions, labels and counts only, never node
// numbers, so the tree of a renumbered pattern is the renumbered tree and the
// largest code is the same for every numbering: two patterns get the same
// code exactly when they are isomorphic (the code and the node labels of the
// groups describe the whole pattern). Two children of one tree node that an
// automorphism fixing the parent carries into each other have carried
// subtrees with the same codes, so only one of them is explored; nodes that
// are twins (twin_classes.h) of a node already tried are carried that way
// without a search, and an automorphism found joins every pair of nodes of
// the cell it carries into each other.
//
// The work is one refinement per tree node. On patterns whose refined cells
// are orbits once a node is fixed (trees, chains, rings, molecules) the tree
// has about one explored branch per level; its size is not bounded for every
// pattern (no known method is), but it never keeps more than one partition
// per level and per kept child.

#include <cstdint>
#include <vector>

#include "canonical/code.h"
#include "canonical/pattern_links.h"
#include "canonical/pattern_symmetry.h"

namespace murex {

class Refined_order {
 public:
  // The canonical order of the pattern: entry k is the node at position k
  // (from 0). `start` holds the nodes group after group and `group_ends`
  // one past each group's last position; `symmetry` has read `links` and
  // `twin` names each node's twin class (any member, the same for all).
  // Valid until the next call.
  const std::vector<std::int32_t>& find(const Pattern_links& links, Pattern_symmetry& symmetry,
                                        const std::vector<std::int32_t>& start,
                                        const std::vector<std::uint32_t>& group_ends,
                                        const std::vector<std::int32_t>& twin);

  // The leaves reached, for the benchmarks and tests.
  std::size_t leaves() const { return leaves_; }

 private:
  void explore(const Cell_partition& p);
  void leaf(const Cell_partition& p);

  const Pattern_links* links_ = nullptr;
  Pattern_symmetry* symmetry_ = nullptr;
  const std::vector<std::int32_t>* twin_ = nullptr;
  std::vector<std::int32_t> best_order_;
  std::vector<Code_entry> best_code_;
  std::vector<Code_entry> code_;
  std::vector<std::uint32_t> position_;
  std::vector<std::int32_t> map_;
  std::vector<std::int32_t> twin_nodes_;
  bool have_best_ = false;
  std::size_t leaves_ = 0;
};

// The code of `order` (entry k: the node at position k, from 0) in shell
// order: its non-zero entries in ascending index, one per linked pair of
// positions and per node linked to itself.
void shell_code(const Pattern_links& links, const std::vector<std::int32_t>& order,
                std::vector<std::uint32_t>& position, std::vector<Code_entry>& code);

// Compares two codes of one length given by their non-zero entries in
// ascending index as their dense tables compare: positive when `a` is larger.
int compare_codes(const std::vector<Code_entry>& a, const std::vector<Code_entry>& b);

}  // namespace murex
