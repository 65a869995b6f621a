#pragma once
// A labelled graph in flat arrays, as the containment matcher reads it: node
// labels, the labels of links from a node to itself, the neighbours of every
// node (leaving and entering ones apart in directed graphs) each with the set
// of labels of the links between the two, and per node what its image in a
// larger graph must offer at least (its neighbours counted by label and by
// link label). Labels are small positive numbers (a Label_ids dictionary
// gives them); 0 stands for a label no pattern uses.
//
// Links joining the same two nodes (the same way, in directed graphs) become
// one neighbour entry carrying the set of their labels, and a link from a
// node to itself a label of that node, so multigraphs and self links match
// as they should.
//
// The graph's index rules it out for a pattern before any search: its node
// and link label counts, and its labelled links (label, link label, label,
// direction) hashed into a bit set.

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace murex::report {

// Names to label numbers, node labels and link labels apart.
class Label_ids {
 public:
  // The number of `name`, given a new one when it has none yet.
  int node(const std::string& name) { return add(nodes_, name); }
  int link(const std::string& name) { return add(links_, name); }
  // The number of `name`, 0 when it has none.
  int find_node(const std::string& name) const { return find(nodes_, name); }
  int find_link(const std::string& name) const { return find(links_, name); }

 private:
  static int add(std::unordered_map<std::string, int>& ids, const std::string& name) {
    return ids.emplace(name, static_cast<int>(ids.size()) + 1).first->second;
  }
  static int find(const std::unordered_map<std::string, int>& ids, const std::string& name) {
    const auto found = ids.find(name);
    return found == ids.end() ? 0 : found->second;
  }
  std::unordered_map<std::string, int> nodes_;
  std::unordered_map<std::string, int> links_;
};

// (key, count) pairs sorted by key.
template <class Key>
using Counts = std::vector<std::pair<Key, int>>;

// A read-only array inside a Flat_graph's one block of memory.
template <class T>
class Flat_array {
 public:
  const T* data() const { return at_; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const T& operator[](std::size_t k) const { return at_[k]; }
  const T* begin() const { return at_; }
  const T* end() const { return at_ + size_; }

 private:
  friend struct Flat_graph;
  const T* at_ = nullptr;
  std::size_t size_ = 0;
};

// True when every key of `need` occurs in `have` at least as often.
template <class Key>
bool covers(const Flat_array<std::pair<Key, int>>& have, const Flat_array<std::pair<Key, int>>& need) {
  auto h = have.begin();
  for (const auto& [key, count] : need) {
    while (h != have.end() && h->first < key) ++h;
    if (h == have.end() || h->first != key || h->second < count) return false;
  }
  return true;
}

// A link between 0-based nodes, its label a number.
struct Id_link {
  std::uint32_t from = 0;
  std::uint32_t to = 0;
  int label = 0;
};

struct Neighbour {
  std::uint32_t node = 0;
  std::uint32_t labels_at = 0;  // the link labels: link_labels[labels_at, labels_at + label_count), sorted
  std::uint32_t label_count = 0;
};

// The arrays of a graph live in one block (one allocation, read in one
// sweep): the matcher visits millions of small graphs one short search at a
// time, and scattered arrays cost a cache miss each.
struct Flat_graph {
  Flat_graph() = default;
  Flat_graph(const std::vector<int>& node_labels, const std::vector<Id_link>& links, bool directed);
  Flat_graph(const Flat_graph& other) { *this = other; }
  Flat_graph& operator=(const Flat_graph& other);
  Flat_graph(Flat_graph&&) noexcept = default;  // the block moves, its arrays with it
  Flat_graph& operator=(Flat_graph&&) noexcept = default;
  ~Flat_graph() = default;

  std::size_t size() const { return label.size(); }

  bool directed = false;
  Flat_array<int> label;
  // Neighbours reached by links leaving v (every neighbour when undirected):
  // out[out_at[v], out_at[v + 1]), sorted by node; in directed graphs the
  // neighbours whose links enter v likewise in `in`.
  Flat_array<std::uint32_t> out_at;
  Flat_array<Neighbour> out;
  Flat_array<int> link_labels;
  // Node v's neighbour counts hashed into a word: a bit per (key, c) for c
  // up to the key's count (at most 4). A node's image has every bit its node
  // has: one word operation rules out most nodes before `around` is merged.
  Flat_array<std::uint64_t> around_bits;
  Flat_array<std::uint32_t> self_at;  // node v's self-link labels: self_labels[self_at[v], self_at[v + 1]), sorted
  Flat_array<int> self_labels;
  // Node v's neighbours counted by (kind, way, label) keys: around[around_at[v], around_at[v + 1]).
  Flat_array<std::uint32_t> around_at;
  Flat_array<std::pair<std::uint32_t, int>> around;
  Flat_array<std::uint32_t> in_at;
  Flat_array<Neighbour> in;
  Flat_array<std::uint32_t> by_label;  // the nodes sorted by (label, node)
  Flat_array<std::pair<int, std::uint32_t>> label_starts;  // (label, its first position in by_label), by label

  // The index.
  Flat_array<std::pair<int, int>> node_counts;  // nodes by label
  Flat_array<std::pair<int, int>> link_counts;  // link labels, once per joined pair (or node, for self links)
  std::array<std::uint64_t, 4> triples{};  // labelled links, hashed

  // The entry for `to` among `from`'s leaving (undirected: any) neighbours, or nullptr.
  const Neighbour* find_out(std::uint32_t from, std::uint32_t to) const {
    const Neighbour* first = out.data() + out_at[from];
    const Neighbour* last = out.data() + out_at[from + 1];
    if (last - first <= 8) {  // molecules: a plain scan
      for (; first != last; ++first) {
        if (first->node >= to) return first->node == to ? first : nullptr;
      }
      return nullptr;
    }
    return find_sorted(first, last, to);
  }
  // The nodes labelled `l`, as a range of by_label.
  std::pair<const std::uint32_t*, const std::uint32_t*> labelled(int l) const;

 private:
  static const Neighbour* find_sorted(const Neighbour* first, const Neighbour* last, std::uint32_t to);

  std::vector<std::uint64_t> block_;  // every array above
};

// True when the sorted `need` is part of the sorted `have`. Inline: the
// matcher asks for every candidate link, mostly of one label each.
inline bool includes_labels(const int* have, std::uint32_t have_count, const int* need, std::uint32_t need_count) {
  if (need_count == 1) {
    for (std::uint32_t k = 0; k < have_count; ++k) {
      if (have[k] == *need) return true;
    }
    return false;
  }
  return std::includes(have, have + have_count, need, need + need_count);
}

}  // namespace murex::report
