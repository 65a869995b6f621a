/*
 * Reversing a link swaps both ends together with their attachments, so each attachment stays with
 * its node.
 */
#include "graph/link.h"

#include <utility>

namespace murex {

void Link::reverse() {
  std::swap(from, to);
  std::swap(from_attachment, to_attachment);
}

void Link::print(std::ostream& out) const {
  out << from << '(' << from_attachment << ")-" << label->get_name() << "->" << to << '(' << to_attachment << ')';
}

}  // namespace murex
