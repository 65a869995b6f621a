/*
 * Implements the occurrence list that every countable pair carries, and the two graph-kind
 * variants whose `print` writes the pair pattern and then that list on one line with no newline.
 * The constructor seeds the list with one occurrence. Further occurrences are appended one at a
 * time or copied in bulk from another countable pair.
 */
#include "pair/countable_pair.h"

#include "base/fatal.h"

namespace murex {

// Copies `other`'s occurrences after this pair's own, keeping any duplicates, so a merged pair
// still lists every reported unit.
void Countable_pair::append_occurrences(const Countable_pair& other) {
  occurrences_.insert(occurrences_.end(), other.occurrences_.begin(), other.occurrences_.end());
}

// Each occurrence prints as class index, then graph number in parentheses, then a space: class 1,
// graph 42 gives "1(42) ".
void Countable_pair::print_occurrences(std::ostream& out) const {
  for (const Occurrence& o : occurrences_) out << o.class_index << '(' << o.graph_number << ") ";
}

Countable_pair_for_ig::Countable_pair_for_ig(const Unit_pattern& unit, std::int32_t graph_number,
                                             std::int32_t class_index, Search_context* context)
    : With_link_set(unit, graph_number, class_index, context) {}

void Countable_pair_for_ig::clone(const Pair&) {
  placeholder_stop("Mada Countable_pair_for_ig::clone. ha jissou site masen.");
}

void Countable_pair_for_ig::print(std::ostream& out) const {
  print_pair_pattern(out, *this);
  print_occurrences(out);
}

Countable_pair_for_sg::Countable_pair_for_sg(const Unit_pattern& unit, std::int32_t graph_number,
                                             std::int32_t class_index, Search_context* context)
    : With_one_link(unit, graph_number, class_index, context) {}

void Countable_pair_for_sg::clone(const Pair&) {
  placeholder_stop("Mada Countable_pair_for_sg::clone. ha jissou site masen.");
}

void Countable_pair_for_sg::print(std::ostream& out) const {
  print_pair_pattern(out, *this);
  print_occurrences(out);
}

}  // namespace murex
