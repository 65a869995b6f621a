// The order search: which route a pattern takes, the loop over positions,
// and the code of the order found.
#include "canonical/order_search.h"

#include <algorithm>
#include <numeric>

#include "graph/graph.h"
#include "canonical/code_index.h"
#include "base/fatal.h"

namespace murex {

Canonical_label Order_search::run(Graph& graph) {
  graph_ = &graph;
  links_.read(graph, directed_);
  node_count_ = links_.node_count();
  symmetry_read_ = false;
  work_ = 0;
  peak_ = 0;
  twins_known_ = false;
  route_ = Route::direct;
  Canonical_label result;
  if (node_count_ == 0) return result;
  original_.resize(node_count_ + 1);
  std::iota(original_.begin(), original_.end(), 0);
  sort_into_groups(result);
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
  for (std::size_t k = 0; k < node_count_; ++k) original_[k + 1] = order[k];
  // The twin classes carry over: renamed, each by its member's new number.
  std::vector<std::uint32_t>& number = group_of_;  // free until sort_into_groups
  number.assign(node_count_ + 1, 0);
  for (std::size_t k = 0; k < node_count_; ++k) number[as_index(order[k])] = static_cast<std::uint32_t>(k + 1);
  renumbered_twin_.assign(node_count_ + 1, 0);
  for (std::size_t k = 1; k <= node_count_; ++k) {
    renumbered_twin_[k] = static_cast<std::int32_t>(number[as_index(twin_copy_[as_index(original_[k])])]);
  }
  twins_known_ = true;
  result.node_labels().clear();
  sort_into_groups(result);
  // What the search finds on the renumbered pattern depends on nothing else:
  // a pattern met before in any numbering has the same renumbered pattern.
  outcome_key();
  if (const auto known = outcomes_.find(outcome_words_); known != outcomes_.end()) {
    const Outcome& outcome = known->second;
    route_ = outcome.route;
    work_ = outcome.work;
    peak_ = outcome.peak;
    if (route_ == Route::fallback) refined_node_labels(result);
    result.code() = outcome.code;
    return result;
  }
  route_ = Route::refined;
  if (!search(result, true)) {
    // Over the budget: the refined order itself, now the numbering.
    route_ = Route::fallback;
    std::vector<std::int32_t> identity(node_count_);
    std::iota(identity.begin(), identity.end(), 1);
    refined_node_labels(result);
    std::vector<Code_entry> entries;
    shell_code(links_, identity, seen_, entries);
    result.code() = Code::of_size(code_length(node_count_, links_.directed()));
    result.code().assign_entries(std::move(entries));
  }
  // Only searches that came near the budget are worth their entry.
  if (4 * work_ > budget_.work) outcomes_.emplace(outcome_words_, Outcome{route_, result.code(), work_, peak_});
  return result;
}

// The node labels in the refined order, which is now the numbering.
void Order_search::refined_node_labels(Canonical_label& result) const {
  result.node_labels().clear();
  for (std::size_t k = 1; k <= node_count_; ++k) result.node_labels().push_back(graph_->node_at(original_[k])->get_label());
}

// Everything the search reads of the renumbered pattern, as words: per node
// its label, degree, link to itself and the lengths of its neighbour lists,
// then the lists (node and label per neighbour). The code is written from
// the same links, the last unit of every pair deciding.
void Order_search::outcome_key() {
  std::vector<std::uint32_t>& words = outcome_words_;
  words.clear();
  words.push_back(static_cast<std::uint32_t>(node_count_));
  for (std::size_t k = 1; k <= node_count_; ++k) {
    const auto node = static_cast<std::int32_t>(k);
    words.push_back(links_.node_label(node));
    words.push_back(links_.degree(node));
    words.push_back(links_.self_label(node));
    words.push_back(static_cast<std::uint32_t>(links_.into(node).size()));
    words.push_back(static_cast<std::uint32_t>(links_.out_of(node).size()));
  }
  for (std::size_t k = 1; k <= node_count_; ++k) {
    const auto node = static_cast<std::int32_t>(k);
    for (const auto list : {links_.into(node), links_.out_of(node)}) {
      for (const Pattern_neighbour& nb : list) {
        words.push_back(static_cast<std::uint32_t>(nb.node));
        words.push_back(nb.label);
      }
    }
  }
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
  const std::size_t work_limit = budget_.work + node_count_;
  fixed_ = 0;
  group_ = 0;
  number_twin_classes();
  seen_.assign(node_count_ + 1, 0);
  seen_at_.resize(node_count_ + 1);
  arranged_.resize(node_count_ + 1);
  arranged_stamp_.assign(node_count_ + 1, 0);
  seen_stamp_ = 0;
  arranged_mark_ = 0;
  // The first state reuses the storage of a state of the last pattern.
  if (kept_states_.empty()) kept_states_.emplace_back();
  while (kept_states_.size() > 1) {
    keep_spare(std::move(kept_states_.back()));
    kept_states_.pop_back();
  }
  set_up_first_state(kept_states_.front());
  for (;;) {
    const bool several = groups_[group_].end - fixed_ > 1;
    children_.clear();
    have_best_ = false;
    // Taking a state apart appends the parts, which this loop then visits.
    for (std::uint32_t kept = 0; kept < kept_states_.size(); ++kept) {
      if (several) {
        offer_group_candidates(kept);
      } else {
        offer_last_of_group(kept);
      }
      if (bounded && work_ > work_limit) return false;
    }
    if (bounded && (children_.size() > budget_.states || kept_states_.size() > budget_.states || work_ > work_limit)) {
      return false;
    }
    if (several) {
      for (std::size_t begin = 0; begin < children_.size();) {
        std::size_t end = begin + 1;
        while (end < children_.size() && children_[end].state == children_[begin].state) ++end;
        if (end - begin > 1) drop_symmetric_ties(begin, end);
        begin = end;
      }
    }
    advance_kept_states();
    // Some candidate of every order passes the filter, and every state stands for orders.
    if (kept_states_.empty()) MUREX_INTERNAL_ERROR();
    work_ += kept_states_.size();
    peak_ = std::max(peak_, std::max(kept_states_.size(), children_.size()));
    if (bounded && work_ > work_limit) return false;
    if (fixed_ == node_count_) {
      result.code() = code_of(kept_states_.front());
      return true;
    }
  }
}

// The whole code of an order, shell order: one entry per pair of linked
// positions, holding the label of the last unit between them.
Code Order_search::code_of(const Order_state& state) const {
  Code code = Code::of_size(code_length(node_count_, links_.directed()));
  std::vector<Code_entry> entries;
  entries.reserve(links_.units().size());
  for (const Pattern_unit& u : links_.units()) {
    const std::size_t p1 = state.position[as_index(u.from)] + 1;
    const std::size_t p2 = state.position[as_index(u.to)] + 1;
    const std::size_t index = links_.directed() ? directed_shell_index(p1, p2) : undirected_shell_index(p1, p2);
    entries.push_back({static_cast<std::uint32_t>(index), u.label});
  }
  code.assign_writes(std::move(entries));
  return code;
}

}  // namespace murex
