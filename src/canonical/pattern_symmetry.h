#pragma once
// The symmetry of a pattern, as the order search of a real canonical label
// needs it: ordered partitions of the nodes refined until equitable, and the
// search for a map of the pattern onto itself that carries one such
// partition onto another.
//
// A map of the pattern onto itself (an automorphism) keeps every node's
// label, degree (every unit counts) and link to itself, and every link the
// code records (the last unit of each node pair) with its label and
// direction. Orders that such a map carries into each other lead the order
// search to equal shells at every later step, which is what lets the search
// keep one of them.
//
// Refinement only ever looks at cell positions, link labels and counts,
// never at node numbers, so it commutes with every automorphism: refining
// the image of a partition gives the image of the refined partition, cell by
// cell. A map is checked link by link before it is reported, so a reported
// map is always an automorphism; the search gives up after a bounded amount
// of work, which can only cost the caller a pruning, never a wrong label.

#include <cstdint>
#include <vector>

#include "canonical/pattern_links.h"

namespace murex {

// An ordered partition of the nodes 1..N into cells. A cell is a range of
// positions 0..N-1 and is named by its first position.
class Cell_partition {
 public:
  std::size_t size() const { return nodes_.size(); }
  std::size_t cell_count() const { return cells_; }
  bool discrete() const { return cells_ == nodes_.size(); }
  std::int32_t node_at(std::uint32_t position) const { return nodes_[position]; }
  // First position of the cell that holds `node`.
  std::uint32_t cell_of(std::int32_t node) const { return cell_[static_cast<std::size_t>(node)]; }
  // One past the last position of the cell that starts at `start`.
  std::uint32_t cell_end(std::uint32_t start) const { return end_[start]; }
  // A digest of every split since the partition was made: two partitions
  // refined from one common partition the same way have the same trace.
  std::uint64_t trace() const { return trace_; }

 private:
  friend class Pattern_symmetry;

  std::vector<std::int32_t> nodes_;      // in partition order
  std::vector<std::uint32_t> at_;        // per node (index = node number): its position
  std::vector<std::uint32_t> cell_;      // per node: the first position of its cell
  std::vector<std::uint32_t> end_;       // per cell start: one past its last position
  std::size_t cells_ = 0;
  std::uint64_t trace_ = 0;
};

// Refinement and automorphism search over one pattern. Holds scratch space
// reused by every call; not for use from two threads.
class Pattern_symmetry {
 public:
  Pattern_symmetry() = default;
  explicit Pattern_symmetry(const Pattern_links& links) { read(links); }

  // Takes the pattern, keeping the storage of the last one.
  void read(const Pattern_links& links);

  // The coarsest equitable partition that separates nodes of different
  // label, degree or link to themselves.
  const Cell_partition& base() const { return base_; }
  // The partition whose cells are the runs of `order` ending at each of
  // `cell_ends` (one past each cell's last position, ascending, the last
  // one N), refined until equitable.
  Cell_partition partition_of(const std::vector<std::int32_t>& order, const std::vector<std::uint32_t>& cell_ends);

  // Gives `node` a cell of its own, at the front of the cell it was in, and
  // refines until equitable again.
  void individualize(Cell_partition& partition, std::int32_t node);
  // Separates the given nodes (each cell they meet splits into its other
  // nodes, then theirs) and refines until equitable again.
  void separate(Cell_partition& partition, const std::int32_t* nodes, std::size_t count);

  // Looks for an automorphism that carries every cell of `from` onto the
  // cell of `to` at the same positions (both equitable and refined from one
  // common partition). On success `map` holds it (index = node number,
  // entry 0 unused) and the result is true; false when there is none or the
  // search gave up.
  bool find_automorphism(const Cell_partition& from, const Cell_partition& to, std::vector<std::int32_t>& map);

 private:
  struct Arc {
    std::int32_t node;
    std::uint32_t colour;  // undirected: the link label; directed: 2 * label, + 1 for an arriving link
  };
  struct Hit {
    std::uint32_t colour;
    std::int32_t node;
  };

  void refine(Cell_partition& p);
  void split_cell(Cell_partition& p, std::uint32_t start, std::uint32_t colour, const std::int32_t* touched,
                  std::size_t count);
  void enqueue(std::uint32_t start);
  bool search(const Cell_partition& from, const Cell_partition& to, std::vector<std::int32_t>& map, std::size_t& budget);
  bool try_closest_map(const Cell_partition& from, const Cell_partition& to, std::vector<std::int32_t>& map);
  bool is_automorphism(const std::vector<std::int32_t>& map);

  std::size_t n_ = 0;
  std::vector<std::uint32_t> arc_begin_;  // per node, into arcs_; entry n_ + 1 ends the last node's arcs
  std::vector<Arc> arcs_;                 // per node sorted by (node, colour)
  Cell_partition base_;

  std::vector<std::uint32_t> queue_;
  std::size_t queue_head_ = 0;
  std::vector<char> queued_;  // per cell start
  std::vector<Hit> hits_;
  std::vector<std::int32_t> touched_;
  std::vector<std::uint32_t> count_;  // per node
  std::vector<std::uint32_t> mark_;   // per node
  std::uint32_t mark_stamp_ = 0;
  std::vector<std::int32_t> spare_from_;
  std::vector<std::int32_t> spare_to_;
  std::vector<Arc> mapped_;
};

}  // namespace murex
