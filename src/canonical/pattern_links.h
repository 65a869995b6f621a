#pragma once
// What the order search of a real canonical label reads from a chunk graph,
// taken once: every node's label number and degree, the links in unit order
// and, per ordered (directed) or unordered (undirected) pair of nodes, the
// label of the last link that joins them (the value the link code records).
//
// Nodes are numbered 1..N as in the graph. Degrees count every unit, so two
// links between the same nodes count twice although the code keeps one.
// One object can read one pattern after another and keeps its storage.

#include <cstdint>
#include <span>
#include <vector>

namespace murex {

class Graph;

// One unit of the pattern: node numbers and link label number.
struct Pattern_unit {
  std::int32_t from;
  std::int32_t to;
  std::uint32_t label;
};

// Another node and the label of the link that the code records towards it.
struct Pattern_neighbour {
  std::int32_t node;
  std::uint32_t label;
};

class Pattern_links {
 public:
  Pattern_links() = default;
  Pattern_links(Graph& graph, bool directed) { read(graph, directed); }

  // Reads the nodes and every unit of the pattern graph.
  void read(Graph& graph, bool directed);
  // Renumbers the nodes: node order[k] becomes node k + 1. The units keep
  // their order, so every pair keeps the label it records.
  void renumber(const std::vector<std::int32_t>& order);

  std::size_t node_count() const { return node_label_.empty() ? 0 : node_label_.size() - 1; }
  bool directed() const { return directed_; }
  std::uint32_t node_label(std::int32_t node) const { return node_label_[index(node)]; }
  std::uint32_t degree(std::int32_t node) const { return degree_[index(node)]; }
  // Label of the link from the node to itself, 0 for none.
  std::uint32_t self_label(std::int32_t node) const { return self_[index(node)]; }
  // Directed: the links arriving from other nodes. Undirected: the links to other nodes.
  std::span<const Pattern_neighbour> into(std::int32_t node) const { return range(into_, into_begin_, node); }
  // Directed: the links leaving to other nodes. Undirected: empty.
  std::span<const Pattern_neighbour> out_of(std::int32_t node) const { return range(out_of_, out_begin_, node); }
  const std::vector<Pattern_unit>& units() const { return units_; }

 private:
  // Degrees, links to themselves and neighbour lists from the units.
  void build();
  static std::size_t index(std::int32_t node) { return static_cast<std::size_t>(node); }
  static std::span<const Pattern_neighbour> range(const std::vector<Pattern_neighbour>& all,
                                                   const std::vector<std::uint32_t>& begin, std::int32_t node) {
    return {all.data() + begin[index(node)], begin[index(node) + 1] - begin[index(node)]};
  }

  bool directed_ = false;
  std::vector<std::uint32_t> node_label_;  // entry 0 unused
  std::vector<std::uint32_t> degree_;
  std::vector<std::uint32_t> self_;
  std::vector<std::uint32_t> into_begin_;  // per node, into into_; one more entry ends the last node's
  std::vector<std::uint32_t> out_begin_;
  std::vector<Pattern_neighbour> into_;
  std::vector<Pattern_neighbour> out_of_;
  std::vector<Pattern_unit> units_;
  // Scratch: unit indexes by node pair, and where each node's lists are filled up to.
  std::vector<std::uint32_t> order_;
  std::vector<std::uint32_t> fill_in_;
  std::vector<std::uint32_t> fill_out_;
};

}  // namespace murex
