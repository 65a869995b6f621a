#include "report/flat_graph.h"

#include <algorithm>

namespace murex::report {
namespace {

template <class Key>
Counts<Key> counted(std::vector<Key> keys) {
  std::sort(keys.begin(), keys.end());
  Counts<Key> counts;
  for (const Key key : keys) {
    if (!counts.empty() && counts.back().first == key) {
      ++counts.back().second;
    } else {
      counts.emplace_back(key, 1);
    }
  }
  return counts;
}

// Neighbour keys: kind 0 counts neighbour labels, kind 1 link labels; `way`
// is 0 for links leaving the node (or undirected ones), 1 for links entering it.
std::uint64_t around_key(unsigned kind, unsigned way, int label) {
  return (std::uint64_t{kind} << 34) | (std::uint64_t{way} << 32) | static_cast<std::uint32_t>(label);
}

unsigned around_bit(std::uint64_t key, int count) {
  std::uint64_t h = key * 0x9E3779B97F4A7C15ULL + static_cast<std::uint64_t>(count);
  h ^= h >> 31;
  h *= 0xBF58476D1CE4E5B9ULL;
  return static_cast<unsigned>(h >> 58);  // 0..63
}

std::uint32_t triple_bit(int from, int link, int to, bool directed) {
  if (!directed && to < from) std::swap(from, to);
  std::uint64_t h = static_cast<std::uint32_t>(from);
  h = h * 0x9E3779B97F4A7C15ULL + static_cast<std::uint32_t>(link);
  h = h * 0x9E3779B97F4A7C15ULL + static_cast<std::uint32_t>(to);
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9ULL;
  return static_cast<std::uint32_t>(h >> 56);  // 0..255
}

struct Pair_labels {
  std::uint32_t a;
  std::uint32_t b;
  int label;
  bool operator<(const Pair_labels& o) const {
    return a != o.a ? a < o.a : b != o.b ? b < o.b : label < o.label;
  }
  bool operator==(const Pair_labels& o) const { return a == o.a && b == o.b && label == o.label; }
};

// Fills (at, entries) with the adjacency of `n` nodes from `half` links
// (a, b, label) sorted, one entry per (a, b) with its label set.
void adjacency(std::size_t n, const std::vector<Pair_labels>& half, std::vector<std::uint32_t>& at,
               std::vector<Neighbour>& entries, std::vector<int>& labels) {
  at.assign(n + 1, 0);
  for (std::size_t k = 0; k < half.size();) {
    std::size_t end = k;
    const std::uint32_t first = static_cast<std::uint32_t>(labels.size());
    while (end < half.size() && half[end].a == half[k].a && half[end].b == half[k].b) {
      labels.push_back(half[end].label);
      ++end;
    }
    entries.push_back({half[k].b, first, static_cast<std::uint32_t>(end - k)});
    ++at[half[k].a + 1];
    k = end;
  }
  for (std::size_t v = 0; v < n; ++v) at[v + 1] += at[v];
}

}  // namespace

Flat_graph::Flat_graph(const std::vector<int>& node_labels, const std::vector<Id_link>& links, bool is_directed)
    : directed(is_directed), label(node_labels) {
  const std::size_t n = node_labels.size();
  std::vector<Pair_labels> self;
  std::vector<Pair_labels> forward;  // (from, to) once per label; undirected: both ways
  std::vector<Pair_labels> backward;
  for (const Id_link& link : links) {
    if (link.from == link.to) {
      self.push_back({link.from, link.from, link.label});
      continue;
    }
    forward.push_back({link.from, link.to, link.label});
    if (directed) {
      backward.push_back({link.to, link.from, link.label});
    } else {
      forward.push_back({link.to, link.from, link.label});
    }
  }
  for (auto* list : {&self, &forward, &backward}) {
    std::sort(list->begin(), list->end());
    list->erase(std::unique(list->begin(), list->end()), list->end());
  }
  self_at.assign(n + 1, 0);
  for (const Pair_labels& s : self) {
    self_labels.push_back(s.label);
    ++self_at[s.a + 1];
  }
  for (std::size_t v = 0; v < n; ++v) self_at[v + 1] += self_at[v];
  adjacency(n, forward, out_at, out, link_labels);
  if (directed) adjacency(n, backward, in_at, in, link_labels);

  // What each node's image must offer, and the index.
  std::vector<int> link_label_list(self_labels);
  around_at.assign(n + 1, 0);
  std::vector<std::uint64_t> keys;
  for (std::uint32_t v = 0; v < n; ++v) {
    keys.clear();
    for (std::uint32_t e = out_at[v]; e < out_at[v + 1]; ++e) {
      const Neighbour& w = out[e];
      keys.push_back(around_key(0, 0, label[w.node]));
      for (std::uint32_t k = 0; k < w.label_count; ++k) {
        const int l = link_labels[w.labels_at + k];
        keys.push_back(around_key(1, 0, l));
        if (directed || v < w.node) {
          link_label_list.push_back(l);
          const std::uint32_t bit = triple_bit(label[v], l, label[w.node], directed);
          triples[bit / 64] |= std::uint64_t{1} << (bit % 64);
        }
      }
    }
    if (directed) {
      for (std::uint32_t e = in_at[v]; e < in_at[v + 1]; ++e) {
        const Neighbour& w = in[e];
        keys.push_back(around_key(0, 1, label[w.node]));
        for (std::uint32_t k = 0; k < w.label_count; ++k) keys.push_back(around_key(1, 1, link_labels[w.labels_at + k]));
      }
    }
    std::uint64_t bits = 0;
    for (const auto& entry : counted(keys)) {
      around.push_back(entry);
      for (int c = 1; c <= std::min(entry.second, 4); ++c) bits |= std::uint64_t{1} << around_bit(entry.first, c);
    }
    around_bits.push_back(bits);
    around_at[v + 1] = static_cast<std::uint32_t>(around.size());
  }
  node_counts = counted(node_labels);
  link_counts = counted(std::move(link_label_list));

  by_label.resize(n);
  for (std::uint32_t v = 0; v < n; ++v) by_label[v] = v;
  std::stable_sort(by_label.begin(), by_label.end(),
                   [&](std::uint32_t a, std::uint32_t b) { return label[a] < label[b]; });
  for (std::uint32_t k = 0; k < n; ++k) {
    if (k == 0 || label[by_label[k]] != label[by_label[k - 1]]) label_starts.emplace_back(label[by_label[k]], k);
  }
}

const Neighbour* Flat_graph::find_sorted(const Neighbour* first, const Neighbour* last, std::uint32_t to) {
  const Neighbour* found =
      std::lower_bound(first, last, to, [](const Neighbour& entry, std::uint32_t node) { return entry.node < node; });
  return found != last && found->node == to ? found : nullptr;
}

std::pair<const std::uint32_t*, const std::uint32_t*> Flat_graph::labelled(int l) const {
  const auto found = std::lower_bound(label_starts.begin(), label_starts.end(), l,
                                      [](const std::pair<int, std::uint32_t>& entry, int x) { return entry.first < x; });
  if (found == label_starts.end() || found->first != l) return {nullptr, nullptr};
  const std::uint32_t end = found + 1 == label_starts.end() ? static_cast<std::uint32_t>(by_label.size()) : (found + 1)->second;
  return {by_label.data() + found->second, by_label.data() + end};
}

}  // namespace murex::report
