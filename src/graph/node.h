#pragma once
// A numbered node of a chunk's pattern (graph.h) with its node label (not
// owned, not counted: a pattern's nodes are no data). Data graphs keep
// their nodes as label arrays instead.

#include <cstdint>

#include "graph/label.h"
#include "graph/small_object_pool.h"

namespace murex {

class Node {
 public:
  MUREX_POOLED_ALLOCATION

  Node(std::int32_t number, Node_label* label) : number_(number), label_(label) {}
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  std::int32_t get_number() const { return number_; }
  void set_label(Node_label* label) { label_ = label; }
  Node_label* get_label() const { return label_; }

 private:
  std::int32_t number_;
  Node_label* label_;
};

}  // namespace murex
