#pragma once
// The pair types of one search state, keyed by canonical label, with their
// occurrences per graph and class.
//
// Filled once after reading (`count_unit` for every unit), updated after each
// chunking step from the countable pairs the step reported (`apply_changes`:
// created pairs first, destroyed pairs second), and offered to the selector
// once per iteration (handed up to the driver's selector). A pattern is classified by pair-record equality first
// (an index from pair record to pair type); only a pattern never seen before
// gets a canonical label computed. Every pair type that gains a graph is
// reported to the good-pair list. Canonical labels come from the
// process-wide cache (pair/canonical_label_cache.h), shared by every branch
// and released when no registry is left.
//
// A registry holds its pair types by shared pointer: cloning one for a new
// branch is a cheap share of every pair type, and a pair type is copied
// (`writable`) the first time a registry that shares it changes it, so no
// branch ever sees another's counts. Destroying a registry drops its shares.

#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <set>

#include "pair/pair_binder.h"
#include "graph/unit_counter.h"
#include "pair/candidate_sink.h"
#include "pair/countable_pair.h"

namespace murex {

class Pair_type_registry final : public Unit_counter {
 public:
  explicit Pair_type_registry(Search_context* context);
  // The last registry of the process to go releases the canonical-label cache.
  ~Pair_type_registry();
  Pair_type_registry(const Pair_type_registry&) = delete;
  Pair_type_registry& operator=(const Pair_type_registry&) = delete;

  // Counts one occurrence of a unit's pattern in graph `graph_number` of the
  // class; true when a new pair type was created.
  bool count_unit(const Unit_pattern& unit, std::int32_t graph_number, std::int32_t class_index) override;
  void apply_changes();
  // Evaluates every pair type in this branch and hands each one it accepts
  // to `sink`, in key order; every pair type stays here, handed up or not.
  // Not a pure query: each pair type, shared with other branches or not,
  // stores its value and points to this branch (Pair_binder::evaluate_in).
  void offer(Candidate_sink& sink);
  // Shares every pair type of `source` (a cheap share: see above), so a pair
  // type of `source` names the same pair type here.
  void clone_from(const Pair_type_registry& source);
  std::size_t size() const { return pair_types_.size(); }
  void print(std::ostream& out) const;

 private:
  // A pair type held by the registry. The pointer may be replaced by a
  // private copy of the same label without moving the entry.
  struct Held {
    mutable std::shared_ptr<Pair_binder> binder;
  };
  struct By_label {
    using is_transparent = void;
    bool operator()(const Held& a, const Held& b) const { return canonical_less(*a.binder, *b.binder); }
    bool operator()(const Held& a, const Canonical_label& b) const { return canonical_less(*a.binder, b); }
    bool operator()(const Canonical_label& a, const Held& b) const { return canonical_less(a, *b.binder); }
  };
  struct By_pattern {
    using is_transparent = void;
    bool operator()(const Pair* a, const Pair* b) const { return compare_patterns(*a, *b) < 0; }
    bool operator()(const Unit_pattern& a, const Pair* b) const { return compare_patterns(a, *b) < 0; }
    bool operator()(const Pair* a, const Unit_pattern& b) const { return compare_patterns(b, *a) > 0; }
  };

  // The pair type holding a record equal to `pair`, or null.
  Pair_binder* fast_lookup(const Pair& pair) const;
  // Computes the canonical label of `source` and finds or inserts its pair
  // type; `inserted` tells which. The result is writable.
  Pair_binder* slow_path(const Pair& source, bool& inserted);
  // `pair_type` itself when no other registry holds it; otherwise its copy,
  // which takes its place here.
  Pair_binder* writable(Pair_binder* pair_type);
  void add_record(Pair_binder& pair_type, std::unique_ptr<Pair> record);
  // Adds one occurrence; reports the pair type when the graph is new to it
  // (when `report` is set).
  static bool add_occurrence(Pair_binder& pair_type, std::int32_t graph_number, std::int32_t class_index, bool report);
  // The same for every occurrence of a countable pair at once (one merge per
  // class, however many graphs land among those the pair type holds).
  void add_occurrences(Pair_binder& pair_type, const std::vector<Occurrence>& occurrences, bool report);
  void erase(Pair_binder* pair_type);

  std::set<Held, By_label> pair_types_;
  // Every record of every pair type -> its pair type. Records are shared with
  // the copies, so a copy only changes the values.
  std::map<const Pair*, Pair_binder*, By_pattern> by_record_;
  // Whether another registry may hold some of these pair types: set on both
  // sides of a clone, it spares a registry never cloned the look-ups.
  mutable bool sharing_ = false;
  // Scratch for add_occurrences.
  std::vector<std::vector<std::int32_t>> by_class_;
  std::vector<std::int32_t> added_;
  Search_context* context_;
};

}  // namespace murex
