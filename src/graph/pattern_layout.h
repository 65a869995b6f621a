#pragma once
// The layout of a pair's pattern as a small graph: the numbers and the order
// of its nodes and links. A chunk is built in this layout
// (`Chunk::build_from_pair`) and the canonical-label cache presents a
// pattern in it (`Pattern_presentation`), so the pattern the cache keys on is
// the chunk the labelling strategy reads.
//
// The walk hands over, in order:
//   - end 1's nodes, numbered from 1: a plain node is one node, a chunk node
//     a copy of its chunk's nodes, in their order;
//   - end 1's links: none for a plain node, a chunk node's links in its
//     chunk's order;
//   - unless the pair is a self pair, end 2's nodes and links the same way,
//     their numbers raised by end 1's node count;
//   - the pair's links in pair-link order: direction 1 from node
//     from_attachment of end 1 to node to_attachment of end 2, direction 0
//     from node from_attachment of end 2 to node to_attachment of end 1.
// Node numbers come consecutively from 1, and every node comes before the
// first link that names it.

#include <cstdint>

#include "graph/chunk.h"
#include "graph/node.h"
#include "graph/pair.h"
#include "graph/unit_for_chunk.h"

namespace murex {

// Walks the layout of `pair`: `node(number, label)` for each node and
// `link(node1, node2, label)` for each link, node1 the node the link leaves.
template <class On_node, class On_link>
void lay_out_pattern(const Pair& pair, On_node&& node, On_link&& link) {
  // One end with its node numbers raised by `offset`; returns its node count.
  const auto end = [&](Node_label* label, std::uint32_t offset) -> std::uint32_t {
    const Chunk* inner = label->get_chunk();
    if (inner == nullptr) {
      node(1 + offset, label);
      return 1;
    }
    for (std::int32_t k = 1; k <= inner->get_node_count(); ++k) {
      node(static_cast<std::uint32_t>(k) + offset, inner->node_at(k)->get_label());
    }
    for (std::size_t p = 0; p < inner->link_slots(); ++p) {
      const MyCl::Unit_for_chunk* unit = inner->link_at(p);
      if (unit == nullptr) continue;
      link(static_cast<std::uint32_t>(unit->get_node1()->get_number()) + offset,
           static_cast<std::uint32_t>(unit->get_node2()->get_number()) + offset, unit->get_label());
    }
    return static_cast<std::uint32_t>(inner->get_node_count());
  };

  const std::uint32_t first = end(pair.get_node1_label(), 0);
  const std::uint32_t offset = pair.is_self() == 0 ? first : 0;
  if (pair.is_self() == 0) end(pair.get_node2_label(), offset);
  for (const auto& pair_link : pair.links()) {
    const std::uint32_t from = pair_link->get_from_attachment();
    const std::uint32_t to = pair_link->get_to_attachment();
    if (pair_link->get_direction() == 1) {
      link(from, to + offset, pair_link->get_label());
    } else {
      link(from + offset, to, pair_link->get_label());
    }
  }
}

}  // namespace murex
