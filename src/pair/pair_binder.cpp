/*
 * Implements the pair type: it copies a canonical label, collects pair records that are read back
 * through a cursor, keeps one occurrence map per class, and stores the chunk evaluation. Adding
 * and removing occurrences keep `nonempty_classes_` in step with the maps, so a removal can report
 * when the pair type has left every graph. `evaluate_in` repoints the context before evaluating,
 * because `link_labels_of_code` reads that context's link-label table.
 */
#include "pair/pair_binder.h"

#include "eval/chunk_evaluation.h"
#include "pair/search_context.h"

namespace murex {

// One empty map per class of `context`, which must not be null.
Pair_binder::Pair_binder(Search_context* context)
    : occurrences_(context->class_count()), context_(context) {}

void Pair_binder::set_canonical_label(const Canonical_label& label) {
  node_labels() = label.node_labels();
  code() = label.code();
}

void Pair_binder::add_pair_record(std::unique_ptr<Pair> record) { pair_records_.push_back(std::move(record)); }

Pair* Pair_binder::next_pair_record() {
  // Returns records in insertion order, then null; `reset_pair_records` starts over. Records added
  // during a walk are still reached.
  return record_cursor_ < pair_records_.size() ? pair_records_[record_cursor_++].get() : nullptr;
}

std::pair<Occurrence_map::iterator, bool> Pair_binder::add_occurrence(std::int32_t graph, std::int32_t class_index) {
  auto& map = occurrences_[static_cast<std::size_t>(class_index)];
  // Checked before inserting: an empty map always accepts the insert, so this class becomes
  // nonempty.
  if (map.empty()) ++nonempty_classes_;
  // An existing entry is left unchanged; the caller raises its count when the bool is false.
  auto result = map.emplace(graph, 1);
  return result;
}

void Pair_binder::add_occurrences(std::int32_t class_index, std::span<const std::int32_t> graphs,
                                  std::vector<std::int32_t>& added) {
  auto& map = occurrences_[static_cast<std::size_t>(class_index)];
  // Read before the merge, so a class is counted once, when it goes from empty to nonempty; an
  // empty `graphs` changes nothing.
  const bool was_empty = map.empty();
  map.add_sorted(graphs, added);
  if (was_empty && !map.empty()) ++nonempty_classes_;
}

bool Pair_binder::remove_occurrence(std::int32_t graph, std::int32_t class_index) {
  auto& map = occurrences_[static_cast<std::size_t>(class_index)];
  const auto found = map.find(graph);
  if (found == map.end()) return false;  // never added: nothing to remove
  // The entry survives while its count is positive, so the pair type is still present.
  if (--found->second > 0) return false;
  map.erase(found);
  if (map.empty()) --nonempty_classes_;
  // With {5:2} only in class 0, the first call lowers the count to 1 and returns false. The second
  // call erases the entry, takes the counter from 1 to 0, and returns true.
  return nonempty_classes_ == 0;
}

std::uint32_t Pair_binder::graphs_containing(std::size_t class_index) const {
  return static_cast<std::uint32_t>(occurrences_[class_index].size());
}

// Sums the counts: {3:2, 7:1} gives 3, while `graphs_containing` gives 2.
std::uint32_t Pair_binder::occurrences_in(std::size_t class_index) const {
  std::uint32_t sum = 0;
  for (const auto& entry : occurrences_[class_index]) sum += static_cast<std::uint32_t>(entry.second);
  return sum;
}

void Pair_binder::append_graphs(std::size_t class_index, std::vector<std::int32_t>& graphs) const {
  for (const auto& entry : occurrences_[class_index]) graphs.push_back(entry.first);
}

void Pair_binder::evaluate() { chunk_evaluation_ = Chunk_evaluation_holder::instance().evaluate(*this); }

void Pair_binder::evaluate_in(Search_context& branch) {
  context_ = &branch;
  evaluate();
}

bool Pair_binder::is_candidate() const { return Chunk_evaluation_holder::instance().accept(chunk_evaluation_); }

// Each code entry's value indexes the context's link-label table, so `context_` must point to a
// living branch here. Indexes and labels stay parallel.
Resolved_code Pair_binder::link_labels_of_code() const {
  Resolved_code resolved;
  resolved.node_labels = node_labels();
  const Link_label_table& table = context_->link_labels();
  resolved.indexes.reserve(code().entries().size());
  resolved.link_labels.reserve(code().entries().size());
  for (const Code_entry& entry : code().entries()) {
    resolved.indexes.push_back(entry.index);
    resolved.link_labels.push_back(table.label_at(static_cast<std::int32_t>(entry.value)));
  }
  return resolved;
}

void Pair_binder::clone_from(const Pair_binder& source) {
  node_labels() = source.node_labels();
  code() = source.code();
  // Shares the same record pointers. The cursor and `context_` are not copied, so the copy walks
  // from the start and keeps the branch it was made with.
  pair_records_ = source.pair_records_;
  occurrences_ = source.occurrences_;
  nonempty_classes_ = source.nonempty_classes_;
  chunk_evaluation_ = source.chunk_evaluation_;
  good_pair_evaluation_ = source.good_pair_evaluation_;
}

void Pair_binder::print(std::ostream& out) const {
  Canonical_label::print(out);
  for (const auto& record : pair_records_) {
    record->print(out);
    out << '\n';
  }
  for (const auto& map : occurrences_) {
    out << "    ";
    for (const auto& [graph, count] : map) out << graph << '(' << count << ") ";
    out << '\n';
  }
  // A summary line follows: the number of graphs per class, comma-separated.
  for (std::size_t c = 0; c < occurrences_.size(); ++c) {
    out << "Class " << c << " = " << occurrences_[c].size() << " graphs";
    if (c + 1 < occurrences_.size()) out << ", ";
  }
  out << '\n';
  out.flush();
  out << "Eval (Chunk) = " << chunk_evaluation_ << ",  Eval (Good_pair) = " << good_pair_evaluation_ << '\n';
  out.flush();
}

}  // namespace murex
