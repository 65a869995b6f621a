#include "canonical/twin_classes.h"

#include <algorithm>
#include <numeric>

namespace murex {

const Twin_classes::Contact& Twin_classes::contact(const Key& key, std::uint32_t k) const {
  if (!key.closed || k < key.extra_at) return contacts_[key.begin + k];
  if (k == key.extra_at) return key.extra;
  return contacts_[key.begin + k - 1];
}

namespace {

// Three numbers in lexicographic order, compared in place (the keys of a
// large pattern are sorted with many comparisons each).
int compare_triples(const std::array<std::uint32_t, 3>& x, const std::array<std::uint32_t, 3>& y) {
  for (std::size_t i = 0; i < 3; ++i) {
    if (x[i] != y[i]) return x[i] < y[i] ? -1 : 1;
  }
  return 0;
}

std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
  h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  return h * 0xff51afd7ed558ccdULL;
}

std::uint64_t mix_triple(std::uint64_t h, const std::array<std::uint32_t, 3>& t) {
  return mix(mix(mix(h, t[0]), t[1]), t[2]);
}

}  // namespace

std::uint64_t Twin_classes::hash(const Key& key) const {
  std::uint64_t h = mix_triple(key.length(), key.node);
  for (std::uint32_t k = 0; k < key.length(); ++k) h = mix_triple(h, contact(key, k));
  return h;
}

int Twin_classes::compare(const Key& a, const Key& b) const {
  if (const int c = compare_triples(a.node, b.node); c != 0) return c;
  const std::uint32_t n = std::min(a.length(), b.length());
  for (std::uint32_t k = 0; k < n; ++k) {
    if (const int c = compare_triples(contact(a, k), contact(b, k)); c != 0) return c;
  }
  if (a.length() != b.length()) return a.length() < b.length() ? -1 : 1;
  return 0;
}

std::int32_t Twin_classes::root(std::int32_t x) {
  while (parent_[static_cast<std::size_t>(x)] != x) {
    auto& p = parent_[static_cast<std::size_t>(x)];
    p = parent_[static_cast<std::size_t>(p)];
    x = p;
  }
  return x;
}

// Two nodes x and y that are not linked are twins exactly when their lists of
// contacts are equal. When they are linked by L both ways, x's list holds
// (y, L, L) and y's holds (x, L, L): adding (x, L, L) to x's list and (y, L, L)
// to y's makes them equal. So every node gets its open list and one closed
// list per label L of a link it has in both directions; nodes with an equal
// key are twins, and the classes join them transitively (a chain of
// exchanges of twins is again a map of the pattern onto itself).
const std::vector<std::int32_t>& Twin_classes::find(const Pattern_links& links) {
  const std::size_t n = links.node_count();
  contacts_.clear();
  keys_.clear();
  for (std::size_t k = 1; k <= n; ++k) {
    const auto x = static_cast<std::int32_t>(k);
    const auto begin = static_cast<std::uint32_t>(contacts_.size());
    for (const Pattern_neighbour& nb : links.into(x)) {
      const auto z = static_cast<std::uint32_t>(nb.node);
      contacts_.push_back(links.directed() ? Contact{z, 0, nb.label} : Contact{z, nb.label, nb.label});
    }
    for (const Pattern_neighbour& nb : links.out_of(x)) contacts_.push_back({static_cast<std::uint32_t>(nb.node), nb.label, 0});
    std::sort(contacts_.begin() + begin, contacts_.end());
    // Directed: one contact per other node, with both labels.
    std::size_t kept = begin;
    for (std::size_t c = begin; c < contacts_.size(); ++c) {
      if (kept > begin && contacts_[kept - 1][0] == contacts_[c][0]) {
        contacts_[kept - 1][1] |= contacts_[c][1];
        contacts_[kept - 1][2] |= contacts_[c][2];
      } else {
        contacts_[kept++] = contacts_[c];
      }
    }
    contacts_.resize(kept);
    const auto size = static_cast<std::uint32_t>(kept - begin);
    const std::array<std::uint32_t, 3> node{links.node_label(x), links.degree(x), links.self_label(x)};
    keys_.push_back({node, begin, size, false, 0, {}, x});
    both_ways_.clear();
    for (std::uint32_t c = begin; c < begin + size; ++c) {
      if (contacts_[c][1] == contacts_[c][2]) both_ways_.push_back(contacts_[c][1]);
    }
    std::sort(both_ways_.begin(), both_ways_.end());
    both_ways_.erase(std::unique(both_ways_.begin(), both_ways_.end()), both_ways_.end());
    for (const std::uint32_t label : both_ways_) {
      const Contact self{static_cast<std::uint32_t>(x), label, label};
      const auto at = static_cast<std::uint32_t>(
          std::lower_bound(contacts_.begin() + begin, contacts_.begin() + begin + size, self) - contacts_.begin() - begin);
      keys_.push_back({node, begin, size, true, at, self, x});
    }
  }
  // Nodes with equal keys are twins. Equal keys are found through a hash
  // table (sorting the keys would compare long contact lists over and over);
  // keys of one hash are compared in full, so a collision joins nothing.
  parent_.resize(n + 1);
  std::iota(parent_.begin(), parent_.end(), 0);
  std::size_t capacity = 16;
  while (capacity < 2 * keys_.size()) capacity *= 2;
  slots_.assign(capacity, empty_slot);
  hashes_.resize(keys_.size());
  for (std::size_t k = 0; k < keys_.size(); ++k) {
    const Key& key = keys_[k];
    const std::uint64_t h = hash(key);
    hashes_[k] = h;
    for (std::size_t at = h & (capacity - 1);; at = (at + 1) & (capacity - 1)) {
      const std::uint32_t other = slots_[at];
      if (other == empty_slot) {
        slots_[at] = static_cast<std::uint32_t>(k);
        break;
      }
      if (hashes_[other] != h || compare(keys_[other], key) != 0) continue;
      const std::int32_t a = root(keys_[other].owner);
      const std::int32_t b = root(key.owner);
      if (a != b) parent_[static_cast<std::size_t>(std::max(a, b))] = std::min(a, b);
      break;
    }
  }
  for (std::size_t k = 1; k <= n; ++k) parent_[k] = root(static_cast<std::int32_t>(k));
  return parent_;
}

std::vector<std::int32_t> twin_classes(const Pattern_links& links) { return Twin_classes().find(links); }

}  // namespace murex
