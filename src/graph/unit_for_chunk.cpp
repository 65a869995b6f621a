/*
 * Prints a chunk unit as node 1's number, its link label's name, then node 2's number.
 */
#include "graph/unit_for_chunk.h"

#include "graph/node.h"

namespace murex::MyCl {

void Unit_for_chunk::print(std::ostream& out) const {
  out << node1_->get_number() << '-' << label_->get_name() << "->" << node2_->get_number();
}

}  // namespace murex::MyCl
