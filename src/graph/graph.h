#pragma once
// Graphs: numbered nodes and the units that connect them.
//
// `Graph` keeps its nodes and units as objects: entry k of `nodes` holds node
// k (entry 0 and the numbers never added stay null), units in insertion
// order. It is the root of the pattern graphs, `Chunk` (chunk.h), which are
// small, made once and then only read (by the canonical labelling).
//
// `Data_graph` is one graph of the database. It keeps its nodes as an array
// of labels and its units as arrays of plain records (graph_kinds.h), so that
// a copy is a few array copies: the branches of the beam share their data
// graphs and copy one only when they rewrite it (graph_database.h). A data
// graph is therefore told the branch it works for (its rewrite log,
// rewrite_log.h) rather than pointing to one.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

#include "graph/label.h"
#include "graph/node.h"
#include "graph/unit.h"
#include "graph/unit_counter.h"

namespace murex {

class Pair;
class Rewrite_log;
class Unit_pattern;

class Graph {
 public:
  Graph() = default;
  virtual ~Graph() = default;
  Graph(const Graph&) = delete;
  Graph& operator=(const Graph&) = delete;

  // Creates node k (growing `nodes` and `node_count` as needed); gives an
  // existing unlabelled node its label; never replaces a label.
  void add_node(std::uint32_t k, Node_label* label);
  Node* node_at(std::int32_t k) const { return nodes_[static_cast<std::size_t>(k)].get(); }
  // Appends the unit; the graph takes ownership.
  void add_unit(std::unique_ptr<MyCl::Unit> unit);

  void reset_units() { unit_cursor_ = 0; }
  MyCl::Unit* next_unit();
  std::size_t unit_count() const { return units_.size(); }

  std::int32_t get_node_count() const { return node_count_; }

 protected:
  std::size_t unit_slots() const { return units_.size(); }
  MyCl::Unit* unit_slot(std::size_t position) const { return units_[position].get(); }

 private:
  std::vector<std::unique_ptr<Node>> nodes_;
  std::int32_t node_count_ = 0;
  std::vector<std::unique_ptr<MyCl::Unit>> units_;
  std::size_t unit_cursor_ = 0;
};

class Data_graph {
 public:
  explicit Data_graph(std::int32_t graph_number) : graph_number_(graph_number) {}
  virtual ~Data_graph() = default;
  Data_graph& operator=(const Data_graph&) = delete;

  std::int32_t get_graph_number() const { return graph_number_; }
  // Live nodes: the largest number read, less one per node a chunking absorbed.
  std::int32_t get_node_count() const { return node_count_; }
  // The largest node number + 1.
  std::size_t node_slots() const { return labels_.size(); }
  // The label of node k, null for a number never added.
  Node_label* label_of(std::int32_t k) const { return labels_[static_cast<std::size_t>(k)]; }

  // Building, as the reader does it: nodes, links, normalize_units (which
  // ends the building), order_units.
  // Creates node k (growing the node array and `node_count` as needed); gives
  // an existing unlabelled node its label; never replaces a label.
  void add_node(std::uint32_t k, Node_label* label);
  // Adds a link from node i to node j (attachment numbers 1 unless given).
  // Returns false when the link was not added because a unit that holds
  // every link between the two nodes has one with the same direction and
  // attachment numbers already (a parallel link).
  virtual bool add_link(std::int32_t i, std::int32_t j, Link_label* label, std::int32_t from_attachment = 1,
                        std::int32_t to_attachment = 1) = 0;
  virtual void normalize_units() = 0;
  // Undirected kinds orient every unit; directed kinds do nothing.
  virtual void order_units() = 0;
  // Adds every node and link to its label's count.
  virtual void count_labels() const = 0;

  // The units in list order: how many, the pattern of unit k, and its print.
  virtual std::size_t unit_count() const = 0;
  virtual void read_unit(std::size_t k, Unit_pattern& pattern) const = 0;
  virtual void print_unit(std::size_t k, std::ostream& out) const = 0;

  // Counts every unit into the registry, in list order.
  void count_pairs(Unit_counter& registry, std::int32_t class_index) const;
  // Replaces every non-overlapping occurrence of `pair` by one node labelled
  // `label`, reporting every unit it destroys and creates to `log` (its branch's).
  virtual void chunk_pair(Rewrite_log& log, std::int32_t class_index, const Pair& pair, Node_label* label) = 0;
  // A copy of this graph (of the same kind), for a branch about to rewrite it.
  virtual std::shared_ptr<Data_graph> copy() const = 0;
  // "k name" for every node number, then every unit's print, one per line.
  void print(std::ostream& out) const;

 protected:
  Data_graph(const Data_graph&) = default;

  // The inner nodes of node k: its label's chunk size, 1 for a plain node.
  std::int32_t inner_size(std::uint32_t k) const;
  void relabel(std::uint32_t k, Node_label* label) { labels_[k] = label; }
  // Drops the spare capacity the building left.
  void fit_nodes() { labels_.shrink_to_fit(); }
  void decrease_node_count() { --node_count_; }

 private:
  std::int32_t graph_number_;
  std::int32_t node_count_ = 0;
  std::vector<Node_label*> labels_;  // entry 0 unused
};

}  // namespace murex
