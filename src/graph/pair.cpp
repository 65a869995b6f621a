/*
 * Orders and prints pair patterns. Pair links compare by direction, then attachments, then label
 * number; patterns compare by end labels, link count, the links in turn, then the self flag.
 * Pair_link_set and Unit_pattern keep their links sorted in that order without duplicates, so two
 * patterns can be compared link by link. Each pair kind is built from a unit pattern or copies
 * another pair's pattern.
 */
#include "graph/pair.h"

#include <algorithm>

#include "graph/chunk.h"
#include "graph/link.h"
#include "graph/node.h"
#include "graph/unit.h"

namespace murex {
namespace {

// Callers widen to 64 bits before subtracting, so the difference of two 32-bit label numbers
// cannot overflow.
int sign_of(std::int64_t difference) { return difference < 0 ? -1 : (difference > 0 ? 1 : 0); }

// A chunk end counts its chunk's nodes; a label with no chunk is one plain node.
std::int32_t end_size(const Node_label* label) {
  const Chunk* chunk = label->get_chunk();
  return chunk != nullptr ? chunk->get_node_count() : 1;
}

}  // namespace

void Pair_link::print(std::ostream& out) const {
  const char* from_end = direction_ == 1 ? "Node.1(" : "Node.2(";
  const char* to_end = direction_ == 1 ? "Node.2(" : "Node.1(";
  out << from_end << from_attachment_ << ")-" << label_->get_name() << "->" << to_end << to_attachment_ << ')';
}

int compare_pair_links(const Pair_link& a, const Pair_link& b) {
  // Links of direction 1 sort before every link of the other direction.
  if (a.get_direction() != b.get_direction()) return a.get_direction() == 1 ? -1 : 1;
  if (a.get_from_attachment() != b.get_from_attachment())
    return a.get_from_attachment() < b.get_from_attachment() ? -1 : 1;
  if (a.get_to_attachment() != b.get_to_attachment())
    return a.get_to_attachment() < b.get_to_attachment() ? -1 : 1;
  return sign_of(std::int64_t{a.get_label()->get_number()} - b.get_label()->get_number());
}

bool Pair_link_set::insert(std::unique_ptr<Pair_link> link) {
  // lower_bound finds the first stored link not less than the new one; if it compares equal the
  // new link is a duplicate, insert returns false and the refused link is destroyed with the
  // argument.
  const auto at = std::lower_bound(links_.begin(), links_.end(), link, [](const auto& x, const auto& y) {
    return compare_pair_links(*x, *y) < 0;
  });
  if (at != links_.end() && compare_pair_links(**at, *link) == 0) return false;
  links_.insert(at, std::move(link));
  return true;
}

std::int32_t Pair::size() const {
  const std::int32_t first = end_size(node1_label_);
  // A self pair has one node for both ends, so only node 1 counts: two plain ends give 2, a plain
  // self pair gives 1.
  return self_ == 1 ? first : first + end_size(node2_label_);
}

namespace {

// The pattern order: end labels, then the links in pair-link order, then the
// self flag. `A` is a pair or a unit's pattern read in place.
template <class A>
int compare_pattern_with_pair(const A& a, const Pair& b) {
  if (int c = sign_of(std::int64_t{a.get_node1_label()->get_number()} - b.get_node1_label()->get_number())) return c;
  if (int c = sign_of(std::int64_t{a.get_node2_label()->get_number()} - b.get_node2_label()->get_number())) return c;
  const auto la = a.links();
  const auto lb = b.links();
  // A pattern with fewer links sorts first, before any link is compared.
  if (la.size() != lb.size()) return la.size() < lb.size() ? -1 : 1;
  for (std::size_t k = 0; k < la.size(); ++k) {
    if (int c = compare_pair_links(pair_link_of(la[k]), *lb[k])) return c;
  }
  // A self pattern sorts before a non-self one with otherwise equal parts.
  if (a.is_self() != b.is_self()) return a.is_self() == 1 ? -1 : 1;
  return 0;
}

}  // namespace

int compare_patterns(const Pair& a, const Pair& b) { return compare_pattern_with_pair(a, b); }

void Unit_pattern::insert_link(const Pair_link& link) {
  std::size_t at = links_.size();
  while (at > 0 && compare_pair_links(link, links_[at - 1]) < 0) --at;
  if (at > 0 && compare_pair_links(link, links_[at - 1]) == 0) return;
  links_.insert(links_.begin() + static_cast<std::ptrdiff_t>(at), link);
}

int compare_patterns(const Unit_pattern& a, const Pair& b) { return compare_pattern_with_pair(a, b); }

void print_pair_pattern(std::ostream& out, const Pair& pair) {
  out << pair.get_node1_label()->get_name() << ' ' << pair.get_node2_label()->get_name() << ' ';
  for (const auto& link : pair.links()) {
    link->print(out);
    // The self flag is printed after every link, so a pair with no links prints only the two end
    // names.
    out << ' ' << static_cast<int>(pair.is_self()) << ' ';
  }
}

// --- Pair_for_ig -----------------------------------------------------------

Pair_for_ig::Pair_for_ig(const Unit_pattern& unit, Search_context* context) : With_link_set(unit, context) {}

// Takes the source's context first, then copies its pattern.
Pair_for_ig::Pair_for_ig(const Pair& source) : With_link_set(source.get_context()) { clone(source); }

void Pair_for_ig::clone(const Pair& source) { take_pattern_of(source); }

void Pair_for_ig::print(std::ostream& out) const { print_pair_pattern(out, *this); }

// --- Pair_for_sg -----------------------------------------------------------

Pair_for_sg::Pair_for_sg(const Unit_pattern& unit, Search_context* context) : With_one_link(unit, context) {}

Pair_for_sg::Pair_for_sg(const Pair& source) : With_one_link(source.get_context()) { clone(source); }

void Pair_for_sg::clone(const Pair& source) { take_pattern_of(source); }

void Pair_for_sg::print(std::ostream& out) const { print_pair_pattern(out, *this); }

}  // namespace murex
