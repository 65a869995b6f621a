#pragma once
// The per-branch context every element of a search state points to.
//
// It names the owning search state, and links what the elements of a branch
// in the rooms below src/search need of their branch (its class count, its
// link-label table, its pair-type registry), which the branch attaches when
// it makes them. It is the branch's rewrite log (graph/rewrite_log.h): it
// collects the pair changes of the current chunking step (units reported
// destroyed or created, turned into countable pairs with the run's factory
// and merged by pattern), and holds the placeholder node label (number 0,
// empty name) given to nodes the rewriting removes. Data graphs are shared by
// branches, so every branch cloned from another holds the same placeholder.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "graph/label.h"
#include "graph/link.h"
#include "graph/rewrite_log.h"
#include "pair/countable_pair.h"

namespace murex {

class Pair_type_registry;
class Search_state;

class Search_context final : public Rewrite_log {
 public:
  // The context of a branch over `class_count` classes of graphs.
  Search_context(Search_state* owner, std::size_t class_count);
  // A context for a branch cloned from the one `source` belongs to.
  Search_context(Search_state* owner, const Search_context& source);
  ~Search_context();
  Search_context(const Search_context&) = delete;
  Search_context& operator=(const Search_context&) = delete;

  Search_state* get_owner() const { return owner_; }
  // The classes of the branch (one graph database each): every pair type
  // keeps its occurrences per class.
  std::size_t class_count() const { return class_count_; }
  // The owner's link-label table and pair-type registry (a context with an
  // owner only: the owner links them with `attach` when it makes them).
  Link_label_table& link_labels() const { return *link_labels_; }
  Pair_type_registry& registry() const { return *registry_; }
  void attach(Link_label_table& link_labels, Pair_type_registry& registry) {
    link_labels_ = &link_labels;
    registry_ = &registry;
  }
  std::int32_t get_total_node_number() const { return total_node_number_; }
  std::int32_t get_total_unit_number() const { return total_unit_number_; }
  Node_label* placeholder_label() const override { return placeholder_.get(); }
  Rewrite_scratch& rewrite_scratch() override { return scratch_; }

  // A unit of graph `graph_number` of the class, with the pattern it shows.
  void record_created(std::int32_t class_index, std::int32_t graph_number, const Unit_pattern& unit) override;
  void record_destroyed(std::int32_t class_index, std::int32_t graph_number, const Unit_pattern& unit) override;

  void reset_created() {
    created_.sort();
    created_cursor_ = 0;
  }
  Countable_pair* next_created();
  void reset_destroyed() {
    destroyed_.sort();
    destroyed_cursor_ = 0;
  }
  Countable_pair* next_destroyed();
  // Destroys every collected countable pair.
  void clear_changes();

  std::size_t created_size() const { return created_.size(); }
  std::size_t destroyed_size() const { return destroyed_.size(); }

 private:
  // The countable pairs of one kind of change, merged by pattern: found by a
  // hash of the pattern while recorded, sorted into pattern order once when
  // they are read (the order in which the registry applies them).
  class Pair_set {
   public:
    void record(const Unit_pattern& probe, std::int32_t class_index, std::int32_t graph_number,
                Search_context* context);
    // Puts the pairs in pattern order (no-op when they are already).
    void sort();
    // The k-th pair in pattern order (after `sort`), null past the end.
    Countable_pair* at(std::size_t k) const { return k < order_.size() ? pairs_[order_[k]].get() : nullptr; }
    std::size_t size() const { return pairs_.size(); }
    void clear();

   private:
    void grow();

    std::vector<std::unique_ptr<Countable_pair>> pairs_;
    std::vector<std::size_t> hashes_;  // by pair, in recording order
    std::vector<std::uint32_t> order_;  // recording indexes in pattern order
    // Open addressing: 1 + index into pairs_ (by recording order), 0 for empty.
    std::vector<std::uint32_t> slots_;
    bool sorted_ = true;
  };

  static constexpr std::size_t past_end = static_cast<std::size_t>(-1);

  Search_state* owner_;
  std::size_t class_count_;
  Link_label_table* link_labels_ = nullptr;
  Pair_type_registry* registry_ = nullptr;
  std::int32_t total_node_number_ = 0;
  std::int32_t total_unit_number_ = 0;
  Pair_set created_;
  Pair_set destroyed_;
  std::shared_ptr<Node_label> placeholder_;
  // Positions of the next pair to read; past the end until a reset.
  std::size_t created_cursor_ = past_end;
  std::size_t destroyed_cursor_ = past_end;
  Rewrite_scratch scratch_;
};

}  // namespace murex
