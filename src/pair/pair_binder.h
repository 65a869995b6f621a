#pragma once
// A pair type: everything the search knows about the pairs that share one
// canonical label. It is that canonical label, holds the pair records seen
// with it (one per distinct pair pattern), and keeps for every class a map
// from graph to occurrence count (always at least 1). Graphs are named by
// their numbers in their class's data file, which every branch shares
// whichever copy of a graph it holds; the maps iterate in ascending graph
// number, so every print-out and rewrite order is the same from run to run.
//
// The branches of the beam share their pair types until one changes them
// (pair/pair_type_registry.h): a record never changes once added, so a copy
// made for a branch shares the records and copies only the counts.

#include <cstdint>
#include <algorithm>
#include <utility>
#include <memory>
#include <span>
#include <ostream>
#include <vector>

#include "eval/counted_pattern.h"
#include "graph/graph.h"
#include "graph/pair.h"

namespace murex {

// Graph number -> occurrence count (at least 1), in ascending graph number:
// a sorted vector, so that cloning a pair type copies one block and counting
// walks contiguous entries. Graphs are added mostly in ascending order.
class Occurrence_map {
 public:
  using value_type = std::pair<std::int32_t, std::int32_t>;
  using iterator = std::vector<value_type>::iterator;
  using const_iterator = std::vector<value_type>::const_iterator;

  iterator begin() { return entries_.begin(); }
  iterator end() { return entries_.end(); }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }

  iterator find(std::int32_t graph) {
    const auto at = lower_bound(graph);
    return at != entries_.end() && at->first == graph ? at : entries_.end();
  }
  // Inserts (graph, count) when the graph is absent; the entry and whether it was inserted.
  std::pair<iterator, bool> emplace(std::int32_t graph, std::int32_t count) {
    if (entries_.empty() || entries_.back().first < graph) {
      entries_.emplace_back(graph, count);
      return {entries_.end() - 1, true};
    }
    const auto at = lower_bound(graph);
    if (at != entries_.end() && at->first == graph) return {at, false};
    return {entries_.insert(at, value_type{graph, count}), true};
  }
  void erase(iterator at) { entries_.erase(at); }
  // Drops every entry whose count is 0.
  void drop_zero_counts() {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const value_type& e) { return e.second == 0; }),
                   entries_.end());
  }
  // Appends an entry known to follow every present one.
  void append(std::int32_t graph, std::int32_t count) { entries_.emplace_back(graph, count); }
  // Adds one occurrence for each graph of `graphs` (ascending, repeats
  // allowed) and appends the graphs that were absent to `added`, ascending.
  // The absent ones are merged in at once, so a batch costs one pass over
  // the entries however many of them land in the middle.
  void add_sorted(std::span<const std::int32_t> graphs, std::vector<std::int32_t>& added) {
    const std::size_t old_size = entries_.size();
    for (std::size_t k = 0; k < graphs.size();) {
      const std::int32_t graph = graphs[k];
      std::int32_t count = 1;
      while (k + static_cast<std::size_t>(count) < graphs.size() && graphs[k + static_cast<std::size_t>(count)] == graph) {
        ++count;
      }
      k += static_cast<std::size_t>(count);
      const auto at = std::lower_bound(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(old_size), graph,
                                       [](const value_type& e, std::int32_t g) { return e.first < g; });
      if (at != entries_.begin() + static_cast<std::ptrdiff_t>(old_size) && at->first == graph) {
        at->second += count;
      } else {
        entries_.emplace_back(graph, count);
        added.push_back(graph);
      }
    }
    if (entries_.size() > old_size && old_size > 0 && entries_[old_size].first < entries_[old_size - 1].first) {
      std::inplace_merge(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(old_size), entries_.end(),
                         [](const value_type& a, const value_type& b) { return a.first < b.first; });
    }
  }
  void reserve(std::size_t n) { entries_.reserve(n); }

 private:
  iterator lower_bound(std::int32_t graph) {
    return std::lower_bound(entries_.begin(), entries_.end(), graph,
                            [](const value_type& e, std::int32_t g) { return e.first < g; });
  }

  std::vector<value_type> entries_;
};

class Pair_binder final : public Counted_pattern {
 public:
  // A pair type of the context's branch, with one (empty) map per class.
  explicit Pair_binder(Search_context* context);
  Pair_binder(const Pair_binder&) = delete;
  Pair_binder& operator=(const Pair_binder&) = delete;

  void set_canonical_label(const Canonical_label& label);

