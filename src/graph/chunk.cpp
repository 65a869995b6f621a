#include "graph/chunk.h"

#include "graph/pair.h"
#include "graph/pattern_layout.h"
#include "graph/unit_for_chunk.h"
#include "base/fatal.h"

namespace murex {

std::unique_ptr<Node> Chunk::create_node(std::int32_t number, Node_label* label) {
  return std::make_unique<Node_for_chunk>(number, label, context_);
}

std::unique_ptr<MyCl::Unit> Chunk::create_unit() { return std::make_unique<MyCl::Unit_for_chunk>(context_); }

void Chunk::count_pairs(std::int32_t) { MUREX_INTERNAL_ERROR(); }

void Chunk::chunk_pair(std::int32_t, Pair&, Node_label*) { MUREX_INTERNAL_ERROR(); }

void Chunk::order_units() { MUREX_INTERNAL_ERROR(); }

void Chunk::print(std::ostream& out) const {
  out << "  Chunk " << (label_ != nullptr ? label_->get_name() : std::string()) << " Evaluation_= " << evaluation_
      << '\n';
  Graph::print(out);
}

const MyCl::Unit_for_chunk* Chunk::link_at(std::size_t position) const {
  return static_cast<const MyCl::Unit_for_chunk*>(unit_slot(position));
}

void Chunk::build_from_pair(const Pair& pair) {
  lay_out_pattern(
      pair, [this](std::uint32_t number, Node_label* label) { add_node(number, label); },
      [this](std::uint32_t node1, std::uint32_t node2, Link_label* label) {
        auto unit = std::make_unique<MyCl::Unit_for_chunk>(context_);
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
