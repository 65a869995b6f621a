// The order search, setting up: the groups and the start order, the twin
// classes, the first kept state, and placing a node in a kept state.
#include "canonical/order_search.h"

#include <algorithm>

#include "graph/graph.h"

namespace murex {

// Degrees, sequence (label ascending, degree descending, node number), groups
// of equal label and degree, and the groups from the smallest. Fills the
// start order, the groups' positions and the node labels.
void Order_search::sort_into_groups(Canonical_label& result) {
  std::vector<std::int32_t>& sequence = sequence_;
  sequence.resize(node_count_);
  for (std::size_t k = 0; k < node_count_; ++k) sequence[k] = static_cast<std::int32_t>(k + 1);
  std::stable_sort(sequence.begin(), sequence.end(), [&](std::int32_t x, std::int32_t y) {
    if (links_.node_label(x) != links_.node_label(y)) return links_.node_label(x) < links_.node_label(y);
    return links_.degree(x) > links_.degree(y);
  });
  struct Run {
    std::size_t begin;
    std::size_t size;
  };
  std::vector<Run> runs;
  runs.reserve(8);
  for (std::size_t k = 0; k < node_count_; ++k) {
    const auto node = sequence[k];
    if (!runs.empty()) {
      const auto prev = sequence[k - 1];
      if (links_.node_label(prev) == links_.node_label(node) && links_.degree(prev) == links_.degree(node)) {
        ++runs.back().size;
        continue;
      }
    }
    runs.push_back({k, 1});
  }
  std::stable_sort(runs.begin(), runs.end(), [](const Run& x, const Run& y) { return x.size < y.size; });
  group_of_.assign(node_count_ + 1, 0);
  start_.clear();
  groups_.clear();
  result.node_labels().reserve(node_count_);
  for (const Run& r : runs) {
    const auto begin = static_cast<std::uint32_t>(start_.size());
    for (std::size_t k = r.begin; k < r.begin + r.size; ++k) {
      start_.push_back(sequence[k]);
      group_of_[as_index(sequence[k])] = static_cast<std::uint32_t>(groups_.size());
      result.node_labels().push_back(graph_->node_at(original_[as_index(sequence[k])])->get_label());
    }
    groups_.push_back({begin, static_cast<std::uint32_t>(start_.size()), 0, 0});
  }
}

// Twin classes numbered by their first member in start order, so that the
// classes of a group are consecutive; member and row ranges per class.
void Order_search::number_twin_classes() {
  const std::vector<std::int32_t>& twin = twins_known_ ? renumbered_twin_ : twins_.find(links_);
  // The number of each class by the member that names it (in_stamp_ is free until the end).
  std::vector<std::uint32_t>& number = in_stamp_;
  number.assign(node_count_ + 1, none);
  class_of_.assign(node_count_ + 1, none);
  std::uint32_t classes = 0;
  for (Group& g : groups_) {
    g.first_class = classes;
    for (std::uint32_t k = g.begin; k < g.end; ++k) {
      const std::int32_t node = start_[k];
      auto& id = number[as_index(twin[as_index(node)])];
      if (id == none) id = classes++;
      class_of_[as_index(node)] = id;
    }
    g.last_class = classes;
  }
  class_begin_.assign(classes + 1, 0);
  class_size_.assign(classes, 0);
  in_begin_.assign(classes, 0);
  out_begin_.assign(classes, 0);
  for (std::size_t v = 1; v <= node_count_; ++v) ++class_size_[class_of_[v]];
  std::uint32_t rows = 0;
  out_stamp_.assign(classes, 0);  // marks the classes whose rows are counted
  for (std::size_t v = 1; v <= node_count_; ++v) {
    const std::uint32_t c = class_of_[v];
    if (out_stamp_[c] != 0) continue;
    // Twins meet every other node alike, so one member's links bound the class's rows.
    out_stamp_[c] = 1;
    const auto node = static_cast<std::int32_t>(v);
    in_begin_[c] = rows;
    rows += static_cast<std::uint32_t>(links_.into(node).size());
    out_begin_[c] = rows;
    rows += static_cast<std::uint32_t>(links_.out_of(node).size());
  }
  row_space_ = rows;
  for (std::uint32_t c = 0; c < classes; ++c) class_begin_[c + 1] = class_begin_[c] + class_size_[c];
  in_stamp_.assign(classes, 0);
  out_stamp_.assign(classes, 0);
  stamp_ = 0;
  class_child_.assign(classes, none);
}

void Order_search::set_up_first_state(Order_state& state) const {
  state.order = start_;
  state.position.assign(node_count_ + 1, 0);
  for (std::size_t k = 0; k < node_count_; ++k) state.position[as_index(start_[k])] = static_cast<std::uint32_t>(k);
  state.block.assign(node_count_, 0);
  state.block_end.assign(node_count_, 0);
  state.wide_blocks = 0;
  state.ever_wide = false;
  state.pending = none;
  state.dead = false;
  // Members in start order within each class.
  state.members.assign(node_count_, 0);
  state.classes.resize(class_size_.size());
  for (std::size_t c = 0; c < class_size_.size(); ++c) state.classes[c] = {0, 0, 0, none, none};
  for (const std::int32_t node : start_) {
    const std::uint32_t c = class_of_[as_index(node)];
    state.members[class_begin_[c] + state.classes[c].unplaced++] = node;
  }
  state.rows.resize(row_space_);
  state.selfs.clear();
  state.partition.reset();
  enter_group(state, 0);
}

// The classes of the group become the candidates; those already linked to a
// placed node form the frontier.
void Order_search::enter_group(Order_state& state, std::size_t group) const {
  state.candidates.clear();
  state.frontier.clear();
  for (std::uint32_t c = groups_[group].first_class; c < groups_[group].last_class; ++c) {
    Class_state& cs = state.classes[c];
    cs.candidate = static_cast<std::uint32_t>(state.candidates.size());
    state.candidates.push_back(c);
    if (cs.in_rows + cs.out_rows > 0) {
      cs.frontier = static_cast<std::uint32_t>(state.frontier.size());
      state.frontier.push_back(c);
    }
  }
}

std::int32_t Order_search::next_member(const Order_state& state, std::uint32_t cls) const {
  return state.members[class_begin_[cls] + state.classes[cls].unplaced - 1];
}

// Places the next member of the class at position `at`, as a block of its
// own, and gives every class of unplaced nodes linked to it a row.
void Order_search::place_next_member(Order_state& state, std::uint32_t cls, std::uint32_t at) {
  const std::int32_t placed_node = next_member(state, cls);
  const std::uint32_t from = state.position[as_index(placed_node)];
  const std::int32_t displaced = state.order[at];
  state.order[from] = displaced;
  state.position[as_index(displaced)] = from;
  state.order[at] = placed_node;
  state.position[as_index(placed_node)] = at;
  state.block[at] = at;
  state.block_end[at] = at + 1;

  Class_state& placed = state.classes[cls];
  if (--placed.unplaced == 0) {
    // The class leaves a list of classes (`candidates`, `frontier`) it stands
    // in at its index `slot`: the list's last class takes its place.
    const auto leave = [&](std::vector<std::uint32_t>& list, std::uint32_t Class_state::*slot) {
      if (placed.*slot == none) return;
      const std::uint32_t moved = list.back();
      list[placed.*slot] = moved;
      state.classes[moved].*slot = placed.*slot;
      list.pop_back();
      placed.*slot = none;
    };
    leave(state.candidates, &Class_state::candidate);
    leave(state.frontier, &Class_state::frontier);
  }

  ++stamp_;
  auto add_row = [&](std::int32_t node, std::uint32_t label, bool into_class) {
    if (state.position[as_index(node)] <= at) return;
    const std::uint32_t c = class_of_[as_index(node)];
    auto& stamp = into_class ? in_stamp_[c] : out_stamp_[c];
    if (stamp == stamp_) return;  // a twin of this node has the row already
    stamp = stamp_;
    Class_state& cs = state.classes[c];
    const bool first = cs.in_rows + cs.out_rows == 0;
    if (into_class) {
      state.rows[in_begin_[c] + cs.in_rows++] = {placed_node, label};
    } else {
      state.rows[out_begin_[c] + cs.out_rows++] = {placed_node, label};
    }
    if (first && cs.candidate != none) {
      cs.frontier = static_cast<std::uint32_t>(state.frontier.size());
      state.frontier.push_back(c);
    }
  };
  if (links_.directed()) {
    for (const Pattern_neighbour& nb : links_.out_of(placed_node)) add_row(nb.node, nb.label, true);
    for (const Pattern_neighbour& nb : links_.into(placed_node)) add_row(nb.node, nb.label, false);
  } else {
    for (const Pattern_neighbour& nb : links_.into(placed_node)) add_row(nb.node, nb.label, true);
  }
  if (links_.self_label(placed_node) != 0) state.selfs.push_back({at + 1, links_.self_label(placed_node)});
}

}  // namespace murex