  // Takes ownership of the record.
  void add_pair_record(std::unique_ptr<Pair> record);
  void reset_pair_records() { record_cursor_ = 0; }
  Pair* next_pair_record();
  const std::vector<std::shared_ptr<Pair>>& pair_records() const { return pair_records_; }

  // Inserts (graph, 1) when absent; otherwise reports the entry for the caller to raise.
  std::pair<Occurrence_map::iterator, bool> add_occurrence(std::int32_t graph_number, std::int32_t class_index);
  // One occurrence for each of `graphs` (ascending, repeats allowed) in the
  // class; the graphs new to the pair type are appended to `added`, ascending.
  void add_occurrences(std::int32_t class_index, std::span<const std::int32_t> graphs, std::vector<std::int32_t>& added);
  // Lowers the count, erasing the entry at 0. True exactly when an entry was
  // erased and afterwards no class holds any entry.
  bool remove_occurrence(std::int32_t graph_number, std::int32_t class_index);
  // remove_occurrence for each occurrence in turn, stopping after the one
  // that leaves no entry (and then returning true). Entries that reach 0 are
  // closed up once at the end rather than one at a time.
  template <class Occurrences>
  bool remove_occurrences(const Occurrences& occurrences);
  const Occurrence_map& occurrences_of(std::int32_t class_index) const {
    return occurrences_[static_cast<std::size_t>(class_index)];
  }
  std::size_t class_count() const override { return occurrences_.size(); }
  std::uint32_t graphs_containing(std::size_t class_index) const override;
  std::uint32_t occurrences_in(std::size_t class_index) const override;
  void append_graphs(std::size_t class_index, std::vector<std::int32_t>& graphs) const override;

  // Evaluates with the installed chunk evaluation function and stores the value.
  void evaluate();
  // The same for the branch `branch`, which the pair type points to from now
  // on (see get_context): the one way its branch changes after it is made. A
  // pair type shared by several branches is evaluated by each of them in
  // turn, with the same counts and so the same value.
  void evaluate_in(Search_context& branch);
  bool is_candidate() const;
  double get_chunk_evaluation() const { return chunk_evaluation_; }
  double get_good_pair_evaluation() const { return good_pair_evaluation_; }

  Resolved_code link_labels_of_code() const override;

  // Makes this fresh pair type a copy of `source` for another branch: a cheap
  // share of the records (never changed once added), a copy of the counts
  // and values. The labels and graph numbers are those of every branch.
  void clone_from(const Pair_binder& source);
  void print(std::ostream& out) const;

  // The branch whose link-label table resolves the code: the one that made
  // it or, once evaluated, the one that evaluated it last (`evaluate_in`).
  // Every branch's table holds the very same link labels. A shared pair type
  // may outlive the branch it points to; the code is resolved only while
  // evaluating, right after `evaluate_in` has pointed it to a living branch.
  Search_context* get_context() const { return context_; }

 private:
  std::vector<std::shared_ptr<Pair>> pair_records_;
  std::vector<Occurrence_map> occurrences_;
  std::size_t nonempty_classes_ = 0;
  double chunk_evaluation_ = 0.0;
  double good_pair_evaluation_ = 0.0;
  std::size_t record_cursor_ = 0;
  Search_context* context_;
};

template <class Occurrences>
bool Pair_binder::remove_occurrences(const Occurrences& occurrences) {
  // Live entries per class while the zeroed ones wait in place; an entry at
  // 0 counts as absent, exactly as an erased one would.
  std::size_t zeroed[8] = {};
  const bool few_classes = occurrences_.size() <= 8;
  if (!few_classes) {
    for (const auto& o : occurrences) {
      if (remove_occurrence(o.graph_number, o.class_index)) return true;
    }
    return false;
  }
  bool any_zeroed = false;
  for (const auto& o : occurrences) {
    const auto c = static_cast<std::size_t>(o.class_index);
    auto& map = occurrences_[c];
    const auto found = map.find(o.graph_number);
    if (found == map.end() || found->second == 0) continue;
    if (--found->second > 0) continue;
    any_zeroed = true;
    if (++zeroed[c] == map.size()) {
      --nonempty_classes_;
      if (nonempty_classes_ == 0) break;
    }
  }
  if (any_zeroed) {
    for (std::size_t c = 0; c < occurrences_.size(); ++c) {
      if (zeroed[c] != 0) occurrences_[c].drop_zero_counts();
    }
  }
  return any_zeroed && nonempty_classes_ == 0;
}

}  // namespace murex
