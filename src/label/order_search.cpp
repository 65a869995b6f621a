#include "label/order_search.h"

#include <algorithm>
#include <numeric>
#include <tuple>

#include "graph/graph.h"
#include "label/twin_classes.h"
#include "base/fatal.h"

namespace murex {
namespace {

std::size_t code_size(std::size_t n, bool directed) { return directed ? n * n : n * (n + 1) / 2; }
std::size_t as_index(std::int32_t node) { return static_cast<std::size_t>(node); }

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

Canonical_label Order_search::run(Graph& graph) {
  graph_ = &graph;
  links_.read(graph, directed_);
  n_ = links_.node_count();
  symmetry_read_ = false;
  work_ = 0;
  peak_ = 0;
  twins_known_ = false;
  route_ = Route::direct;
  Canonical_label result;
  if (n_ == 0) return result;
  original_.resize(n_ + 1);
  std::iota(original_.begin(), original_.end(), 0);
  group_order(result);
  if (fits_any_numbering()) {
    search(result, false);
    return result;
  }
  // The search runs on the pattern renumbered in its refined order, which
  // is the same for every numbering of the pattern: so is its work, and so
  // whether it stays within its budget.
  twin_copy_ = twins_.find(links_);
  if (!symmetry_) symmetry_ = std::make_unique<Pattern_symmetry>();
  symmetry_->read(links_);
  group_ends_.clear();
  for (const Group& g : groups_) group_ends_.push_back(g.end);
  const std::vector<std::int32_t> order = refined_.find(links_, *symmetry_, start_, group_ends_, twin_copy_);
  links_.renumber(order);
  for (std::size_t k = 0; k < n_; ++k) original_[k + 1] = order[k];
  // The twin classes carry over: renamed, each by its member's new number.
  std::vector<std::uint32_t>& number = group_of_;  // free until group_order
  number.assign(n_ + 1, 0);
  for (std::size_t k = 0; k < n_; ++k) number[as_index(order[k])] = static_cast<std::uint32_t>(k + 1);
  renumbered_twin_.assign(n_ + 1, 0);
  for (std::size_t k = 1; k <= n_; ++k) {
    renumbered_twin_[k] = static_cast<std::int32_t>(number[as_index(twin_copy_[as_index(original_[k])])]);
  }
  twins_known_ = true;
  result.node_labels().clear();
  group_order(result);
  route_ = Route::refined;
  if (search(result, true)) return result;
  // Over the budget: the refined order itself, now the numbering.
  route_ = Route::fallback;
  std::vector<std::int32_t> identity(n_);
  std::iota(identity.begin(), identity.end(), 1);
  result.node_labels().clear();
  for (std::size_t k = 1; k <= n_; ++k) result.node_labels().push_back(graph_->node_at(original_[k])->get_label());
  std::vector<Code_entry> entries;
  shell_code(links_, identity, seen_, entries);
  result.code() = Code::of_size(code_size(n_, links_.directed()));
  result.code().assign_entries(std::move(entries));
  return result;
}

// Kept states at one step stand for disjoint sets of orders that keep every
// node in its group, and so do the candidates they offer: neither can
// outnumber those orders, the product of the factorials of the group sizes.
// When that product is small the search is cheap on every numbering.
bool Order_search::fits_any_numbering() const {
  std::size_t orders = 1;
  for (const Group& g : groups_) {
    for (std::size_t k = 2; k <= g.end - g.begin; ++k) {
      orders *= k;
      if (orders > budget_.direct_orders) return false;
    }
  }
  return true;
}

// The order search proper on links_; with `bounded`, false as soon as a step
// keeps or offers more states than the budget allows, or the units of work
// (see Budget) exceed it.
bool Order_search::search(Canonical_label& result, bool bounded) {
  // One state per step comes free: a pattern is never too large for the budget.
  const std::size_t work_limit = budget_.work + n_;
  fixed_ = 0;
  group_ = 0;
  set_up_classes();
  seen_.assign(n_ + 1, 0);
  seen_at_.resize(n_ + 1);
  arranged_.resize(n_ + 1);
  arranged_stamp_.assign(n_ + 1, 0);
  seen_stamp_ = 0;
  arranged_mark_ = 0;
  // The first state reuses the storage of a state of the last pattern.
  if (states_.empty()) states_.emplace_back();
  states_.resize(1);
  set_up_first_state(states_.front());
  for (;;) {
    const bool several = groups_[group_].end - fixed_ > 1;
    children_.clear();
    have_best_ = false;
    // Taking a state apart appends the parts, which this loop then visits.
    for (std::uint32_t o = 0; o < states_.size(); ++o) {
      if (several) {
        several_candidates(o);
      } else {
        one_candidate(o);
      }
      if (bounded && work_ > work_limit) return false;
    }
    if (bounded && (children_.size() > budget_.states || states_.size() > budget_.states || work_ > work_limit)) {
      return false;
    }
    if (several) {
      for (std::size_t begin = 0; begin < children_.size();) {
        std::size_t end = begin + 1;
        while (end < children_.size() && children_[end].state == children_[begin].state) ++end;
        if (end - begin > 1) reduce_ties(begin, end);
        begin = end;
      }
    }
    advance();
    // Some candidate of every order passes the filter, and every state stands for orders.
    if (states_.empty()) MUREX_INTERNAL_ERROR();
    work_ += states_.size();
    peak_ = std::max(peak_, std::max(states_.size(), children_.size()));
    if (bounded && work_ > work_limit) return false;
    if (fixed_ == n_) {
      result.code() = encode(states_.front());
      return true;
    }
  }
}

// Degrees, sequence (label ascending, degree descending, node number), groups
// of equal label and degree, and the groups from the smallest. Fills the
// start order, the groups' positions and the node labels.
void Order_search::group_order(Canonical_label& result) {
  std::vector<std::int32_t>& sequence = sequence_;
  sequence.resize(n_);
  for (std::size_t k = 0; k < n_; ++k) sequence[k] = static_cast<std::int32_t>(k + 1);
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
  for (std::size_t k = 0; k < n_; ++k) {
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
  group_of_.assign(n_ + 1, 0);
  start_.clear();
  groups_.clear();
  result.node_labels().reserve(n_);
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
void Order_search::set_up_classes() {
  const std::vector<std::int32_t>& twin = twins_known_ ? renumbered_twin_ : twins_.find(links_);
  // The number of each class by the member that names it (in_stamp_ is free until the end).
  std::vector<std::uint32_t>& number = in_stamp_;
  number.assign(n_ + 1, none);
  class_of_.assign(n_ + 1, none);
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
  for (std::size_t v = 1; v <= n_; ++v) ++class_size_[class_of_[v]];
  std::uint32_t rows = 0;
  out_stamp_.assign(classes, 0);  // marks the classes whose rows are counted
  for (std::size_t v = 1; v <= n_; ++v) {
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

void Order_search::set_up_first_state(Order_state& s) const {
  s.order = start_;
  s.position.assign(n_ + 1, 0);
  for (std::size_t k = 0; k < n_; ++k) s.position[as_index(start_[k])] = static_cast<std::uint32_t>(k);
  s.block.assign(n_, 0);
  s.block_end.assign(n_, 0);
  s.wide_blocks = 0;
  s.ever_wide = false;
  s.pending = none;
  s.dead = false;
  // Members in start order within each class.
  s.members.assign(n_, 0);
  s.classes.resize(class_size_.size());
  for (std::size_t c = 0; c < class_size_.size(); ++c) s.classes[c] = {0, 0, 0, none, none};
  for (const std::int32_t node : start_) {
    const std::uint32_t c = class_of_[as_index(node)];
    s.members[class_begin_[c] + s.classes[c].unplaced++] = node;
  }
  s.rows.resize(row_space_);
  s.selfs.clear();
  s.partition.reset();
  enter_group(s, 0);
}

// The classes of the group become the candidates; those already linked to a
// placed node form the frontier.
void Order_search::enter_group(Order_state& s, std::size_t group) const {
  s.candidates.clear();
  s.frontier.clear();
  for (std::uint32_t c = groups_[group].first_class; c < groups_[group].last_class; ++c) {
    Class_state& cs = s.classes[c];
    cs.candidate = static_cast<std::uint32_t>(s.candidates.size());
    s.candidates.push_back(c);
    if (cs.in_rows + cs.out_rows > 0) {
      cs.frontier = static_cast<std::uint32_t>(s.frontier.size());
      s.frontier.push_back(c);
    }
  }
}

std::int32_t Order_search::next_member(const Order_state& s, std::uint32_t cls) const {
  return s.members[class_begin_[cls] + s.classes[cls].unplaced - 1];
}

// Places the next member of the class at position `at`, as a block of its
// own, and gives every class of unplaced nodes linked to it a row.
void Order_search::place(Order_state& s, std::uint32_t cls, std::uint32_t at) {
  const std::int32_t x = next_member(s, cls);
  const std::uint32_t from = s.position[as_index(x)];
  const std::int32_t displaced = s.order[at];
  s.order[from] = displaced;
  s.position[as_index(displaced)] = from;
  s.order[at] = x;
  s.position[as_index(x)] = at;
  s.block[at] = at;
  s.block_end[at] = at + 1;

  Class_state& placed = s.classes[cls];
  if (--placed.unplaced == 0) {
    if (placed.candidate != none) {
      const std::uint32_t moved = s.candidates.back();
      s.candidates[placed.candidate] = moved;
      s.classes[moved].candidate = placed.candidate;
      s.candidates.pop_back();
      placed.candidate = none;
    }
    if (placed.frontier != none) {
      const std::uint32_t moved = s.frontier.back();
      s.frontier[placed.frontier] = moved;
      s.classes[moved].frontier = placed.frontier;
      s.frontier.pop_back();
      placed.frontier = none;
    }
  }

  ++stamp_;
  auto add_row = [&](std::int32_t node, std::uint32_t label, bool into_class) {
    if (s.position[as_index(node)] <= at) return;
    const std::uint32_t c = class_of_[as_index(node)];
    auto& stamp = into_class ? in_stamp_[c] : out_stamp_[c];
    if (stamp == stamp_) return;  // a twin of this node has the row already
    stamp = stamp_;
    Class_state& cs = s.classes[c];
    const bool first = cs.in_rows + cs.out_rows == 0;
    if (into_class) {
      s.rows[in_begin_[c] + cs.in_rows++] = {x, label};
    } else {
      s.rows[out_begin_[c] + cs.out_rows++] = {x, label};
    }
    if (first && cs.candidate != none) {
      cs.frontier = static_cast<std::uint32_t>(s.frontier.size());
      s.frontier.push_back(c);
    }
  };
  if (links_.directed()) {
    for (const Pattern_neighbour& nb : links_.out_of(x)) add_row(nb.node, nb.label, true);
    for (const Pattern_neighbour& nb : links_.into(x)) add_row(nb.node, nb.label, false);
  } else {
    for (const Pattern_neighbour& nb : links_.into(x)) add_row(nb.node, nb.label, true);
  }
  if (links_.self_label(x) != 0) s.selfs.push_back({at + 1, links_.self_label(x)});
}

// No unplaced node of the current group is linked to another one: with none
// of them linked to a placed node either, every order of them ties until
// the group is placed, so they are placed as one block.
bool Order_search::group_is_unlinked(const Order_state& s) const {
  for (const std::uint32_t c : s.candidates) {
    for (std::uint32_t m = 0; m < s.classes[c].unplaced; ++m) {
      const std::int32_t x = s.members[class_begin_[c] + m];
      for (const auto list : {links_.into(x), links_.out_of(x)}) {
        for (const Pattern_neighbour& nb : list) {
          if (group_of_[as_index(nb.node)] == group_ && s.position[as_index(nb.node)] >= fixed_) return false;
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
void Order_search::several_candidates(std::uint32_t state) {
  Order_state& s = states_[state];
  if (s.dead) return;
  if (s.pending != none || (s.frontier.empty() && group_is_unlinked(s))) {
    if (s.pending == none) s.pending = fixed_;
    key_.clear();
    offer(state, none);
    return;
  }
  if (s.frontier.empty()) {
    key_.clear();
    for (const std::uint32_t c : s.candidates) offer(state, c);
    return;
  }
  bool blocks_matter = false;
  if (s.wide_blocks > 0) {
    for (const std::uint32_t c : s.frontier) {
      const Class_state& cs = s.classes[c];
      for (const auto& [begin, count] : {std::pair{in_begin_[c], cs.in_rows}, std::pair{out_begin_[c], cs.out_rows}}) {
        for (std::uint32_t r = begin; r < begin + count && !blocks_matter; ++r) {
          const std::uint32_t b = s.block[s.position[as_index(s.rows[r].node)]];
          blocks_matter = s.block_end[b] - b > 1;
        }
      }
    }
  }
  if (blocks_matter) {
    blocks_filter(state);
    return;
  }
  if (s.frontier.size() == 1) {
    key_.clear();
    key_of(s, s.frontier.front(), 0, fixed_);
    offer(state, s.frontier.front());
    return;
  }
  filter(s);
  choices_.clear();
  for (const std::uint32_t k : alive_) choices_.push_back(s.frontier[k]);
  for (const std::uint32_t c : choices_) {
    key_.clear();
    key_of(states_[state], c, 0, fixed_);
    offer(state, c);
  }
}

// The key is the code of the first fixed+1 positions reduced to what can
// differ between the kept orders: the entries of the fixed positions with
// themselves (indexes 0 .. fixed-1), then the whole new shell.
void Order_search::one_candidate(std::uint32_t state) {
  const Order_state& s = states_[state];
  const std::uint32_t rows = links_.directed() ? 2 * fixed_ : fixed_;
  key_.clear();
  if (s.pending != none) {
    // The last node of a block of unlinked nodes: their best order puts the
    // largest links to themselves first.
    for (const Self_row& r : s.selfs) {
      if (r.position - 1 < s.pending) key_.push_back({r.position - 1, r.label});
    }
    std::vector<std::uint32_t> labels;
    for (std::uint32_t q = s.pending; q < fixed_; ++q) labels.push_back(links_.self_label(s.order[q]));
    labels.push_back(links_.self_label(next_member(s, s.candidates.front())));
    std::sort(labels.begin(), labels.end(), std::greater<>());
    for (std::uint32_t k = 0; k + 1 < labels.size(); ++k) {
      if (labels[k] != 0) key_.push_back({s.pending + k, labels[k]});
    }
    if (labels.back() != 0) key_.push_back({fixed_ + rows, labels.back()});
    offer(state, none);
    return;
  }
  const std::uint32_t c = s.candidates.front();
  for (const Self_row& r : s.selfs) key_.push_back({r.position - 1, r.label});
  key_of(s, c, fixed_, 2 * fixed_);
  const std::uint32_t self = links_.self_label(next_member(s, c));
  if (self != 0) key_.push_back({fixed_ + rows, self});
  offer(state, c);
}

// Goes through the rows of the table in order and keeps the candidates linked
// in that row, unless none is; stops when one candidate is left. Twins have
// equal columns, so a class stands for all of its members. Only candidates
// with a row can survive once one of them has a row, so the frontier holds
// the choices. Every row lies in a block of one position here.
void Order_search::filter(const Order_state& s) {
  table_.clear();
  for (std::uint32_t k = 0; k < s.frontier.size(); ++k) {
    const std::uint32_t c = s.frontier[k];
    const Class_state& cs = s.classes[c];
    for (std::uint32_t r = 0; r < cs.in_rows; ++r) {
      table_.push_back({s.position[as_index(s.rows[in_begin_[c] + r].node)], k});
    }
    for (std::uint32_t r = 0; r < cs.out_rows; ++r) {
      table_.push_back({fixed_ + s.position[as_index(s.rows[out_begin_[c] + r].node)], k});
    }
  }
  std::sort(table_.begin(), table_.end(), [](const Row_entry& a, const Row_entry& b) { return a.row < b.row; });
  alive_.resize(s.frontier.size());
  std::iota(alive_.begin(), alive_.end(), 0u);
  alive_flag_.assign(s.frontier.size(), 1);
  if (in_row_.size() < s.frontier.size()) in_row_.resize(s.frontier.size(), 0);
  for (std::size_t r = 0; r < table_.size() && alive_.size() != 1;) {
    std::size_t end = r;
    std::size_t survivors = 0;
    ++row_stamp_;
    for (; end < table_.size() && table_[end].row == table_[r].row; ++end) {
      if (alive_flag_[table_[end].choice]) ++survivors;
      in_row_[table_[end].choice] = row_stamp_;
    }
    r = end;
    if (survivors == 0 || survivors == alive_.size()) continue;
    std::size_t kept = 0;
    for (const std::uint32_t k : alive_) {
      if (in_row_[k] == row_stamp_) {
        alive_[kept++] = k;
      } else {
        alive_flag_[k] = 0;
      }
    }
    alive_.resize(kept);
  }
}

// The placed nodes linked to the candidate class, grouped by block and, in
// each block, in the order of the arrangement that gives the class its best
// shell: by descending label of the link to the class, then (directed) of
// the link from it. Nodes that tie there may stand in either order.
void Order_search::neighbours_of(const Order_state& s, std::uint32_t cls) {
  neighbours_.clear();
  ++seen_stamp_;
  const Class_state& cs = s.classes[cls];
  for (std::uint32_t r = in_begin_[cls]; r < in_begin_[cls] + cs.in_rows; ++r) {
    const std::int32_t w = s.rows[r].node;
    const std::uint32_t p = s.position[as_index(w)];
    seen_[as_index(w)] = seen_stamp_;
    seen_at_[as_index(w)] = static_cast<std::uint32_t>(neighbours_.size());
    neighbours_.push_back({s.block[p], s.rows[r].label, 0, p, w});
  }
  for (std::uint32_t r = out_begin_[cls]; r < out_begin_[cls] + cs.out_rows; ++r) {
    const std::int32_t w = s.rows[r].node;
    if (seen_[as_index(w)] == seen_stamp_) {
      neighbours_[seen_at_[as_index(w)]].out = s.rows[r].label;
      continue;
    }
    const std::uint32_t p = s.position[as_index(w)];
    neighbours_.push_back({s.block[p], 0, s.rows[r].label, p, w});
  }
  std::sort(neighbours_.begin(), neighbours_.end(), [](const Neighbour& a, const Neighbour& b) {
    if (a.block != b.block) return a.block < b.block;
    if (a.in != b.in) return a.in > b.in;
    if (a.out != b.out) return a.out > b.out;
    return a.position < b.position;
  });
}

// Appends the class's column in its best arrangement: the links from placed
// nodes at in_offset + position, then those to placed nodes at out_offset +
// position.
void Order_search::key_of(const Order_state& s, std::uint32_t cls, std::uint32_t in_offset, std::uint32_t out_offset) {
  const Class_state& cs = s.classes[cls];
  if (!s.ever_wide) {
    // Rows were added as their nodes were placed, so they are in position order.
    for (std::uint32_t r = in_begin_[cls]; r < in_begin_[cls] + cs.in_rows; ++r) {
      key_.push_back({in_offset + s.position[as_index(s.rows[r].node)], s.rows[r].label});
    }
    for (std::uint32_t r = out_begin_[cls]; r < out_begin_[cls] + cs.out_rows; ++r) {
      key_.push_back({out_offset + s.position[as_index(s.rows[r].node)], s.rows[r].label});
    }
    return;
  }
  neighbours_of(s, cls);
  std::vector<Entry> out;
  std::uint32_t rank = 0;
  for (std::size_t k = 0; k < neighbours_.size(); ++k) {
    rank = k > 0 && neighbours_[k].block == neighbours_[k - 1].block ? rank + 1 : 0;
    const std::uint32_t p = neighbours_[k].block + rank;
    if (neighbours_[k].in != 0) key_.push_back({in_offset + p, neighbours_[k].in});
    if (neighbours_[k].out != 0) out.push_back({out_offset + p, neighbours_[k].out});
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
void Order_search::blocks_filter(std::uint32_t state) {
  const Order_state& s = states_[state];
  choices_ = s.frontier;
  const std::size_t m = choices_.size();
  work_ += m * m;  // every candidate is judged against every other one
  presence_.resize(m);
  choice_keys_.resize(m);
  std::vector<char> alive(m, 1);
  for (std::size_t i = 0; i < m; ++i) {
    const std::uint32_t u = choices_[i];
    key_.clear();
    key_of(s, u, 0, fixed_);
    choice_keys_[i] = key_;
    // key_of left u's neighbours in neighbours_: arrange the blocks they lie in.
    ++arranged_mark_;
    Presence& mine = presence_[i];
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
      for (std::uint32_t q = nb.block; q < s.block_end[nb.block]; ++q) {
        const std::int32_t w = s.order[q];
        if (arranged_stamp_[as_index(w)] == arranged_mark_) continue;
        arranged_[as_index(w)] = next++;
        arranged_stamp_[as_index(w)] = arranged_mark_;
      }
    }
    std::sort(mine.out.begin(), mine.out.end());
    auto at = [&](std::int32_t w) {
      return arranged_stamp_[as_index(w)] == arranged_mark_ ? arranged_[as_index(w)] : s.position[as_index(w)];
    };
    for (std::size_t j = 0; j < m && alive[i]; ++j) {
      if (j == i) continue;
      const std::uint32_t v = choices_[j];
      const Class_state& vs = s.classes[v];
      Presence& other = other_presence_;
      other.in.clear();
      other.out.clear();
      for (std::uint32_t r = in_begin_[v]; r < in_begin_[v] + vs.in_rows; ++r) other.in.push_back(at(s.rows[r].node));
      for (std::uint32_t r = out_begin_[v]; r < out_begin_[v] + vs.out_rows; ++r) other.out.push_back(at(s.rows[r].node));
      std::sort(other.in.begin(), other.in.end());
      std::sort(other.out.begin(), other.out.end());
      std::uint32_t decided = 0;
      int c = compare_presence(other.in, mine.in, decided);
      const bool on_out = c == 0;
      if (on_out) c = compare_presence(other.out, mine.out, decided);
      if (c <= 0) continue;
      alive[i] = 0;
      if (!on_out) continue;
      // v wins on its links to block b: in every arrangement only if they include u's.
      const std::uint32_t b = s.block[decided];
      if (s.block_end[b] - b == 1) continue;
      ++seen_stamp_;
      for (std::uint32_t r = out_begin_[v]; r < out_begin_[v] + vs.out_rows; ++r) seen_[as_index(s.rows[r].node)] = seen_stamp_;
      const Class_state& us = s.classes[u];
      for (std::uint32_t r = out_begin_[u]; r < out_begin_[u] + us.out_rows; ++r) {
        const std::int32_t w = s.rows[r].node;
        if (s.block[s.position[as_index(w)]] == b && seen_[as_index(w)] != seen_stamp_) {
          take_apart(state, b);
          return;
        }
      }
    }
  }
  for (std::size_t i = 0; i < m; ++i) {
    if (!alive[i]) continue;
    key_ = choice_keys_[i];
    offer(state, choices_[i]);
  }
}

// Replaces the state by one state per node of the block, with that node
// first and the rest of the block as a block; the parts are judged in this
// step like any other state.
void Order_search::take_apart(std::uint32_t state, std::uint32_t block) {
  Order_state whole = std::move(states_[state]);
  states_[state].dead = true;
  const std::uint32_t end = whole.block_end[block];
  for (std::uint32_t q = block; q < end; ++q) {
    Order_state part = whole;
    const std::int32_t first = part.order[block];
    const std::int32_t chosen = part.order[q];
    part.order[block] = chosen;
    part.order[q] = first;
    part.position[as_index(chosen)] = block;
    part.position[as_index(first)] = q;
    part.block_end[block] = block + 1;
    const std::uint32_t rest = block + 1;
    for (std::uint32_t k = rest; k < end; ++k) part.block[k] = rest;
    part.block_end[rest] = end;
    if (end - rest == 1) --part.wide_blocks;
    states_.push_back(std::move(part));
  }
}

// Keeps the candidate when its key (key_) is at least the best of this step.
void Order_search::offer(std::uint32_t state, std::uint32_t cls) {
  int c = 1;
  if (have_best_) {
    c = 0;
    const std::size_t size = std::min(key_.size(), best_.size());
    for (std::size_t k = 0; k < size && c == 0; ++k) {
      if (key_[k].index != best_[k].index) {
        c = key_[k].index < best_[k].index ? 1 : -1;
      } else if (key_[k].label != best_[k].label) {
        c = key_[k].label < best_[k].label ? -1 : 1;
      }
    }
    if (c == 0 && key_.size() != best_.size()) c = key_.size() > best_.size() ? 1 : -1;
    if (c < 0) return;
  }
  if (c > 0) {
    children_.clear();
    best_ = key_;
    have_best_ = true;
  }
  children_.push_back({state, cls, false});
}

// The tied candidates children_[begin, end) of one kept state: of every set
// that automorphisms keeping the state's placed nodes and blocks carry into
// each other, only the first stays. Candidates in different cells of the
// state's refined partition cannot be carried into each other.
void Order_search::reduce_ties(std::size_t begin, std::size_t end) {
  Order_state& s = states_[children_[begin].state];
  if (!symmetry_read_) {
    if (!symmetry_) symmetry_ = std::make_unique<Pattern_symmetry>();
    symmetry_->read(links_);
    symmetry_read_ = true;
  }
  if (!s.partition) s.partition = symmetry_->base();
  // Blocks only ever split, so separating the present ones refines what an
  // earlier step separated.
  for (std::uint32_t q = 0; q < fixed_; q = s.block_end[q]) {
    if (s.block_end[q] - q == 1) {
      symmetry_->individualize(*s.partition, s.order[q]);
    } else {
      symmetry_->separate(*s.partition, s.order.data() + q, s.block_end[q] - q);
    }
  }
  const Cell_partition& parent = *s.partition;
  if (parent.discrete()) return;

  tied_.clear();
  for (std::size_t k = begin; k < end; ++k) {
    tied_.push_back({static_cast<std::uint32_t>(k), parent.cell_of(next_member(s, children_[k].cls))});
  }
  std::stable_sort(tied_.begin(), tied_.end(), [](const Tied& a, const Tied& b) { return a.cell < b.cell; });
  for (std::size_t t = 0; t < tied_.size();) {
    std::size_t e = t + 1;
    while (e < tied_.size() && tied_[e].cell == tied_[t].cell) ++e;
    if (e - t > 1) reduce_cell(s, t, e);
    t = e;
  }
}

// The partition of the state the candidate class leads to: the blocks it
// is linked into split as its best arrangement splits them, then its node
// placed.
void Order_search::child_partition(const Order_state& s, std::uint32_t cls, Cell_partition& p) {
  if (s.ever_wide) {
    neighbours_of(s, cls);
    for (std::size_t k = 0; k < neighbours_.size();) {
      const std::uint32_t b = neighbours_[k].block;
      std::size_t e = k;
      while (e < neighbours_.size() && neighbours_[e].block == b) ++e;
      if (s.block_end[b] - b > 1) {
        for (std::size_t r = k; r < e;) {
          std::size_t t = r;
          block_nodes_.clear();
          while (t < e && neighbours_[t].in == neighbours_[r].in && neighbours_[t].out == neighbours_[r].out) {
            block_nodes_.push_back(neighbours_[t++].node);
          }
          symmetry_->separate(p, block_nodes_.data(), block_nodes_.size());
          r = t;
        }
      }
      k = e;
    }
  }
  symmetry_->individualize(p, next_member(s, cls));
}

// Per node: the first position of its block in the state the candidate
// class leads to (none for unplaced nodes).
void Order_search::child_blocks(const Order_state& s, std::uint32_t cls, std::vector<std::uint32_t>& block_of) {
  block_of.assign(n_ + 1, none);
  for (std::uint32_t q = 0; q < fixed_; ++q) block_of[as_index(s.order[q])] = s.block[q];
  block_of[as_index(next_member(s, cls))] = fixed_;
  if (!s.ever_wide) return;
  neighbours_of(s, cls);
  for (std::size_t k = 0; k < neighbours_.size();) {
    const std::uint32_t b = neighbours_[k].block;
    std::size_t e = k;
    while (e < neighbours_.size() && neighbours_[e].block == b) ++e;
    if (s.block_end[b] - b > 1) {
      std::uint32_t start = b;
      for (std::size_t r = k; r < e; ++r) {
        if (r > k && (neighbours_[r].in != neighbours_[r - 1].in || neighbours_[r].out != neighbours_[r - 1].out)) {
          start = b + static_cast<std::uint32_t>(r - k);
        }
        block_of[as_index(neighbours_[r].node)] = start;
      }
      // The block's other nodes form the block after the linked ones.
      ++seen_stamp_;
      for (std::size_t r = k; r < e; ++r) seen_[as_index(neighbours_[r].node)] = seen_stamp_;
      const std::uint32_t rest = b + static_cast<std::uint32_t>(e - k);
      for (std::uint32_t q = b; q < s.block_end[b]; ++q) {
        if (seen_[as_index(s.order[q])] != seen_stamp_) block_of[as_index(s.order[q])] = rest;
      }
    }
    k = e;
  }
}

// tied_[begin, end): candidates in one cell. Each is compared with the
// candidates kept before it; an automorphism found also joins every other
// pair of candidates it carries into each other.
void Order_search::reduce_cell(const Order_state& s, std::size_t begin, std::size_t end) {
  const std::size_t count = end - begin;
  parent_of_.resize(count);
  std::iota(parent_of_.begin(), parent_of_.end(), 0u);
  has_kept_.assign(count, 0);
  auto find = [&](std::uint32_t x) {
    while (parent_of_[x] != x) x = parent_of_[x] = parent_of_[parent_of_[x]];
    return x;
  };
  for (std::size_t k = 0; k < count; ++k) class_child_[children_[tied_[begin + k].child].cls] = static_cast<std::uint32_t>(k);
  kept_.clear();
  for (std::size_t k = 0; k < count; ++k) {
    Child& child = children_[tied_[begin + k].child];
    if (has_kept_[find(static_cast<std::uint32_t>(k))]) {
      child.dropped = true;
      continue;
    }
    Kept mine{*s.partition, {}};
    child_partition(s, child.cls, mine.partition);
    child_blocks(s, child.cls, mine.block_of);
    bool carried = false;
    work_ += kept_.size();  // a search for a map per candidate kept
    for (const Kept& kept : kept_) {
      if (!symmetry_->find_automorphism(kept.partition, mine.partition, map_)) continue;
      bool keeps_blocks = true;
      for (std::size_t v = 1; v <= n_ && keeps_blocks; ++v) {
        keeps_blocks = kept.block_of[v] == mine.block_of[as_index(map_[v])];
      }
      if (!keeps_blocks) continue;
      carried = true;
      for (std::size_t j = 0; j < count; ++j) {
        const std::int32_t image = map_[as_index(next_member(s, children_[tied_[begin + j].child].cls))];
        const std::uint32_t other = class_child_[class_of_[as_index(image)]];
        if (other == none) continue;
        const std::uint32_t a = find(static_cast<std::uint32_t>(j));
        const std::uint32_t b = find(other);
        if (a != b) {
          parent_of_[b] = a;
          has_kept_[a] = static_cast<char>(has_kept_[a] | has_kept_[b]);
        }
      }
      break;
    }
    if (carried) {
      child.dropped = true;
      continue;
    }
    has_kept_[find(static_cast<std::uint32_t>(k))] = 1;
    kept_.push_back(std::move(mine));
  }
  for (std::size_t k = 0; k < count; ++k) class_child_[children_[tied_[begin + k].child].cls] = none;
}

// Keeps, in every block the class is linked into, the arrangements that give
// it its best shell: its linked nodes first, in their best order, each run
// of nodes that tie there a block of its own, the other nodes a block after them.
void Order_search::rearrange(Order_state& s, std::uint32_t cls) {
  neighbours_of(s, cls);
  for (std::size_t k = 0; k < neighbours_.size();) {
    const std::uint32_t b = neighbours_[k].block;
    std::size_t e = k;
    while (e < neighbours_.size() && neighbours_[e].block == b) ++e;
    const std::uint32_t end = s.block_end[b];
    if (end - b > 1) {
      ++seen_stamp_;
      block_nodes_.clear();
      for (std::size_t r = k; r < e; ++r) {
        block_nodes_.push_back(neighbours_[r].node);
        seen_[as_index(neighbours_[r].node)] = seen_stamp_;
      }
      for (std::uint32_t q = b; q < end; ++q) {
        if (seen_[as_index(s.order[q])] != seen_stamp_) block_nodes_.push_back(s.order[q]);
      }
      for (std::uint32_t q = b; q < end; ++q) {
        s.order[q] = block_nodes_[q - b];
        s.position[as_index(s.order[q])] = q;
      }
      --s.wide_blocks;
      auto close = [&](std::uint32_t from, std::uint32_t to) {
        for (std::uint32_t q = from; q < to; ++q) s.block[q] = from;
        s.block_end[from] = to;
        if (to - from > 1) ++s.wide_blocks;
      };
      std::uint32_t from = b;
      for (std::size_t r = k + 1; r <= e; ++r) {
        if (r == e || neighbours_[r].in != neighbours_[r - 1].in || neighbours_[r].out != neighbours_[r - 1].out) {
          const auto to = b + static_cast<std::uint32_t>(r - k);
          close(from, to);
          from = to;
        }
      }
      if (from < end) close(from, end);
    }
    k = e;
  }
}

// The block of unlinked nodes ends with its group: of its orders only those
// with the largest links to themselves first remain, and nodes with equal
// such links stay a block.
void Order_search::close_pending(Order_state& s) {
  const std::uint32_t begin = s.pending;
  const std::uint32_t end = fixed_ + 1;
  std::stable_sort(s.order.begin() + begin, s.order.begin() + end, [&](std::int32_t a, std::int32_t b) {
    return links_.self_label(a) > links_.self_label(b);
  });
  while (!s.selfs.empty() && s.selfs.back().position > begin) s.selfs.pop_back();
  std::uint32_t from = begin;
  for (std::uint32_t q = begin; q < end; ++q) {
    s.position[as_index(s.order[q])] = q;
    const std::uint32_t self = links_.self_label(s.order[q]);
    if (self != 0) s.selfs.push_back({q + 1, self});
    if (q + 1 == end || links_.self_label(s.order[q + 1]) != self) {
      for (std::uint32_t k = from; k <= q; ++k) s.block[k] = from;
      s.block_end[from] = q + 1;
      if (q + 1 - from > 1) {
        ++s.wide_blocks;
        s.ever_wide = true;
      }
      from = q + 1;
    }
  }
  s.pending = none;
}

// The candidates that stay become the kept states of the next step; a state
// with one such candidate is advanced in place.
void Order_search::advance() {
  next_states_.clear();
  for (std::size_t begin = 0; begin < children_.size();) {
    const std::uint32_t o = children_[begin].state;
    std::size_t end = begin + 1;
    while (end < children_.size() && children_[end].state == o) ++end;
    std::size_t last = end;
    for (std::size_t k = begin; k < end; ++k) {
      if (!children_[k].dropped) last = k;
    }
    for (std::size_t k = begin; k < end; ++k) {
      if (children_[k].dropped) continue;
      if (k == last) {
        next_states_.push_back(std::move(states_[o]));
      } else {
        next_states_.push_back(states_[o]);
      }
      Order_state& t = next_states_.back();
      if (children_[k].cls == none) {
        place(t, t.candidates.front(), fixed_);
        if (fixed_ + 1 == groups_[group_].end) close_pending(t);
      } else {
        if (t.wide_blocks > 0) rearrange(t, children_[k].cls);
        place(t, children_[k].cls, fixed_);
      }
    }
    begin = end;
  }
  states_.swap(next_states_);
  ++fixed_;
  if (fixed_ < n_ && fixed_ == groups_[group_].end) {
    ++group_;
    for (Order_state& s : states_) enter_group(s, group_);
  }
}

// The whole code of an order, shell order: one entry per pair of linked
// positions, holding the label of the last unit between them.
Code Order_search::encode(const Order_state& s) const {
  Code code = Code::of_size(code_size(n_, links_.directed()));
  std::vector<Code_entry> entries;
  entries.reserve(links_.units().size());
  for (const Pattern_unit& u : links_.units()) {
    const std::size_t p1 = s.position[as_index(u.from)] + 1;
    const std::size_t p2 = s.position[as_index(u.to)] + 1;
    const std::size_t index = links_.directed() ? directed_shell_index(p1, p2) : undirected_shell_index(p1, p2);
    entries.push_back({static_cast<std::uint32_t>(index), u.label});
  }
  code.assign_writes(std::move(entries));
  return code;
}

}  // namespace murex
