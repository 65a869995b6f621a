/*
 * Builds graphs node by node. `Graph` owns node objects and units read back through a cursor,
 * while `Data_graph` stores only a label per node number. `count_pairs` feeds each data-graph
 * unit's pattern to a counter.
 */
#include "graph/graph.h"

#include "graph/chunk.h"
#include "graph/pair.h"

namespace murex {

void Graph::add_node(std::uint32_t k, Node_label* label) {
  // `node_count_` changes only when the array grows, so it holds the largest number added.
  // Example: adding 3 then 1 leaves size 4 and count 3.
  if (k >= nodes_.size()) {
    node_count_ = static_cast<std::int32_t>(k);
    nodes_.resize(static_cast<std::size_t>(k) + 1);
  }
  auto& slot = nodes_[k];
  if (!slot) {
    slot = std::make_unique<Node>(static_cast<std::int32_t>(k), label);
  } else if (label != nullptr && slot->get_label() == nullptr) {
    slot->set_label(label);
  }
}

void Graph::add_unit(std::unique_ptr<MyCl::Unit> unit) { units_.push_back(std::move(unit)); }

// Returns null once the end is reached, until `reset_units` rewinds the cursor.
MyCl::Unit* Graph::next_unit() {
  while (unit_cursor_ < units_.size()) {
    MyCl::Unit* unit = units_[unit_cursor_++].get();
    if (unit != nullptr) return unit;
  }
  return nullptr;
}

void Data_graph::add_node(std::uint32_t k, Node_label* label) {
  if (k >= labels_.size()) {
    node_count_ = static_cast<std::int32_t>(k);
    labels_.resize(static_cast<std::size_t>(k) + 1, nullptr);
  }
  // The first non-null label given to a number stays.
  if (labels_[k] == nullptr) labels_[k] = label;
}

std::int32_t Data_graph::inner_size(std::uint32_t k) const {
  // Node k must have a label, since it is dereferenced here.
  const Chunk* chunk = labels_[k]->get_chunk();
  return chunk != nullptr ? chunk->get_node_count() : 1;
}

void Data_graph::count_pairs(Unit_counter& registry, std::int32_t class_index) const {
  // One pattern object is refilled by `read_unit` for every unit and passed to the registry each
  // time.
  Unit_pattern pattern;
  for (std::size_t k = 0; k < unit_count(); ++k) {
    read_unit(k, pattern);
    registry.count_unit(pattern, graph_number_, class_index);
  }
}

void Data_graph::print(std::ostream& out) const {
  for (std::size_t k = 1; k < labels_.size(); ++k) {
    out << k << ' ';
    if (labels_[k] != nullptr) out << k << ' ' << labels_[k]->get_name();
    out << '\n';
  }
  for (std::size_t k = 0; k < unit_count(); ++k) {
    print_unit(k, out);
    out << '\n';
  }
}

}  // namespace murex
