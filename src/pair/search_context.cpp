/*
 * Collects the pair changes a rewrite reports into two Pair_set tables, one for created units and
 * one for destroyed ones. Each table merges units whose patterns compare equal into one countable
 * pair that gathers their occurrences, and finds them through an open-addressing hash table.
 * reset_created or reset_destroyed sorts a table into pattern order, next_created or
 * next_destroyed then hands its pairs out until null, and clear_changes empties both tables.
 */
#include "pair/search_context.h"

#include <algorithm>
#include <type_traits>

#include "pair/murex_factory.h"

namespace murex {
namespace {

// Folds v into the running hash h; the shifts of h make the result depend on the order in which
// values are folded.
std::size_t mix(std::size_t h, std::uint64_t v) {
  h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  return h;
}

std::size_t link_hash(std::size_t h, const Pair_link& link) {
  h = mix(h, link.get_direction());
  // Both attachments share one 64-bit word with the from attachment in the high half, so swapping
  // them changes the hash.
  h = mix(h, (std::uint64_t{link.get_from_attachment()} << 32) | link.get_to_attachment());
  return mix(h, static_cast<std::uint32_t>(link.get_label()->get_number()));
}

// A hash that agrees with compare_patterns: equal patterns hash alike.
template <class Pattern>
std::size_t pattern_hash(const Pattern& p) {
  std::size_t h = mix(0, (std::uint64_t{static_cast<std::uint32_t>(p.get_node1_label()->get_number())} << 32) |
                             static_cast<std::uint32_t>(p.get_node2_label()->get_number()));
  h = mix(h, p.is_self());
  for (const auto& link : p.links()) {
    // Links of a Unit_pattern are held by value; other pattern types hold pointers, dereferenced
    // here.
    if constexpr (std::is_same_v<Pattern, Unit_pattern>) {
      h = link_hash(h, link);
    } else {
      h = link_hash(h, *link);
    }
  }
  return h;
}

}  // namespace

Search_context::Search_context(Search_state* owner, std::size_t class_count)
    : owner_(owner), class_count_(class_count), placeholder_(std::make_shared<Node_label>(0, std::string())) {}

Search_context::Search_context(Search_state* owner, const Search_context& source)
    : owner_(owner), class_count_(source.class_count_), placeholder_(source.placeholder_) {}

Search_context::~Search_context() = default;

void Search_context::Pair_set::grow() {
  // Capacity starts at 64 and doubles, so it stays a power of two and `& mask` can stand for a
  // modulo.
  const std::size_t capacity = slots_.empty() ? 64 : slots_.size() * 2;
  slots_.assign(capacity, 0);
  const std::size_t mask = capacity - 1;
  for (std::size_t k = 0; k < pairs_.size(); ++k) {
    // Entries are reinserted from their stored hashes, so growing never hashes a pattern again.
    std::size_t at = hashes_[k] & mask;
    while (slots_[at] != 0) at = (at + 1) & mask;
    slots_[at] = static_cast<std::uint32_t>(k + 1);
  }
}

void Search_context::Pair_set::record(const Unit_pattern& probe, std::int32_t class_index,
                                      std::int32_t graph_number, Search_context* context) {
  // Keeps the table at most half full, so probing always meets an empty slot: an empty table grows
  // to 64 slots, and the 33rd pair grows it to 128 since (32 + 1) * 2 = 66 > 64.
  if ((pairs_.size() + 1) * 2 > slots_.size()) grow();
  const std::size_t hash = pattern_hash(probe);
  const std::size_t mask = slots_.size() - 1;
  std::size_t at = hash & mask;
  while (const std::uint32_t entry = slots_[at]) {
    const std::size_t k = entry - 1;
    // The stored hash is checked first so the full pattern comparison runs only on likely matches.
    if (hashes_[k] == hash && compare_patterns(probe, *pairs_[k]) == 0) {
      pairs_[k]->add_occurrence(class_index, graph_number);
      return;
    }
    at = (at + 1) & mask;
  }
  slots_[at] = static_cast<std::uint32_t>(pairs_.size() + 1);
  pairs_.push_back(Factory_holder::instance().get()->create_countable_pair(probe, graph_number, class_index, context));
  hashes_.push_back(hash);
  // A new pair makes any earlier pattern order stale.
  sorted_ = false;
}

void Search_context::Pair_set::sort() {
  if (sorted_ && order_.size() == pairs_.size()) return;
  order_.resize(pairs_.size());
  // Only order_ is rearranged; pairs_ keeps recording order, so slots_ and hashes_ stay valid.
  for (std::size_t k = 0; k < order_.size(); ++k) order_[k] = static_cast<std::uint32_t>(k);
  std::sort(order_.begin(), order_.end(),
            [this](std::uint32_t a, std::uint32_t b) { return compare_patterns(*pairs_[a], *pairs_[b]) < 0; });
  sorted_ = true;
}

void Search_context::Pair_set::clear() {
  pairs_.clear();
  hashes_.clear();
  order_.clear();
  // Slots are zeroed rather than released, so the table keeps its capacity.
  std::fill(slots_.begin(), slots_.end(), 0);
  sorted_ = true;
}

void Search_context::record_created(std::int32_t class_index, std::int32_t graph_number, const Unit_pattern& unit) {
  created_.record(unit, class_index, graph_number, this);
}

void Search_context::record_destroyed(std::int32_t class_index, std::int32_t graph_number, const Unit_pattern& unit) {
  destroyed_.record(unit, class_index, graph_number, this);
}

Countable_pair* Search_context::next_created() {
  if (created_cursor_ >= created_.size()) return nullptr;
  // The cursor stays past_end until reset_created, so a call before any reset returns null.
  return created_.at(created_cursor_++);
}

Countable_pair* Search_context::next_destroyed() {
  if (destroyed_cursor_ >= destroyed_.size()) return nullptr;
  return destroyed_.at(destroyed_cursor_++);
}

void Search_context::clear_changes() {
  created_.clear();
  destroyed_.clear();
  created_cursor_ = past_end;
  destroyed_cursor_ = past_end;
}

}  // namespace murex
