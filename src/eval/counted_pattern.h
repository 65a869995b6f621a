#pragma once
// What the evaluation functions and the good-pair list read of a pair type:
// its pattern (the canonical label), and for every class the graphs that
// contain it and how often. The pair type (pair/pair_binder.h), which stands
// above this room, is one.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "canonical/canonical_label.h"

namespace murex {

class Link_label;
class Node_label;

// The node labels of a code and its non-zero entries resolved to link
// labels, in ascending index (a 0 entry names no link and is left out).
struct Resolved_code {
  std::vector<Node_label*> node_labels;
  std::vector<std::uint32_t> indexes;  // the dense index of each resolved entry
  std::vector<Link_label*> link_labels;
};

class Counted_pattern : public Canonical_label {
 public:
  virtual std::size_t class_count() const = 0;
  // n_i: the graphs of class i that contain the pattern.
  virtual std::uint32_t graphs_containing(std::size_t class_index) const = 0;
  // o_i: its occurrences over those graphs (an unsigned 32-bit sum).
  virtual std::uint32_t occurrences_in(std::size_t class_index) const = 0;
  // Appends the numbers of the graphs of class i that contain it, ascending.
  virtual void append_graphs(std::size_t class_index, std::vector<std::int32_t>& graphs) const = 0;
  // The code's entries resolved to the link labels of the branch.
  virtual Resolved_code link_labels_of_code() const = 0;

 protected:
  Counted_pattern() = default;
  Counted_pattern(const Counted_pattern&) = default;
  Counted_pattern& operator=(const Counted_pattern&) = default;
  ~Counted_pattern() = default;
};

}  // namespace murex
