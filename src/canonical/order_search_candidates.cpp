// The order search, one step of one kept state: which candidates for the
// next position pass the link filter, their keys (the new shell of the
// code), and the best keys of the step kept.
#include "canonical/order_search.h"

#include <algorithm>
#include <functional>
#include <numeric>

namespace murex {
namespace {

// Compares two presence lists (ascending positions of the rows a candidate
// has): positive when `a` has a row where `b` has none at the first
// difference, which is then stored in `at`.
int compare_presence(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b, std::uint32_t& at) {
  for (std::size_t k = 0;; ++k) {
    if (k == a.size()) {
      if (k == b.size()) return 0;
      at = b[k];
      return -1;
    }
    if (k == b.size() || a[k] < b[k]) {
      at = a[k];
      return 1;
    }
    if (a[k] > b[k]) {
      at = b[k];
      return -1;
    }
  }
}


}  // namespace

// No unplaced node of the current group is linked to another one: with none
// of them linked to a placed node either, every order of them ties until
// the group is placed, so they are placed as one block.
bool Order_search::group_is_unlinked(const Order_state& state) const {
  for (const std::uint32_t cls : state.candidates) {
    for (std::uint32_t k = 0; k < state.classes[cls].unplaced; ++k) {
      const std::int32_t member = state.members[class_begin_[cls] + k];
      for (const auto list : {links_.into(member), links_.out_of(member)}) {
        for (const Pattern_neighbour& nb : list) {
          if (group_of_[as_index(nb.node)] == group_ && state.position[as_index(nb.node)] >= fixed_) return false;
        }
      }
    }
  }
  return true;
}

// Candidate shells are columns: the links from the fixed positions to the
// candidate, then (directed) those from it to the fixed positions, then its
// own entry, which is 0 here. Without a candidate linked to a placed node
// every column is empty and every candidate ties.
void Order_search::offer_group_candidates(std::uint32_t index) {
  Order_state& state = kept_states_[index];
  if (state.dead) return;
  if (state.pending != none || (state.frontier.empty() && group_is_unlinked(state))) {
    if (state.pending == none) state.pending = fixed_;
    key_.clear();
    offer_child(index, none);
    return;
  }
  if (state.frontier.empty()) {
    key_.clear();
    for (const std::uint32_t cls : state.candidates) offer_child(index, cls);
    return;
  }
  bool blocks_matter = false;
  if (state.wide_blocks > 0) {
    for (const std::uint32_t cls : state.frontier) {
      const Class_state& cs = state.classes[cls];
      for (const auto& [begin, count] : {std::pair{in_begin_[cls], cs.in_rows}, std::pair{out_begin_[cls], cs.out_rows}}) {
        for (std::uint32_t row = begin; row < begin + count && !blocks_matter; ++row) {
          const std::uint32_t block = state.block[state.position[as_index(state.rows[row].node)]];
          blocks_matter = state.block_end[block] - block > 1;
        }
      }
    }
  }
  if (blocks_matter) {
    filter_with_blocks(index);
    return;
  }
  if (state.frontier.size() == 1) {
    key_.clear();
    append_column(state, state.frontier.front(), 0, fixed_);
    offer_child(index, state.frontier.front());
    return;
  }
  filter_by_rows(state);
  choices_.clear();
  for (const std::uint32_t k : alive_) choices_.push_back(state.frontier[k]);
  for (const std::uint32_t cls : choices_) {
    key_.clear();
    append_column(kept_states_[index], cls, 0, fixed_);
    offer_child(index, cls);
  }
}

// The key is the code of the first fixed+1 positions reduced to what can
// differ between the kept orders: the entries of the fixed positions with
// themselves (indexes 0 .. fixed-1), then the whole new shell.
void Order_search::offer_last_of_group(std::uint32_t index) {
  const Order_state& state = kept_states_[index];
  const std::uint32_t rows = links_.directed() ? 2 * fixed_ : fixed_;
  key_.clear();
  if (state.pending != none) {
    // The last node of a block of unlinked nodes: their best order puts the
    // largest links to themselves first.
    for (const Self_row& row : state.selfs) {
      if (row.position - 1 < state.pending) key_.push_back({row.position - 1, row.label});
    }
    std::vector<std::uint32_t> labels;
    for (std::uint32_t q = state.pending; q < fixed_; ++q) labels.push_back(links_.self_label(state.order[q]));
    labels.push_back(links_.self_label(next_member(state, state.candidates.front())));
    std::sort(labels.begin(), labels.end(), std::greater<>());
    for (std::uint32_t k = 0; k + 1 < labels.size(); ++k) {
      if (labels[k] != 0) key_.push_back({state.pending + k, labels[k]});
    }
    if (labels.back() != 0) key_.push_back({fixed_ + rows, labels.back()});
    offer_child(index, none);
    return;
  }
  const std::uint32_t cls = state.candidates.front();
  for (const Self_row& row : state.selfs) key_.push_back({row.position - 1, row.label});
  append_column(state, cls, fixed_, 2 * fixed_);
  const std::uint32_t self = links_.self_label(next_member(state, cls));
  if (self != 0) key_.push_back({fixed_ + rows, self});
  offer_child(index, cls);
}

// Goes through the rows of the table in order and keeps the candidates linked
// in that row, unless none is; stops when one candidate is left. Twins have
// equal columns, so a class stands for all of its members. Only candidates
// with a row can survive once one of them has a row, so the frontier holds
// the choices. Every row lies in a block of one position here.
void Order_search::filter_by_rows(const Order_state& state) {
  table_.clear();
  for (std::uint32_t choice = 0; choice < state.frontier.size(); ++choice) {
    const std::uint32_t cls = state.frontier[choice];
    const Class_state& cs = state.classes[cls];
    for (std::uint32_t row = 0; row < cs.in_rows; ++row) {
      table_.push_back({state.position[as_index(state.rows[in_begin_[cls] + row].node)], choice});
    }
    for (std::uint32_t row = 0; row < cs.out_rows; ++row) {
      table_.push_back({fixed_ + state.position[as_index(state.rows[out_begin_[cls] + row].node)], choice});
    }
  }
  std::sort(table_.begin(), table_.end(), [](const Row_entry& a, const Row_entry& b) { return a.row < b.row; });
  alive_.resize(state.frontier.size());
  std::iota(alive_.begin(), alive_.end(), 0u);
  alive_flag_.assign(state.frontier.size(), 1);
  if (in_row_.size() < state.frontier.size()) in_row_.resize(state.frontier.size(), 0);
  for (std::size_t row = 0; row < table_.size() && alive_.size() != 1;) {
    std::size_t end = row;
    std::size_t survivors = 0;
    ++row_stamp_;
    for (; end < table_.size() && table_[end].row == table_[row].row; ++end) {
      if (alive_flag_[table_[end].choice]) ++survivors;
      in_row_[table_[end].choice] = row_stamp_;
    }
    row = end;
    if (survivors == 0 || survivors == alive_.size()) continue;
    std::size_t kept = 0;
    for (const std::uint32_t choice : alive_) {
      if (in_row_[choice] == row_stamp_) {
        alive_[kept++] = choice;
      } else {
        alive_flag_[choice] = 0;
      }
    }
    alive_.resize(kept);
  }
}

// The placed nodes linked to the candidate class, grouped by block and, in
// each block, in the order of the arrangement that gives the class its best
// shell: by descending label of the link to the class, then (directed) of
// the link from it. Nodes that tie there may stand in either order.
void Order_search::placed_neighbours_of(const Order_state& state, std::uint32_t cls) {
  neighbours_.clear();
  ++seen_stamp_;
  const Class_state& cs = state.classes[cls];
  for (std::uint32_t row = in_begin_[cls]; row < in_begin_[cls] + cs.in_rows; ++row) {
    const std::int32_t node = state.rows[row].node;
    const std::uint32_t at = state.position[as_index(node)];
    seen_[as_index(node)] = seen_stamp_;
    seen_at_[as_index(node)] = static_cast<std::uint32_t>(neighbours_.size());
    neighbours_.push_back({state.block[at], state.rows[row].label, 0, at, node});
  }
  for (std::uint32_t row = out_begin_[cls]; row < out_begin_[cls] + cs.out_rows; ++row) {
    const std::int32_t node = state.rows[row].node;
    if (seen_[as_index(node)] == seen_stamp_) {
      neighbours_[seen_at_[as_index(node)]].out = state.rows[row].label;
      continue;
    }
    const std::uint32_t at = state.position[as_index(node)];
    neighbours_.push_back({state.block[at], 0, state.rows[row].label, at, node});
  }
  std::sort(neighbours_.begin(), neighbours_.end(), [](const Neighbour& x, const Neighbour& y) {
    if (x.block != y.block) return x.block < y.block;
    if (x.in != y.in) return x.in > y.in;
    if (x.out != y.out) return x.out > y.out;
    return x.position < y.position;
  });
}

// Appends the class's column in its best arrangement: the links from placed
// nodes at in_offset + position, then those to placed nodes at out_offset +
// position.
void Order_search::append_column(const Order_state& state, std::uint32_t cls, std::uint32_t in_offset, std::uint32_t out_offset) {
  const Class_state& cs = state.classes[cls];
  if (!state.ever_wide) {
    // Rows were added as their nodes were placed, so they are in position order.
    for (std::uint32_t row = in_begin_[cls]; row < in_begin_[cls] + cs.in_rows; ++row) {
      key_.push_back({in_offset + state.position[as_index(state.rows[row].node)], state.rows[row].label});
    }
    for (std::uint32_t row = out_begin_[cls]; row < out_begin_[cls] + cs.out_rows; ++row) {
      key_.push_back({out_offset + state.position[as_index(state.rows[row].node)], state.rows[row].label});
    }
    return;
  }
  placed_neighbours_of(state, cls);
  std::vector<Entry>& out = out_entries_;
  out.clear();
  std::uint32_t rank = 0;
  for (std::size_t n = 0; n < neighbours_.size(); ++n) {
    rank = n > 0 && neighbours_[n].block == neighbours_[n - 1].block ? rank + 1 : 0;
    const std::uint32_t at = neighbours_[n].block + rank;
    if (neighbours_[n].in != 0) key_.push_back({in_offset + at, neighbours_[n].in});
    if (neighbours_[n].out != 0) out.push_back({out_offset + at, neighbours_[n].out});
  }
  key_.insert(key_.end(), out.begin(), out.end());
}

// The frontier when some candidate is linked into a block. Each candidate is
// judged in its own best arrangement of the blocks: it passes the filter
// when no other candidate's rows come first there. In that arrangement the
// outcome against every other candidate holds for all arrangements that
// give it its best shell, and a candidate that fails there fails in every
// arrangement, except when the decision falls on the links from the
// candidates to a block and the winner's links there do not include the
// loser's: then the state is taken apart at that block.
void Order_search::filter_with_blocks(std::uint32_t index) {
  const Order_state& state = kept_states_[index];
  choices_ = state.frontier;
  const std::size_t choice_count = choices_.size();
  work_ += choice_count * choice_count;  // every candidate is judged against every other one
  presence_.resize(choice_count);
  choice_keys_.resize(choice_count);
  std::vector<char>& alive = alive_choice_;
  alive.assign(choice_count, 1);
  for (std::size_t mine_at = 0; mine_at < choice_count; ++mine_at) {
    const std::uint32_t cls = choices_[mine_at];
    key_.clear();
    append_column(state, cls, 0, fixed_);
    choice_keys_[mine_at] = key_;
    // append_column left the class's neighbours in neighbours_: arrange the blocks they lie in.
    ++arranged_mark_;
    Presence& mine = presence_[mine_at];
    mine.in.clear();
    mine.out.clear();
    std::uint32_t rank = 0;
    for (std::size_t k = 0; k < neighbours_.size(); ++k) {
      const Neighbour& nb = neighbours_[k];
      rank = k > 0 && nb.block == neighbours_[k - 1].block ? rank + 1 : 0;
      arranged_[as_index(nb.node)] = nb.block + rank;
      arranged_stamp_[as_index(nb.node)] = arranged_mark_;
      if (nb.in != 0) mine.in.push_back(nb.block + rank);
      if (nb.out != 0) mine.out.push_back(nb.block + rank);
      const bool block_done = k + 1 == neighbours_.size() || neighbours_[k + 1].block != nb.block;
      if (!block_done) continue;
      // The block's other nodes follow, in their present order.
      std::uint32_t next = nb.block + rank + 1;
      for (std::uint32_t q = nb.block; q < state.block_end[nb.block]; ++q) {
        const std::int32_t node = state.order[q];
        if (arranged_stamp_[as_index(node)] == arranged_mark_) continue;
        arranged_[as_index(node)] = next++;
        arranged_stamp_[as_index(node)] = arranged_mark_;
      }
    }
    std::sort(mine.out.begin(), mine.out.end());
    auto at = [&](std::int32_t node) {
      return arranged_stamp_[as_index(node)] == arranged_mark_ ? arranged_[as_index(node)] : state.position[as_index(node)];
    };
    for (std::size_t other_at = 0; other_at < choice_count && alive[mine_at]; ++other_at) {
      if (other_at == mine_at) continue;
      const std::uint32_t rival = choices_[other_at];
      const Class_state& vs = state.classes[rival];
      Presence& other = other_presence_;
      other.in.clear();
      other.out.clear();
      for (std::uint32_t row = in_begin_[rival]; row < in_begin_[rival] + vs.in_rows; ++row) other.in.push_back(at(state.rows[row].node));
      for (std::uint32_t row = out_begin_[rival]; row < out_begin_[rival] + vs.out_rows; ++row) other.out.push_back(at(state.rows[row].node));
      std::sort(other.in.begin(), other.in.end());
      std::sort(other.out.begin(), other.out.end());
      std::uint32_t decided = 0;
      int order = compare_presence(other.in, mine.in, decided);
      const bool on_out = order == 0;
      if (on_out) order = compare_presence(other.out, mine.out, decided);
      if (order <= 0) continue;
      alive[mine_at] = 0;
      if (!on_out) continue;
      // The rival wins on its links to the block: in every arrangement only if they include the class's.
      const std::uint32_t block = state.block[decided];
      if (state.block_end[block] - block == 1) continue;
      ++seen_stamp_;
      for (std::uint32_t row = out_begin_[rival]; row < out_begin_[rival] + vs.out_rows; ++row) seen_[as_index(state.rows[row].node)] = seen_stamp_;
      const Class_state& us = state.classes[cls];
      for (std::uint32_t row = out_begin_[cls]; row < out_begin_[cls] + us.out_rows; ++row) {
        const std::int32_t node = state.rows[row].node;
        if (state.block[state.position[as_index(node)]] == block && seen_[as_index(node)] != seen_stamp_) {
          take_apart_block(index, block);
          return;
        }
      }
    }
  }
  for (std::size_t mine_at = 0; mine_at < choice_count; ++mine_at) {
    if (!alive[mine_at]) continue;
    key_ = choice_keys_[mine_at];
    offer_child(index, choices_[mine_at]);
  }
}

// Replaces the state by one state per node of the block, with that node
// first and the rest of the block as a block; the parts are judged in this
// step like any other state.
void Order_search::take_apart_block(std::uint32_t index, std::uint32_t block) {
  Order_state whole = std::move(kept_states_[index]);
  kept_states_[index].dead = true;
  const std::uint32_t end = whole.block_end[block];
  for (std::uint32_t at = block; at < end; ++at) {
    Order_state part = copy_of(whole);
    const std::int32_t first = part.order[block];
    const std::int32_t chosen = part.order[at];
    part.order[block] = chosen;
    part.order[at] = first;
    part.position[as_index(chosen)] = block;
    part.position[as_index(first)] = at;
    part.block_end[block] = block + 1;
    const std::uint32_t rest = block + 1;
    for (std::uint32_t k = rest; k < end; ++k) part.block[k] = rest;
    part.block_end[rest] = end;
    if (end - rest == 1) --part.wide_blocks;
    kept_states_.push_back(std::move(part));
  }
  keep_spare(std::move(whole));
}

// Keeps the candidate when its key (key_) is at least the best of this step.
void Order_search::offer_child(std::uint32_t index, std::uint32_t cls) {
  int order = 1;
  if (have_best_) {
    order = 0;
    const std::size_t size = std::min(key_.size(), best_.size());
    for (std::size_t k = 0; k < size && order == 0; ++k) {
      if (key_[k].index != best_[k].index) {
        order = key_[k].index < best_[k].index ? 1 : -1;
      } else if (key_[k].label != best_[k].label) {
        order = key_[k].label < best_[k].label ? -1 : 1;
      }
    }
    if (order == 0 && key_.size() != best_.size()) order = key_.size() > best_.size() ? 1 : -1;
    if (order < 0) return;
  }
  if (order > 0) {
    children_.clear();
    best_ = key_;
    have_best_ = true;
  }
  children_.push_back({index, cls, false});
}

}  // namespace murex
