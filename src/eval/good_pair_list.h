#pragma once
// The good-pair list: every pattern the search has counted, in any branch,
// with the graph numbers of each class in which it was seen. Entries are
// never removed and their graph sets only grow; at the end of the run the
// list writes good_pair.out with every entry the good-pair evaluation
// function accepts. An entry holds its code compactly (canonical/code.h), so the
// list costs memory in proportion to the nodes and links of its patterns;
// only the print-out spells each code out densely.

#include <cstdint>
#include <memory>
#include <ostream>
#include <set>
#include <span>
#include <vector>

#include "canonical/code.h"
#include "base/process_wide.h"

namespace murex {

class Canonical_label;
class Counted_pattern;

class Good_pair {
 public:
  explicit Good_pair(const Counted_pattern& pair_type);

  const std::vector<std::int32_t>& node_labels() const { return node_labels_; }
  const Code& code() const { return code_; }
  // Per class, the graph numbers in ascending order, each once.
  const std::vector<std::vector<std::int32_t>>& graph_numbers() const { return graph_numbers_; }

  // Adds the graph numbers of an entry of the same key.
  void merge(const Good_pair& other) const;
  void add_graph(std::int32_t class_index, std::int32_t graph_number) const;
  // Adds graphs given in ascending order, each once, merging them in one pass.
  void add_graphs(std::int32_t class_index, std::span<const std::int32_t> graph_numbers) const;
  void print(std::ostream& out) const;

 private:
  std::vector<std::int32_t> node_labels_;
  Code code_;  // compact; printed densely
  // Not part of the key, so it may grow while the entry sits in an ordered
  // set. Sorted vectors: four bytes a graph, and graphs mostly arrive in
  // ascending order.
  mutable std::vector<std::vector<std::int32_t>> graph_numbers_;
};

// The key order: fewer node labels first, then label numbers, then the dense
// code entries (signed), a code that is a prefix of the other first. A canonical label can be looked up without building an entry.
struct Good_pair_less {
  using is_transparent = void;
  bool operator()(const Good_pair& a, const Good_pair& b) const;
  bool operator()(const Good_pair& a, const Canonical_label& b) const;
  bool operator()(const Canonical_label& a, const Good_pair& b) const;
};

class Good_pair_list : public Process_wide<Good_pair_list> {
 public:

  // Adds the pair type's pattern with every graph it holds.
  void record(const Counted_pattern& pair_type);
  // Adds the pair type's pattern with one graph it has just gained; the same
  // as `record` when every earlier graph was recorded when it was gained.
  void record(const Counted_pattern& pair_type, std::int32_t class_index, std::int32_t graph_number);
  // The same for several graphs of one class just gained (ascending, each once).
  void record(const Counted_pattern& pair_type, std::int32_t class_index, std::span<const std::int32_t> graph_numbers);
  // "Good_pairs \n", then every accepted entry with its "evaluation= " line.
  void write(std::ostream& out) const;
  const std::set<Good_pair, Good_pair_less>& good_pairs() const { return good_pairs_; }

 private:
  std::set<Good_pair, Good_pair_less> good_pairs_;
};

}  // namespace murex
