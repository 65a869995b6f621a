/*
 * Keeps one entry per pattern, keyed by node-label numbers and then code, with per-class sorted
 * graph numbers that only grow. Each `record` variant looks the pattern up as a `Canonical_label`
 * through the transparent comparator, so no entry is built unless it is absent. It then merges the
 * new graph numbers into the stored vectors through const methods on the mutable member. `write`
 * scores each entry with the process-wide evaluation holder, which must already have a function
 * installed because `evaluate` and `accept` dereference it.
 */
#include "eval/good_pair_list.h"

#include <algorithm>
#include <iterator>

#include "eval/counted_pattern.h"
#include "eval/good_pair_evaluation.h"

namespace murex {
Good_pair::Good_pair(const Counted_pattern& pair_type)
    : code_(pair_type.code()), graph_numbers_(pair_type.class_count()) {
  node_labels_.reserve(pair_type.node_labels().size());
  // Only label numbers are kept, not the label pointers the pair type holds.
  for (const Node_label* label : pair_type.node_labels()) node_labels_.push_back(label->get_number());
  for (std::size_t i = 0; i < graph_numbers_.size(); ++i) {
    auto& numbers = graph_numbers_[i];
    numbers.reserve(pair_type.graphs_containing(i));
    pair_type.append_graphs(i, numbers);
  }
}

// Duplicates are ignored, so the list stays strictly ascending. Example: [2,5,9] plus 5 leaves it
// unchanged, and plus 7 gives [2,5,7,9].
void Good_pair::add_graph(std::int32_t class_index, std::int32_t graph_number) const {
  auto& numbers = graph_numbers_[static_cast<std::size_t>(class_index)];
  // This fast path handles the common case where graphs arrive in ascending order.
  if (numbers.empty() || numbers.back() < graph_number) {
    numbers.push_back(graph_number);
    return;
  }
  // Reaching here means back() >= graph_number, so `at` cannot be end and dereferencing it is
  // valid.
  const auto at = std::lower_bound(numbers.begin(), numbers.end(), graph_number);
  if (*at != graph_number) numbers.insert(at, graph_number);
}

void Good_pair::add_graphs(std::int32_t class_index, std::span<const std::int32_t> graph_numbers) const {
  auto& numbers = graph_numbers_[static_cast<std::size_t>(class_index)];
  const auto old_size = static_cast<std::ptrdiff_t>(numbers.size());
  // Picks the cheaper lookup. Example: 3 incoming against 20 stored gives 24 >= 20, so one linear
  // walk. 2 against 100 gives 16 < 100, so one binary search per graph. Only the first old_size
  // entries are searched, because appended graphs follow them unsorted relative to the old run.
  if (graph_numbers.size() * 8 >= numbers.size()) {
    // Many graphs: one walk along both lists finds the absent ones.
    // (Indexes, not iterators: appending may move the list.)
    std::ptrdiff_t at = 0;
    for (const std::int32_t graph : graph_numbers) {
      while (at != old_size && numbers[static_cast<std::size_t>(at)] < graph) ++at;
      if (at == old_size || numbers[static_cast<std::size_t>(at)] != graph) numbers.push_back(graph);
    }
  } else {
    for (const std::int32_t graph : graph_numbers) {
      if (!std::binary_search(numbers.begin(), numbers.begin() + old_size, graph)) numbers.push_back(graph);
    }
  }
  // Appending leaves two sorted runs, and they need merging only if the first new number is below
  // the last old one. Example: [3,8] with 5 and 10 appended becomes [3,8,5,10]; since 5 < 8 it is
  // merged to [3,5,8,10].
  if (numbers.end() - numbers.begin() > old_size && old_size > 0 && numbers[static_cast<std::size_t>(old_size)] < numbers[static_cast<std::size_t>(old_size) - 1]) {
    std::inplace_merge(numbers.begin(), numbers.begin() + old_size, numbers.end());
  }
}

// Merges only the classes both entries have, and a number in both lists appears once in the union.
void Good_pair::merge(const Good_pair& other) const {
  for (std::size_t i = 0; i < graph_numbers_.size() && i < other.graph_numbers_.size(); ++i) {
    std::vector<std::int32_t> both;
    both.reserve(graph_numbers_[i].size() + other.graph_numbers_[i].size());
    std::set_union(graph_numbers_[i].begin(), graph_numbers_[i].end(), other.graph_numbers_[i].begin(),
                   other.graph_numbers_[i].end(), std::back_inserter(both));
    graph_numbers_[i].swap(both);
  }
}

void Good_pair::print(std::ostream& out) const {
  for (const std::int32_t n : node_labels_) out << n << ' ';
  out << '\n';
  code_.print(out);
  out << '\n';
  for (const auto& set : graph_numbers_) {
    out << "    ";
    for (const std::int32_t g : set) out << g << ' ';
    out << '\n';
  }
}

namespace {

// These overloads let `key_less` compare a stored number with a label's `get_number()`, whichever
// side is which.
std::int32_t number_at(const Good_pair& g, std::size_t k) { return g.node_labels()[k]; }
std::int32_t number_at(const Canonical_label& c, std::size_t k) { return c.node_labels()[k]->get_number(); }

template <class A, class B>
bool key_less(const A& a, const B& b) {
  const std::size_t na = a.node_labels().size();
  const std::size_t nb = b.node_labels().size();
  if (na != nb) return na < nb;
  for (std::size_t k = 0; k < na; ++k) {
    const auto x = number_at(a, k);
    const auto y = number_at(b, k);
    if (x != y) return x < y;
  }
  // The codes are compared only when all label numbers are equal. The first differing entry
  // decides, compared as signed values; with no difference, a code that is a prefix of the other
  // sorts first.
  const Code_difference d = first_difference(a.code(), b.code());
  if (d.found) return static_cast<std::int32_t>(d.a) < static_cast<std::int32_t>(d.b);
  return a.code().size() < b.code().size();
}

}  // namespace

bool Good_pair_less::operator()(const Good_pair& a, const Good_pair& b) const { return key_less(a, b); }
bool Good_pair_less::operator()(const Good_pair& a, const Canonical_label& b) const { return key_less(a, b); }
bool Good_pair_less::operator()(const Canonical_label& a, const Good_pair& b) const { return key_less(a, b); }

void Good_pair_list::record(const Counted_pattern& pair_type) {
  // The lookup uses only the key, which the graph numbers are not part of, so the found entry may
  // be extended in place.
  const auto found = good_pairs_.find(static_cast<const Canonical_label&>(pair_type));
  if (found == good_pairs_.end()) {
    good_pairs_.insert(Good_pair(pair_type));
    return;
  }
  // Merge the pair type's graphs straight in, without building an entry.
  std::vector<std::int32_t> graphs;
  // One buffer is reused for every class, and each class's graphs go through `add_graphs`' merge.
  for (std::size_t i = 0; i < pair_type.class_count(); ++i) {
    graphs.clear();
    pair_type.append_graphs(i, graphs);
    found->add_graphs(static_cast<std::int32_t>(i), graphs);
  }
}

void Good_pair_list::record(const Counted_pattern& pair_type, std::int32_t class_index, std::int32_t graph_number) {
  auto found = good_pairs_.find(static_cast<const Canonical_label&>(pair_type));
  if (found == good_pairs_.end()) {
    // When the entry is new, the constructor has already copied the pair type's graphs, so
    // `add_graph` may find the number present and leave it alone.
    found = good_pairs_.insert(Good_pair(pair_type)).first;
  }
  found->add_graph(class_index, graph_number);
}

void Good_pair_list::record(const Counted_pattern& pair_type, std::int32_t class_index,
                            std::span<const std::int32_t> graph_numbers) {
  auto found = good_pairs_.find(static_cast<const Canonical_label&>(pair_type));
  if (found == good_pairs_.end()) {
    found = good_pairs_.insert(Good_pair(pair_type)).first;
  }
  found->add_graphs(class_index, graph_numbers);
}

void Good_pair_list::write(std::ostream& out) const {
  out << "Good_pairs \n";
  const Good_pair_evaluation_holder& evaluation = Good_pair_evaluation_holder::instance();
  // Entries are visited in key order, and any entry whose value `accept` rejects (NaN included) is
  // skipped.
  for (const Good_pair& entry : good_pairs_) {
    const double value = evaluation.evaluate(entry);
    if (!evaluation.accept(value)) continue;
    entry.print(out);
    out << "evaluation= " << value << '\n';
    out.flush();
    out << '\n';
    out.flush();
  }
}

}  // namespace murex
