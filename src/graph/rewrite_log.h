#pragma once
// What a graph rewrite (`Data_graph::chunk_pair`) reports to, and borrows
// from, the branch it works for: every unit it destroys and creates, the
// placeholder label it gives the nodes it removes, and working buffers reused
// from one rewritten graph to the next. The branch's `Search_context`, which
// stands above this room, implements it.

#include <cstdint>
#include <utility>
#include <vector>

#include "graph/link.h"
#include "graph/pair.h"

namespace murex {

class Node_label;

// Working buffers of the graph rewriting, kept by the branch so that their
// capacity is reused from one rewritten graph to the next. Their contents
// mean nothing between two calls.
struct Rewrite_scratch {
  Unit_pattern probe;
  Unit_pattern report;
  // Units touching each node, by node number (entries past the graph's nodes are stale).
  std::vector<std::vector<std::uint32_t>> incident;
  std::vector<std::uint32_t> touched;
  // By node number: the touched unit first seen with that other end, and
  // whether it has absorbed a duplicate already; reset after each use.
  std::vector<std::pair<std::uint32_t, bool>> first_at;
  std::vector<Attached_link> forward;  // the runs of a unit being merged
  std::vector<Attached_link> backward;
};

class Rewrite_log {
 public:
  // A unit of graph `graph_number` of the class, with the pattern it shows.
  virtual void record_created(std::int32_t class_index, std::int32_t graph_number, const Unit_pattern& unit) = 0;
  virtual void record_destroyed(std::int32_t class_index, std::int32_t graph_number, const Unit_pattern& unit) = 0;
  // The label (number 0, empty name) of the nodes a rewrite removes.
  virtual Node_label* placeholder_label() const = 0;
  virtual Rewrite_scratch& rewrite_scratch() = 0;

 protected:
  Rewrite_log() = default;
  Rewrite_log(const Rewrite_log&) = default;
  Rewrite_log& operator=(const Rewrite_log&) = default;
  ~Rewrite_log() = default;
};

}  // namespace murex
