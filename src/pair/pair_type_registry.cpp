/*
 * Implements the registry. `count_unit` and `apply_changes` first look a pattern up in
 * `by_record_`, which compares it with the records already stored. They fall back to `slow_path`,
 * which computes a canonical label through the process-wide cache and finds or inserts its pair
 * type. Every change goes through `writable`: once this registry has been cloned, a pair type that
 * other registries still hold is replaced here by a private copy. `apply_changes` adds created
 * occurrences, then removes destroyed ones, erasing a pair type left with no occurrence.
 */
#include "pair/pair_type_registry.h"

#include <algorithm>

#include "eval/good_pair_list.h"
#include "pair/search_context.h"
#include "pair/canonical_label_cache.h"
#include "pair/murex_factory.h"

namespace murex {
namespace {

// Counts constructed, not yet destroyed registries, so the last destructor releases the cache.
std::size_t live_registries = 0;

}  // namespace

Pair_type_registry::Pair_type_registry(Search_context* context) : context_(context) { ++live_registries; }

Pair_type_registry::~Pair_type_registry() {
  if (--live_registries == 0) Canonical_label_cache::release();
}

Pair_binder* Pair_type_registry::fast_lookup(const Pair& pair) const {
  const auto found = by_record_.find(&pair);
  return found != by_record_.end() ? found->second : nullptr;
}

Pair_binder* Pair_type_registry::slow_path(const Pair& source, bool& inserted) {
  const Canonical_label label = Canonical_label_cache::instance().label_of(source);
  const auto found = pair_types_.find(label);
  if (found != pair_types_.end()) {
    inserted = false;
    // A found pair type may be shared, so it goes through `writable`; a newly inserted one is held
    // only here.
    return writable(found->binder.get());
  }
  auto pair_type = std::make_shared<Pair_binder>(context_);
  pair_type->set_canonical_label(label);
  inserted = true;
  return pair_types_.insert(Held{std::move(pair_type)}).first->binder.get();
}

Pair_binder* Pair_type_registry::writable(Pair_binder* pair_type) {
  if (!sharing_) return pair_type;
  const auto held = pair_types_.find(static_cast<const Canonical_label&>(*pair_type));
  // A use count of 1 means only this registry holds it, so it can change in place.
  if (held->binder.use_count() == 1) return pair_type;
  auto copy = std::make_shared<Pair_binder>(context_);
  copy->clone_from(*pair_type);
  // The records are shared with the original, so each index entry must point to the copy;
  // otherwise `fast_lookup` would return the shared original.
  for (const auto& record : copy->pair_records()) by_record_.find(record.get())->second = copy.get();
  // `binder` is mutable and the label is unchanged, so the set entry keeps its place.
  held->binder = std::move(copy);
  return held->binder.get();
}

void Pair_type_registry::add_record(Pair_binder& pair_type, std::unique_ptr<Pair> record) {
  by_record_.emplace(record.get(), &pair_type);
  pair_type.add_pair_record(std::move(record));
}

bool Pair_type_registry::add_occurrence(Pair_binder& pair_type, std::int32_t graph, std::int32_t class_index,
                                        bool report) {
  auto [entry, inserted] = pair_type.add_occurrence(graph, class_index);
  // A graph already present gains a count but is not reported, since it is not new to the pair
  // type.
  if (!inserted) {
    ++entry->second;
  } else if (report) {
    Good_pair_list::instance().record(pair_type, class_index, graph);
  }
  return inserted;
}

void Pair_type_registry::add_occurrences(Pair_binder& pair_type, const std::vector<Occurrence>& occurrences,
                                         bool report) {
  by_class_.resize(pair_type.class_count());
  // Scratch lists are reused across calls and cleared each time.
  for (auto& graphs : by_class_) graphs.clear();
  for (const Occurrence& o : occurrences) by_class_[static_cast<std::size_t>(o.class_index)].push_back(o.graph_number);
  for (std::size_t c = 0; c < by_class_.size(); ++c) {
    auto& graphs = by_class_[c];
    if (graphs.empty()) continue;
    // `add_sorted` needs ascending input: graphs 7, 3, 7 become 3, 7, 7, adding 1 to graph 3 and 2
    // to graph 7.
    if (!std::is_sorted(graphs.begin(), graphs.end())) std::sort(graphs.begin(), graphs.end());
    added_.clear();
    pair_type.add_occurrences(static_cast<std::int32_t>(c), graphs, added_);
    if (report && !added_.empty()) Good_pair_list::instance().record(pair_type, static_cast<std::int32_t>(c), added_);
  }
}

bool Pair_type_registry::count_unit(const Unit_pattern& unit, std::int32_t graph, std::int32_t class_index) {
  // A pair record is made only when no pair type holds the pattern yet.
  if (const auto found = by_record_.find(unit); found != by_record_.end()) {
    // A known pattern needs no new record and no canonical label.
    add_occurrence(*writable(found->second), graph, class_index, true);
    return false;
  }
  auto record = Factory_holder::instance().get()->create_pair(unit, context_);
  bool created = false;
  Pair_binder* pair_type = slow_path(*record, created);
  if (created) {
    add_record(*pair_type, std::move(record));
    add_occurrence(*pair_type, graph, class_index, true);
    return true;
  }
  // A different pattern with an already known label: the record becomes one more record of that
  // pair type.
  add_occurrence(*pair_type, graph, class_index, true);
  add_record(*pair_type, std::move(record));
  return false;
}

void Pair_type_registry::apply_changes() {
  const Murex_factory* factory = Factory_holder::instance().get();

  context_->reset_created();
  while (Countable_pair* pair = context_->next_created()) {
    // A countable pair compares like the record copied from it.
    if (Pair_binder* found = fast_lookup(*pair)) {
      // Only graphs new to the pair type are reported.
      add_occurrences(*writable(found), pair->occurrences(), true);
      continue;
    }
    bool created = false;
    Pair_binder* pair_type = slow_path(*pair, created);
    // Graphs are not reported one by one here; the pair type as a whole is recorded on the next
    // line.
    add_occurrences(*pair_type, pair->occurrences(), false);
    Good_pair_list::instance().record(*pair_type);
    // Stores a copy because the countable pair belongs to the context and is cleared below. From
    // here on, that copy is the key that `fast_lookup` matches.
    add_record(*pair_type, factory->copy_pair(*pair));
  }

  context_->reset_destroyed();
  while (Countable_pair* pair = context_->next_destroyed()) {
    Pair_binder* found = fast_lookup(*pair);
    // A destroyed pattern with no stored record has no counts to lower.
    if (found == nullptr) continue;
    Pair_binder* pair_type = writable(found);
    // Gone from every graph: any occurrence still listed is ignored.
    if (pair_type->remove_occurrences(pair->occurrences())) erase(pair_type);
  }

  context_->clear_changes();
}

void Pair_type_registry::erase(Pair_binder* pair_type) {
  // Index entries are dropped while their records still exist, because erasing from the set may
  // free the pair type and its records.
  for (const auto& record : pair_type->pair_records()) by_record_.erase(record.get());
  pair_types_.erase(pair_types_.find(static_cast<const Canonical_label&>(*pair_type)));  // may free it
}

void Pair_type_registry::offer(Candidate_sink& sink) {
  for (const Held& held : pair_types_) {
    Pair_binder* pair_type = held.binder.get();
    // Points the pair type to this branch before evaluating, so resolving its code reads a living
    // context.
    pair_type->evaluate_in(*context_);
    if (!pair_type->is_candidate()) continue;
    sink.take(*pair_type);
  }
}

void Pair_type_registry::clone_from(const Pair_type_registry& source) {
  // Both registries now hold every pair type. `sharing_` is set on the const source too (it is
  // mutable), so its next change also copies.
  pair_types_ = source.pair_types_;
  by_record_ = source.by_record_;
  sharing_ = true;
  source.sharing_ = true;
}

void Pair_type_registry::print(std::ostream& out) const {
  for (const Held& held : pair_types_) {
    held.binder->print(out);
    out << '\n';
  }
}

}  // namespace murex
