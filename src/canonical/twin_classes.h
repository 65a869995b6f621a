#pragma once
// Twins of a pattern: two nodes with the same label, degree and link to
// themselves that are linked to every other node in the same way (same
// labels, same directions), and linked to each other, if at all, the same
// way in both directions. Exchanging two twins maps the pattern onto itself,
// and so does exchanging any two members of one class below.

#include <array>
#include <cstdint>
#include <vector>

#include "canonical/pattern_links.h"

namespace murex {

// Finds the classes of one pattern after another, keeping its storage.
class Twin_classes {
 public:
  // Entry k (k = 1..N; entry 0 unused): the class of node k, named by one of
  // its members. Not every pair of twins need be found; every pair put in
  // one class is interchangeable. Valid until the next call.
  const std::vector<std::int32_t>& find(const Pattern_links& links);

 private:
  // How a node meets another: the other node, the label towards it and the
  // label from it (both equal for undirected patterns).
  using Contact = std::array<std::uint32_t, 3>;
  // A node's contacts, possibly closed with the node itself: then `extra`
  // stands at position `extra_at` among them.
  struct Key {
    std::array<std::uint32_t, 3> node;  // label, degree, label of the link to itself
    std::uint32_t begin;                // its contacts in contacts_, ascending
    std::uint32_t size;
    bool closed;
    std::uint32_t extra_at;
    Contact extra;
    std::int32_t owner;

    std::uint32_t length() const { return size + (closed ? 1 : 0); }
  };

  const Contact& contact(const Key& key, std::uint32_t k) const;
  int compare(const Key& a, const Key& b) const;
  std::uint64_t hash(const Key& key) const;
  std::int32_t root(std::int32_t x);

  std::vector<Contact> contacts_;
  std::vector<Key> keys_;
  std::vector<std::uint32_t> both_ways_;
  std::vector<std::int32_t> parent_;
  // Open addressing over the keys: a key index per slot.
  static constexpr std::uint32_t empty_slot = 0xffffffffU;
  std::vector<std::uint32_t> slots_;
  std::vector<std::uint64_t> hashes_;  // by key
};

// The classes of one pattern (see Twin_classes::find).
std::vector<std::int32_t> twin_classes(const Pattern_links& links);

}  // namespace murex
