#pragma once
// Units: the bundle of links between one pair of nodes (node 1 and node 2).
// Units, not nodes, are what the pair counting enumerates.
//
// A data graph keeps its units as plain records in arrays (graph_kinds.h):
//
//   Unit_for_ig  (induced subgraph) every link between its two nodes: the
//                links from node 1 to node 2 (`forward`) and back (`backward`),
//                each run ordered by (from_attachment, to_attachment), at most
//                one link per key. The two runs lie side by side in the
//                graph's link array; a link there is its attachment numbers
//                and label, its ends being the unit's nodes in the order of
//                its run.
//   Unit_for_sg  (subgraph) exactly one link. Its node 1 is the node the link
//                leaves and its node 2 the node it enters, which is what
//                normalizing makes of a subgraph unit.
//
// A chunk's pattern (chunk.h) keeps its nodes and units as objects:
// `MyCl::Unit` is their root, its two nodes borrowed from the pattern, and
// `Unit_for_chunk` (unit_for_chunk.h) its one kind, a link label between
// two inner nodes.

#include <cstdint>

#include "graph/link.h"
#include "graph/small_object_pool.h"

namespace murex {

class Node;

namespace MyCl {

class Unit {
 public:
  MUREX_POOLED_ALLOCATION

  Unit() = default;
  virtual ~Unit() = default;
  Unit(const Unit&) = delete;
  Unit& operator=(const Unit&) = delete;

  void set_node1(Node* node) { node1_ = node; }
  Node* get_node1() const { return node1_; }
  void set_node2(Node* node) { node2_ = node; }
  Node* get_node2() const { return node2_; }

 protected:
  Node* node1_ = nullptr;
  Node* node2_ = nullptr;
};

struct Unit_for_ig {
  std::uint32_t node1 = 0;  // 0: the unit was removed
  std::uint32_t node2 = 0;
  std::uint32_t first = 0;  // the unit's first link in the graph's link array
  std::uint32_t forward_count = 0;
  std::uint32_t backward_count = 0;
  bool backward_first = false;  // the backward run comes before the forward run

  bool removed() const { return node1 == 0; }
  std::uint32_t forward() const { return backward_first ? first + backward_count : first; }
  std::uint32_t backward() const { return backward_first ? first : first + forward_count; }
  std::uint32_t link_count() const { return forward_count + backward_count; }
};

struct Unit_for_sg {
  Link link;  // no label: the unit was removed

  bool removed() const { return link.label == nullptr; }
  std::uint32_t node1() const { return link.from; }
  std::uint32_t node2() const { return link.to; }
};

}  // namespace MyCl
}  // namespace murex
