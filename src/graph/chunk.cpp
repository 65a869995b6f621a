/*
 * Prints a chunk: a header line, one line per node number, then each non-empty link slot. It also
 * fills an empty chunk from a pair by turning each node and link that `lay_out_pattern` reports
 * into graph nodes and `Unit_for_chunk` links.
 */
#include "graph/chunk.h"

#include "graph/pair.h"
#include "graph/pattern_layout.h"
#include "graph/unit_for_chunk.h"

namespace murex {

void Chunk::print(std::ostream& out) const {
  out << "  Chunk " << (label_ != nullptr ? label_->get_name() : std::string()) << " Evaluation_= " << evaluation_
      << '\n';
  // Nodes are numbered from 1, and a number with no node prints only k.
  for (std::int32_t k = 1; k <= get_node_count(); ++k) {
    out << k << ' ';
    if (const Node* node = node_at(k)) {
      out << node->get_number() << ' ' << (node->get_label() != nullptr ? node->get_label()->get_name() : std::string());
    }
    out << '\n';
  }
  // Reads slots directly rather than through `next_unit`, so the unit cursor is left unchanged and
  // null slots are skipped.
  for (std::size_t k = 0; k < link_slots(); ++k) {
    if (const MyCl::Unit_for_chunk* link = link_at(k)) {
      link->print(out);
      out << '\n';
    }
  }
}

const MyCl::Unit_for_chunk* Chunk::link_at(std::size_t position) const {
  return static_cast<const MyCl::Unit_for_chunk*>(unit_slot(position));
}

void Chunk::build_from_pair(const Pair& pair) {
  lay_out_pattern(
      pair, [this](std::uint32_t number, Node_label* label) { add_node(number, label); },
      [this](std::uint32_t node1, std::uint32_t node2, Link_label* label) {
        // Both ends are looked up with `node_at`, so the node callback must already have added
        // those node numbers.
        auto unit = std::make_unique<MyCl::Unit_for_chunk>();
        unit->set_node1(node_at(static_cast<std::int32_t>(node1)));
        unit->set_node2(node_at(static_cast<std::int32_t>(node2)));
        unit->set_label(label);
        add_unit(std::move(unit));
      });
}

void Chunk_list::print(std::ostream& out) const {
  for (const auto& chunk : chunks_) {
    chunk->print(out);
    out << '\n';
  }
}

}  // namespace murex
