#pragma once
// The unit of a chunk's pattern: one link from node 1 to node 2, kept as its
// link label alone (not owned).

#include <ostream>

#include "graph/unit.h"

namespace murex::MyCl {

class Unit_for_chunk final : public Unit {
 public:
  Unit_for_chunk() = default;

  void set_label(Link_label* label) { label_ = label; }
  Link_label* get_label() const { return label_; }
  // "node1-label->node2".
  void print(std::ostream& out) const;

 private:
  Link_label* label_ = nullptr;
};

}  // namespace murex::MyCl
