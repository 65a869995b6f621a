/*
 * Turns a refinement pattern into a word vector that serves as its canonical key. The pattern is
 * rebuilt as a chunk, one node per position and one unit per link, and labelled by the directed or
 * undirected strategy chosen once when the Canonical_keys is made. Node and link labels come from
 * tables private to the instance and created on first use, so the label numbers in a key come from
 * that instance's tables.
 */
#include "refine/canonical_key.h"

#include <string>

#include "graph/chunk.h"
#include "graph/label.h"
#include "graph/unit_for_chunk.h"
#include "canonical/canonical_label.h"
#include "canonical/canonical_label_strategy.h"
#include "canonical/word_hash.h"

namespace murex::refine {

std::size_t Pattern_key_hash::operator()(const Pattern_key& key) const {
  return hash_words(key);
}

struct Canonical_keys::Impl {
  Node_label_table node_table;  // entry k + 1 stands for node label k
  Link_label_table link_table;
  std::unique_ptr<Canonical_label_strategy> strategy;

  Node_label* node_label(std::uint32_t id) {
    // Creates labels one at a time until the table's size passes id, so an id seen before creates
    // nothing and a new one also fills any gap below it.
    while (node_table.get_size() <= static_cast<std::int32_t>(id)) {
      node_table.create("n" + std::to_string(node_table.get_size()));
    }
    return node_table.label_at(static_cast<std::int32_t>(id) + 1);
  }
  Link_label* link_label(std::uint32_t id) {
    while (link_table.get_size() <= static_cast<std::int32_t>(id)) {
      link_table.create("l" + std::to_string(link_table.get_size()));
    }
    return link_table.label_at(static_cast<std::int32_t>(id) + 1);
  }
};

Canonical_keys::Canonical_keys(bool directed) : impl_(std::make_unique<Impl>()) {
  if (directed) {
    impl_->strategy = std::make_unique<Canonical_label_strategy_for_directed>();
  } else {
    impl_->strategy = std::make_unique<Canonical_label_strategy_for_undirected>();
  }
}

Canonical_keys::~Canonical_keys() = default;

Pattern_key Canonical_keys::key(const Refine_pattern& pattern) {
  Chunk chunk;
  for (std::size_t k = 0; k < pattern.nodes.size(); ++k) {
    // Chunk nodes are numbered from 1, so position k becomes node k + 1, and link ends are shifted
    // the same way below.
    chunk.add_node(static_cast<std::uint32_t>(k + 1), impl_->node_label(pattern.nodes[k]));
  }
  for (const Pattern_link& link : pattern.links) {
    auto unit = std::make_unique<MyCl::Unit_for_chunk>();
    unit->set_node1(chunk.node_at(static_cast<std::int32_t>(link.from + 1)));
    unit->set_node2(chunk.node_at(static_cast<std::int32_t>(link.to + 1)));
    unit->set_label(impl_->link_label(link.label));
    chunk.add_unit(std::move(unit));
  }
  const Canonical_label label = impl_->strategy->make_canonical_label(chunk);
  Pattern_key key;
  // One word for the node count, one per node label and two per code entry: a 3-node pattern whose
  // code has 2 entries gives 1 + 3 + 4 = 8 words.
  key.reserve(1 + label.node_count() + 2 * label.code().entries().size());
  // The leading count marks where the node labels end and the code entries begin.
  key.push_back(static_cast<std::uint32_t>(label.node_count()));
  for (const Node_label* node : label.node_labels()) key.push_back(static_cast<std::uint32_t>(node->get_number()));
  for (const Code_entry& entry : label.code().entries()) {
    key.push_back(entry.index);
    key.push_back(entry.value);
  }
  return key;
}

}  // namespace murex::refine
