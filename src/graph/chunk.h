#pragma once
// A chunk: the pattern one pair type stands for, as a small graph whose
// units are `Unit_for_chunk` (one link each). Built from a pair; an end that
// is itself a chunk node is expanded into a copy of that chunk's pattern, so
// a chunk holds every data node and link the chunking steps leading to it
// have bound together.
//
// The label naming a chunk is borrowed (held by the node-label tables) and
// points back to the chunk. Temporary chunks (for canonical labelling) have
// no label. A chunk never changes once built, so the branches of the beam
// share it, like its label.

#include <memory>
#include <ostream>
#include <vector>

#include "graph/graph.h"

namespace murex {

class Pair;
namespace MyCl {
class Unit_for_chunk;
}

class Chunk final : public Graph {
 public:
  Chunk() = default;
  Chunk(Node_label* label, double evaluation) : label_(label), evaluation_(evaluation) {}

  // "  Chunk <name> Evaluation_= <value>\n", then "k number name" for every
  // node and "node1-label->node2" for every link, one per line.
  void print(std::ostream& out) const;

  // Lays out the pattern of `pair` (graph/pattern_layout.h); called once on
  // an empty chunk.
  void build_from_pair(const Pair& pair);

  Node_label* get_label() const { return label_; }
  // The unit slots in list order (null for an empty slot), read without
  // moving the unit cursor.
  std::size_t link_slots() const { return unit_slots(); }
  const MyCl::Unit_for_chunk* link_at(std::size_t position) const;
  double get_evaluation() const { return evaluation_; }

 private:
  Node_label* label_ = nullptr;
  double evaluation_ = 0.0;
};

// The chunks of one search state, in creation order; holds them with the
// other branches that share them.
class Chunk_list {
 public:
  void add(std::shared_ptr<const Chunk> chunk) { chunks_.push_back(std::move(chunk)); }
  std::size_t get_size() const { return chunks_.size(); }
  // A cheap share: this empty list holds the very chunks of `source`.
  void clone_from(const Chunk_list& source) { chunks_ = source.chunks_; }
  // Every chunk's print followed by "\n".
  void print(std::ostream& out) const;

 private:
  std::vector<std::shared_ptr<const Chunk>> chunks_;
};

}  // namespace murex
