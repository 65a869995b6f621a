// The order search, the end of a step: the tied candidates become the kept
// states of the next position, their blocks split as the placed node needs.
#include "canonical/order_search.h"

#include <algorithm>

namespace murex {

// Keeps, in every block the class is linked into, the arrangements that give
// it its best shell: its linked nodes first, in their best order, each run
// of nodes that tie there a block of its own, the other nodes a block after them.
void Order_search::split_blocks_for(Order_state& state, std::uint32_t cls) {
  for_each_linked_wide_block(state, cls, [&](std::uint32_t block, std::size_t first, std::size_t block_stop) {
    const std::uint32_t end = state.block_end[block];
    ++seen_stamp_;
    block_nodes_.clear();
    for (std::size_t run = first; run < block_stop; ++run) {
      block_nodes_.push_back(neighbours_[run].node);
      seen_[as_index(neighbours_[run].node)] = seen_stamp_;
    }
    for (std::uint32_t at = block; at < end; ++at) {
      if (seen_[as_index(state.order[at])] != seen_stamp_) block_nodes_.push_back(state.order[at]);
    }
    for (std::uint32_t at = block; at < end; ++at) {
      state.order[at] = block_nodes_[at - block];
      state.position[as_index(state.order[at])] = at;
    }
    --state.wide_blocks;
    auto close = [&](std::uint32_t from, std::uint32_t to) {
      for (std::uint32_t at = from; at < to; ++at) state.block[at] = from;
      state.block_end[from] = to;
      if (to - from > 1) ++state.wide_blocks;
    };
    std::uint32_t from = block;
    for (std::size_t run = first + 1; run <= block_stop; ++run) {
      if (run == block_stop || neighbours_[run].in != neighbours_[run - 1].in || neighbours_[run].out != neighbours_[run - 1].out) {
        const auto to = block + static_cast<std::uint32_t>(run - first);
        close(from, to);
        from = to;
      }
    }
    if (from < end) close(from, end);
  });
}

// The block of unlinked nodes ends with its group: of its orders only those
// with the largest links to themselves first remain, and nodes with equal
// such links stay a block.
void Order_search::close_unlinked_block(Order_state& state) {
  const std::uint32_t begin = state.pending;
  const std::uint32_t end = fixed_ + 1;
  std::stable_sort(state.order.begin() + begin, state.order.begin() + end, [&](std::int32_t x, std::int32_t y) {
    return links_.self_label(x) > links_.self_label(y);
  });
  while (!state.selfs.empty() && state.selfs.back().position > begin) state.selfs.pop_back();
  std::uint32_t from = begin;
  for (std::uint32_t at = begin; at < end; ++at) {
    state.position[as_index(state.order[at])] = at;
    const std::uint32_t self = links_.self_label(state.order[at]);
    if (self != 0) state.selfs.push_back({at + 1, self});
    if (at + 1 == end || links_.self_label(state.order[at + 1]) != self) {
      for (std::uint32_t k = from; k <= at; ++k) state.block[k] = from;
      state.block_end[from] = at + 1;
      if (at + 1 - from > 1) {
        ++state.wide_blocks;
        state.ever_wide = true;
      }
      from = at + 1;
    }
  }
  state.pending = none;
}

// A copy of the state in the storage of a state no longer kept, if any.
Order_search::Order_state Order_search::copy_of(const Order_state& state) {
  if (spare_states_.empty()) return state;
  Order_state copy = std::move(spare_states_.back());
  spare_states_.pop_back();
  copy = state;
  return copy;
}

// Keeps the storage of a state no longer needed for the next copies, up to
// the most states a bounded search keeps at one step.
void Order_search::keep_spare(Order_state&& state) {
  if (state.order.capacity() == 0 || spare_states_.size() >= budget_.states) return;
  spare_states_.push_back(std::move(state));
}

// The candidates that stay become the kept states of the next step; a state
// with one such candidate is advanced in place.
void Order_search::advance_kept_states() {
  for (Order_state& old : next_states_) keep_spare(std::move(old));
  next_states_.clear();
  for (std::size_t begin = 0; begin < children_.size();) {
    const std::uint32_t kept = children_[begin].state;
    std::size_t end = begin + 1;
    while (end < children_.size() && children_[end].state == kept) ++end;
    std::size_t last = end;
    for (std::size_t i = begin; i < end; ++i) {
      if (!children_[i].dropped) last = i;
    }
    for (std::size_t i = begin; i < end; ++i) {
      if (children_[i].dropped) continue;
      if (i == last) {
        next_states_.push_back(std::move(kept_states_[kept]));
      } else {
        next_states_.push_back(copy_of(kept_states_[kept]));
      }
      Order_state& child_state = next_states_.back();
      if (children_[i].cls == none) {
        place_next_member(child_state, child_state.candidates.front(), fixed_);
        if (fixed_ + 1 == groups_[group_].end) close_unlinked_block(child_state);
      } else {
        if (child_state.wide_blocks > 0) split_blocks_for(child_state, children_[i].cls);
        place_next_member(child_state, children_[i].cls, fixed_);
      }
    }
    begin = end;
  }
  kept_states_.swap(next_states_);
  ++fixed_;
  if (fixed_ < node_count_ && fixed_ == groups_[group_].end) {
    ++group_;
    for (Order_state& state : kept_states_) enter_group(state, group_);
  }
}

}  // namespace murex
