// The order search, ties that the pattern's automorphisms explain: of tied
// candidates of one kept state that an automorphism keeping its placed
// nodes and blocks carries into each other, one is kept.
#include "canonical/order_search.h"

#include <algorithm>
#include <numeric>

namespace murex {

// The tied candidates children_[begin, end) of one kept state: of every set
// that automorphisms keeping the state's placed nodes and blocks carry into
// each other, only the first stays. Candidates in different cells of the
// state's refined partition cannot be carried into each other.
void Order_search::drop_symmetric_ties(std::size_t begin, std::size_t end) {
  Order_state& state = kept_states_[children_[begin].state];
  if (!symmetry_read_) {
    if (!symmetry_) symmetry_ = std::make_unique<Pattern_symmetry>();
    symmetry_->read(links_);
    symmetry_read_ = true;
  }
  if (!state.partition) state.partition = symmetry_->base();
  // Blocks only ever split, so separating the present ones refines what an
  // earlier step separated.
  for (std::uint32_t q = 0; q < fixed_; q = state.block_end[q]) {
    if (state.block_end[q] - q == 1) {
      symmetry_->individualize(*state.partition, state.order[q]);
    } else {
      symmetry_->separate(*state.partition, state.order.data() + q, state.block_end[q] - q);
    }
  }
  const Cell_partition& parent = *state.partition;
  if (parent.discrete()) return;

  tied_.clear();
  for (std::size_t i = begin; i < end; ++i) {
    tied_.push_back({static_cast<std::uint32_t>(i), parent.cell_of(next_member(state, children_[i].cls))});
  }
  std::stable_sort(tied_.begin(), tied_.end(), [](const Tied& a, const Tied& b) { return a.cell < b.cell; });
  for (std::size_t first = 0; first < tied_.size();) {
    std::size_t stop = first + 1;
    while (stop < tied_.size() && tied_[stop].cell == tied_[first].cell) ++stop;
    if (stop - first > 1) drop_symmetric_in_cell(state, first, stop);
    first = stop;
  }
}

// The partition of the state the candidate class leads to: the blocks it
// is linked into split as its best arrangement splits them, then its node
// placed.
void Order_search::child_partition(const Order_state& state, std::uint32_t cls, Cell_partition& partition) {
  if (state.ever_wide) {
    for_each_linked_wide_block(state, cls, [&](std::uint32_t, std::size_t first, std::size_t block_stop) {
      for (std::size_t run = first; run < block_stop;) {
        std::size_t run_end = run;
        block_nodes_.clear();
        while (run_end < block_stop && neighbours_[run_end].in == neighbours_[run].in && neighbours_[run_end].out == neighbours_[run].out) {
          block_nodes_.push_back(neighbours_[run_end++].node);
        }
        symmetry_->separate(partition, block_nodes_.data(), block_nodes_.size());
        run = run_end;
      }
    });
  }
  symmetry_->individualize(partition, next_member(state, cls));
}

// Per node: the first position of its block in the state the candidate
// class leads to (none for unplaced nodes).
void Order_search::child_blocks(const Order_state& state, std::uint32_t cls, std::vector<std::uint32_t>& block_of) {
  block_of.assign(node_count_ + 1, none);
  for (std::uint32_t at = 0; at < fixed_; ++at) block_of[as_index(state.order[at])] = state.block[at];
  block_of[as_index(next_member(state, cls))] = fixed_;
  if (!state.ever_wide) return;
  for_each_linked_wide_block(state, cls, [&](std::uint32_t block, std::size_t first, std::size_t block_stop) {
    std::uint32_t start = block;
    for (std::size_t run = first; run < block_stop; ++run) {
      if (run > first && (neighbours_[run].in != neighbours_[run - 1].in || neighbours_[run].out != neighbours_[run - 1].out)) {
        start = block + static_cast<std::uint32_t>(run - first);
      }
      block_of[as_index(neighbours_[run].node)] = start;
    }
    // The block's other nodes form the block after the linked ones.
    ++seen_stamp_;
    for (std::size_t run = first; run < block_stop; ++run) seen_[as_index(neighbours_[run].node)] = seen_stamp_;
    const std::uint32_t rest = block + static_cast<std::uint32_t>(block_stop - first);
    for (std::uint32_t at = block; at < state.block_end[block]; ++at) {
      if (seen_[as_index(state.order[at])] != seen_stamp_) block_of[as_index(state.order[at])] = rest;
    }
  });
}

// tied_[begin, end): candidates in one cell. Each is compared with the
// candidates kept before it; an automorphism found also joins every other
// pair of candidates it carries into each other.
void Order_search::drop_symmetric_in_cell(const Order_state& state, std::size_t begin, std::size_t end) {
  const std::size_t count = end - begin;
  parent_of_.resize(count);
  std::iota(parent_of_.begin(), parent_of_.end(), 0u);
  has_kept_.assign(count, 0);
  auto find = [&](std::uint32_t x) {
    while (parent_of_[x] != x) x = parent_of_[x] = parent_of_[parent_of_[x]];
    return x;
  };
  for (std::size_t i = 0; i < count; ++i) class_child_[children_[tied_[begin + i].child].cls] = static_cast<std::uint32_t>(i);
  kept_.clear();
  for (std::size_t i = 0; i < count; ++i) {
    Child& child = children_[tied_[begin + i].child];
    if (has_kept_[find(static_cast<std::uint32_t>(i))]) {
      child.dropped = true;
      continue;
    }
    Kept mine{*state.partition, {}};
    child_partition(state, child.cls, mine.partition);
    child_blocks(state, child.cls, mine.block_of);
    bool carried = false;
    work_ += kept_.size();  // a search for a map per candidate kept
    for (const Kept& kept : kept_) {
      if (!symmetry_->find_automorphism(kept.partition, mine.partition, map_)) continue;
      bool keeps_blocks = true;
      for (std::size_t node = 1; node <= node_count_ && keeps_blocks; ++node) {
        keeps_blocks = kept.block_of[node] == mine.block_of[as_index(map_[node])];
      }
      if (!keeps_blocks) continue;
      carried = true;
      for (std::size_t j = 0; j < count; ++j) {
        const std::int32_t image = map_[as_index(next_member(state, children_[tied_[begin + j].child].cls))];
        const std::uint32_t image_at = class_child_[class_of_[as_index(image)]];
        if (image_at == none) continue;
        const std::uint32_t root = find(static_cast<std::uint32_t>(j));
        const std::uint32_t other_root = find(image_at);
        if (root != other_root) {
          parent_of_[other_root] = root;
          has_kept_[root] = static_cast<char>(has_kept_[root] | has_kept_[other_root]);
        }
      }
      break;
    }
    if (carried) {
      child.dropped = true;
      continue;
    }
    has_kept_[find(static_cast<std::uint32_t>(i))] = 1;
    kept_.push_back(std::move(mine));
  }
  for (std::size_t i = 0; i < count; ++i) class_child_[children_[tied_[begin + i].child].cls] = none;
}

}  // namespace murex
