/*
 * Builds per-node arc lists from Pattern_links, refines ordered cell partitions until equitable
 * with a splitter queue, and searches for automorphisms between two refined partitions.
 * partition_of, individualize and separate each queue splitter cells and then call refine, which
 * drains the queue, so the queue is empty between public calls. Every split is folded into the
 * partition's trace, which search compares before it builds any map. Each candidate map is checked
 * against the arcs by is_automorphism before it is reported.
 */
#include "canonical/pattern_symmetry.h"

#include <algorithm>
#include <tuple>

namespace murex {
namespace {

std::uint64_t mix(std::uint64_t hash, std::uint64_t value) {
  hash ^= value + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
  return hash * 0xff51afd7ed558ccdULL;
}

std::size_t as_index(std::int32_t node) { return static_cast<std::size_t>(node); }

}  // namespace

void Pattern_symmetry::read(const Pattern_links& links) {
  n_ = links.node_count();
  arcs_.clear();
  queue_.clear();
  queue_head_ = 0;
  mark_stamp_ = 0;
  base_ = Cell_partition();
  arc_begin_.assign(n_ + 2, 0);
  for (std::size_t v = 1; v <= n_; ++v) {
    const auto node = static_cast<std::int32_t>(v);
    arc_begin_[v] = static_cast<std::uint32_t>(arcs_.size());
    const bool directed = links.directed();
    for (const Pattern_neighbour& nb : links.into(node)) {
      // In a directed pattern, an arriving link and a leaving link with one label get different
      // colours, so refinement tells direction apart. Undirected links keep their label as colour.
      arcs_.push_back({nb.node, directed ? 2 * nb.label + 1 : nb.label});
    }
    for (const Pattern_neighbour& nb : links.out_of(node)) arcs_.push_back({nb.node, 2 * nb.label});
    std::sort(arcs_.begin() + arc_begin_[v], arcs_.end(), [](const Arc& a, const Arc& b) {
      return std::tie(a.node, a.colour) < std::tie(b.node, b.colour);
    });
  }
  arc_begin_[n_ + 1] = static_cast<std::uint32_t>(arcs_.size());

  // queued_ is indexed by cell start (0..n-1), count_ and mark_ by node number. count_ must be all
  // zero whenever refine starts.
  queued_.assign(n_, 0);
  count_.assign(n_ + 1, 0);
  mark_.assign(n_ + 1, 0);

  // Cells of equal label, degree and link to itself, in ascending order of
  // the three, then refined with every cell as a splitter.
  Cell_partition& p = base_;
  p.nodes_.resize(n_);
  for (std::size_t k = 0; k < n_; ++k) p.nodes_[k] = static_cast<std::int32_t>(k + 1);
  auto key = [&](std::int32_t v) { return std::make_tuple(links.node_label(v), links.degree(v), links.self_label(v)); };
  std::sort(p.nodes_.begin(), p.nodes_.end(), [&](std::int32_t a, std::int32_t b) { return key(a) < key(b); });
  p.at_.assign(n_ + 1, 0);
  p.cell_.assign(n_ + 1, 0);
  p.end_.assign(n_, 0);
  std::uint32_t start = 0;
  for (std::size_t k = 0; k < n_; ++k) {
    // A new cell starts where the key changes. Example: keys (A,2,0), (A,1,0), (A,2,0), (B,1,0)
    // for nodes 1..4 sort to node 2, then nodes 1 and 3, then node 4, giving cells that start at
    // 0, 1 and 3.
    if (k > 0 && key(p.nodes_[k]) != key(p.nodes_[k - 1])) {
      p.end_[start] = static_cast<std::uint32_t>(k);
      enqueue(start);
      ++p.cells_;
      start = static_cast<std::uint32_t>(k);
    }
    p.at_[as_index(p.nodes_[k])] = static_cast<std::uint32_t>(k);
    p.cell_[as_index(p.nodes_[k])] = start;
  }
  if (n_ > 0) {
    p.end_[start] = static_cast<std::uint32_t>(n_);
    enqueue(start);
    ++p.cells_;
  }
  refine(p);
}

Cell_partition Pattern_symmetry::partition_of(const std::vector<std::int32_t>& order,
                                              const std::vector<std::uint32_t>& cell_ends) {
  Cell_partition p;
  p.nodes_ = order;
  p.at_.assign(n_ + 1, 0);
  p.cell_.assign(n_ + 1, 0);
  p.end_.assign(n_, 0);
  std::uint32_t start = 0;
  for (const std::uint32_t end : cell_ends) {
    for (std::uint32_t k = start; k < end; ++k) {
      p.at_[as_index(p.nodes_[k])] = k;
      p.cell_[as_index(p.nodes_[k])] = start;
    }
    p.end_[start] = end;
    enqueue(start);
    ++p.cells_;
    start = end;
  }
  refine(p);
  return p;
}

void Pattern_symmetry::enqueue(std::uint32_t start) {
  if (queued_[start]) return;
  queued_[start] = 1;
  queue_.push_back(start);
}

void Pattern_symmetry::individualize(Cell_partition& p, std::int32_t node) {
  const std::uint32_t start = p.cell_[as_index(node)];
  const std::uint32_t end = p.end_[start];
  // A node alone in its cell is already individualized, so nothing changes, not even the trace.
  if (end - start == 1) return;
  const std::uint32_t at = p.at_[as_index(node)];
  const std::int32_t first = p.nodes_[start];
  // Swap the node with the cell's first node so it takes position start, leaving the rest as one
  // cell at start + 1.
  p.nodes_[start] = node;
  p.nodes_[at] = first;
  p.at_[as_index(node)] = start;
  p.at_[as_index(first)] = at;
  const std::uint32_t rest = start + 1;
  p.end_[start] = rest;
  p.end_[rest] = end;
  for (std::uint32_t k = rest; k < end; ++k) p.cell_[as_index(p.nodes_[k])] = rest;
  ++p.cells_;
  // Only the position is folded in, not the node, so individualizing corresponding nodes of two
  // partitions gives matching traces.
  p.trace_ = mix(p.trace_, start);
  // The partition was equitable: counts towards the rest of the old cell
  // follow from those towards the old cell and the new singleton.
  enqueue(start);
  refine(p);
}

void Pattern_symmetry::separate(Cell_partition& p, const std::int32_t* nodes, std::size_t count) {
  touched_.assign(nodes, nodes + count);
  // Every given node gets count 1, so split_cell moves them as one part behind the rest of their
  // cell. count_ is reset to 0 before refining.
  for (const std::int32_t u : touched_) count_[as_index(u)] = 1;
  std::sort(touched_.begin(), touched_.end(),
            [&](std::int32_t a, std::int32_t b) { return p.cell_[as_index(a)] < p.cell_[as_index(b)]; });
  // The cells are collected first: splitting one moves the starts of its parts.
  std::vector<std::pair<std::uint32_t, std::size_t>> runs;
  for (std::size_t t = 0; t < touched_.size();) {
    const std::uint32_t cell = p.cell_[as_index(touched_[t])];
    std::size_t e = t;
    while (e < touched_.size() && p.cell_[as_index(touched_[e])] == cell) ++e;
    runs.emplace_back(cell, e - t);
    t = e;
  }
  std::size_t at = 0;
  for (const auto& [cell, size] : runs) {
    // The colour passed is only folded into the trace. If the given nodes fill a whole cell, that
    // cell stays as it is.
    split_cell(p, cell, ~std::uint32_t{0}, touched_.data() + at, size);
    at += size;
  }
  for (const std::int32_t u : touched_) count_[as_index(u)] = 0;
  refine(p);
}

// Splits every cell by the number of links of each colour its nodes have
// into the splitter cell, until no splitter is left.
void Pattern_symmetry::refine(Cell_partition& p) {
  while (queue_head_ < queue_.size()) {
    const std::uint32_t w = queue_[queue_head_++];
    queued_[w] = 0;
    // A discrete partition cannot split further, but the queue is still drained so that it ends
    // empty.
    if (p.discrete()) continue;
    hits_.clear();
    for (std::uint32_t k = w; k < p.end_[w]; ++k) {
      const auto v = as_index(p.nodes_[k]);
      // Each arc of a splitter node records one link of some colour to a node u. After sorting, a
      // run of one colour leaves count_[u] equal to the number of splitter nodes linked to u by
      // that colour.
      for (std::uint32_t a = arc_begin_[v]; a < arc_begin_[v + 1]; ++a) hits_.push_back({arcs_[a].colour, arcs_[a].node});
    }
    std::sort(hits_.begin(), hits_.end(),
              [](const Hit& a, const Hit& b) { return std::tie(a.colour, a.node) < std::tie(b.colour, b.node); });
    for (std::size_t h = 0; h < hits_.size();) {
      const std::uint32_t colour = hits_[h].colour;
      touched_.clear();
      for (; h < hits_.size() && hits_[h].colour == colour; ++h) {
        const std::int32_t u = hits_[h].node;
        if (count_[as_index(u)]++ == 0) touched_.push_back(u);
      }
      std::sort(touched_.begin(), touched_.end(), [&](std::int32_t a, std::int32_t b) {
        return p.cell_[as_index(a)] < p.cell_[as_index(b)];
      });
      for (std::size_t t = 0; t < touched_.size();) {
        const std::uint32_t cell = p.cell_[as_index(touched_[t])];
        std::size_t e = t;
        while (e < touched_.size() && p.cell_[as_index(touched_[e])] == cell) ++e;
        split_cell(p, cell, colour, touched_.data() + t, e - t);
        t = e;
      }
      for (const std::int32_t u : touched_) count_[as_index(u)] = 0;
    }
  }
  queue_.clear();
  queue_head_ = 0;
}

// The nodes of the cell without a link of this colour into the splitter stay
// in front; the others follow by ascending count. New cells become
// splitters; when the old cell was not one, its largest part need not be.
void Pattern_symmetry::split_cell(Cell_partition& p, std::uint32_t start, std::uint32_t colour,
                                  const std::int32_t* touched, std::size_t count) {
  const std::uint32_t end = p.end_[start];
  const std::uint32_t size = end - start;
  // A single node, or a cell whose nodes all share one count, cannot split.
  if (size == 1) return;
  if (count == size) {
    bool equal = true;
    for (std::size_t k = 1; k < count && equal; ++k) equal = count_[as_index(touched[k])] == count_[as_index(touched[0])];
    if (equal) return;
  }
  std::uint32_t back = end;
  // Touched nodes are swapped to the back one by one, and untouched nodes stay in [start, back). A
  // touched node swapped forward is moved again when its own turn comes.
  for (std::size_t k = 0; k < count; ++k) {
    const std::int32_t u = touched[k];
    --back;
    const std::uint32_t at = p.at_[as_index(u)];
    const std::int32_t other = p.nodes_[back];
    p.nodes_[back] = u;
    p.nodes_[at] = other;
    p.at_[as_index(u)] = back;
    p.at_[as_index(other)] = at;
  }
  std::sort(p.nodes_.begin() + back, p.nodes_.begin() + end,
            [&](std::int32_t a, std::int32_t b) { return count_[as_index(a)] < count_[as_index(b)]; });
  for (std::uint32_t k = back; k < end; ++k) p.at_[as_index(p.nodes_[k])] = k;

  const bool was_queued = queued_[start] != 0;
  std::uint64_t trace = mix(mix(p.trace_, start), colour);
  std::uint32_t largest = start;
  std::uint32_t largest_size = 0;
  std::uint32_t fragments = 0;
  for (std::uint32_t s = start; s < end;) {
    std::uint32_t e = s + 1;
    // The untouched front is one part; the touched back splits at each change of count. Example:
    // cell 4..9 with touched counts 1, 1, 2 becomes cells 4..6, 7..8 and 9, and cells_ grows by 2.
    if (s < back) {
      e = back;
    } else {
      while (e < end && count_[as_index(p.nodes_[e])] == count_[as_index(p.nodes_[s])]) ++e;
    }
    p.end_[s] = e;
    if (s != start) {
      for (std::uint32_t k = s; k < e; ++k) p.cell_[as_index(p.nodes_[k])] = s;
    }
    // Untouched parts fold in count 0, so the trace depends on positions, colour, sizes and counts
    // but never on node numbers.
    trace = mix(mix(trace, e - s), s < back ? 0 : count_[as_index(p.nodes_[s])]);
    if (e - s > largest_size) {
      largest_size = e - s;
      largest = s;
    }
    ++fragments;
    s = e;
  }
  p.cells_ += fragments - 1;
  p.trace_ = trace;
  for (std::uint32_t s = start; s < end; s = p.end_[s]) {
    // If the old cell was still waiting, every part must be processed. Otherwise the largest part
    // is skipped, because its counts follow from the old cell and the other parts. In the example
    // above, with 4 not queued, only 7 and 9 are queued.
    if (was_queued || s != largest) enqueue(s);
  }
}

bool Pattern_symmetry::find_automorphism(const Cell_partition& from, const Cell_partition& to,
                                         std::vector<std::int32_t>& map) {
  // Enough for every pattern whose cells, once refined, are orbits; beyond
  // it the search would mostly be proving that there is no map.
  std::size_t budget = 4 * n_ + 64;
  map.assign(n_ + 1, 0);
  // budget is passed by reference, so it limits the targets tried across the whole recursion, not
  // per level.
  return search(from, to, map, budget);
}

bool Pattern_symmetry::search(const Cell_partition& from, const Cell_partition& to, std::vector<std::int32_t>& map,
                              std::size_t& budget) {
  // Refinement commutes with automorphisms, so partitions with different cell counts or traces
  // cannot be related by one. This rejects most wrong targets without building a map.
  if (from.cells_ != to.cells_ || from.trace_ != to.trace_) return false;
  if (try_closest_map(from, to, map)) return true;
  // For a discrete partition the closest map is the only candidate, so its failure settles the
  // branch.
  if (from.discrete()) return false;
  std::uint32_t start = 0;
  while (from.end_[start] - start == 1) start = from.end_[start];
  const std::uint32_t end = from.end_[start];
  // The first cell of several nodes in from is branched on, and to must hold a cell at exactly the
  // same positions.
  if (to.end_[start] != end || to.cell_[as_index(to.nodes_[start])] != start) return false;
  const std::int32_t x = from.nodes_[start];
  Cell_partition next_from = from;
  individualize(next_from, x);
  // x itself first: the two partitions usually differ in a few places only.
  std::vector<std::int32_t> targets;
  if (to.cell_[as_index(x)] == start) targets.push_back(x);
  for (std::uint32_t k = start; k < end; ++k) {
    if (to.nodes_[k] != x) targets.push_back(to.nodes_[k]);
  }
  for (const std::int32_t y : targets) {
    // Running out returns false, which means only that no map was found, not that none exists.
    if (budget == 0) return false;
    --budget;
    Cell_partition next_to = to;
    individualize(next_to, y);
    if (search(next_from, next_to, map, budget)) return true;
  }
  return false;
}

// Within every pair of corresponding cells: the nodes both hold map to
// themselves, the others pair up in cell order. Right whenever the two
// partitions differ only by exchanged parts that their cells keep apart.
bool Pattern_symmetry::try_closest_map(const Cell_partition& from, const Cell_partition& to,
                                       std::vector<std::int32_t>& map) {
  // Cells are walked through from's ends, and to must end each cell at the same place.
  for (std::uint32_t start = 0; start < n_; start = from.end_[start]) {
    const std::uint32_t end = from.end_[start];
    if (to.end_[start] != end) return false;
    if (end - start == 1) {
      map[as_index(from.nodes_[start])] = to.nodes_[start];
      continue;
    }
    ++mark_stamp_;
    for (std::uint32_t k = start; k < end; ++k) mark_[as_index(from.nodes_[k])] = mark_stamp_;
    spare_to_.clear();
    for (std::uint32_t k = start; k < end; ++k) {
      const std::int32_t y = to.nodes_[k];
      if (mark_[as_index(y)] == mark_stamp_) {
        // Unmarking a shared node leaves marked exactly the from nodes missing from to's cell.
        // There are as many of them as spares, because both cells have one size.
        mark_[as_index(y)] = 0;
        map[as_index(y)] = y;
      } else {
        spare_to_.push_back(y);
      }
    }
    std::size_t next = 0;
    for (std::uint32_t k = start; k < end; ++k) {
      const std::int32_t x = from.nodes_[k];
      // Example: from cell 3 5 7 and to cell 5 8 3 give 5 to 5, 3 to 3 and 7 to 8. Since to's
      // cells hold every node once, the map is a permutation.
      if (mark_[as_index(x)] == mark_stamp_) map[as_index(x)] = spare_to_[next++];
    }
  }
  return is_automorphism(map);
}

bool Pattern_symmetry::is_automorphism(const std::vector<std::int32_t>& map) {
  // Each node must keep its base cell (label, degree and link to itself) and its number of arcs.
  // Its mapped and sorted arcs must also equal its image's arcs.
  for (std::size_t v = 1; v <= n_; ++v) {
    const auto image = as_index(map[v]);
    if (base_.cell_[v] != base_.cell_[image]) return false;
    const std::uint32_t count = arc_begin_[v + 1] - arc_begin_[v];
    if (count != arc_begin_[image + 1] - arc_begin_[image]) return false;
    mapped_.clear();
    for (std::uint32_t a = arc_begin_[v]; a < arc_begin_[v + 1]; ++a) {
      mapped_.push_back({map[as_index(arcs_[a].node)], arcs_[a].colour});
    }
    std::sort(mapped_.begin(), mapped_.end(), [](const Arc& a, const Arc& b) {
      return std::tie(a.node, a.colour) < std::tie(b.node, b.colour);
    });
    // Both lists are sorted by (node, colour), so equal multisets compare equal position by
    // position.
    for (std::uint32_t k = 0; k < count; ++k) {
      const Arc& a = mapped_[k];
      const Arc& b = arcs_[arc_begin_[image] + k];
      if (a.node != b.node || a.colour != b.colour) return false;
    }
  }
  return true;
}

}  // namespace murex
