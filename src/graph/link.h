#pragma once
// One directed, labelled link of a data graph between two nodes, named by
// their numbers in the graph, with the attachment number at each end: the
// inner node of a chunk node at which the link attaches (1 for a plain
// node). A plain record: the graph's units hold links by value, so copying
// a graph copies arrays, with no pointer to remap. The label is borrowed.

#include <cstdint>
#include <ostream>

#include "graph/label.h"

namespace murex {

struct Link {
  std::uint32_t from = 0;
  std::uint32_t to = 0;
  std::int32_t from_attachment = 1;
  std::int32_t to_attachment = 1;
  Link_label* label = nullptr;

  // Swaps the two ends and their attachment numbers.
  void reverse();
  // "from(att)-label->to(att)".
  void print(std::ostream& out) const;
};

// A link of an induced-subgraph unit: its ends are the unit's nodes, in the
// order the run it lies in gives them, so only the attachment numbers and
// the label are kept.
struct Attached_link {
  std::int32_t from_attachment = 1;
  std::int32_t to_attachment = 1;
  Link_label* label = nullptr;
};

}  // namespace murex
