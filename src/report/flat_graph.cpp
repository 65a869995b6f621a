/*
 * Turns node labels and links into a Flat_graph. Repeated links are dropped, links joining the
 * same pair become one neighbour entry with a sorted label set, and self links are kept as node
 * labels. From these it derives each node's neighbour counts and their hash word, the index (label
 * counts and the hashed triple bits) and a label-sorted node order. It then copies every array
 * into one block of 8-byte words and points the Flat_arrays into it, and copy assignment moves
 * those pointers to the copied block by offset.
 */
#include "report/flat_graph.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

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
// Labels are below 2^29 (numbers given one per distinct name).
std::uint32_t around_key(unsigned kind, unsigned way, int label) {
  // Kind goes to bit 30, way to bit 29 and the label to the low 29 bits: kind 1, way 0, label 5
  // gives 0x40000005.
  return (kind << 30) | (way << 29) | (static_cast<std::uint32_t>(label) & ((1u << 29) - 1));
}

unsigned around_bit(std::uint32_t key, int count) {
  // The top 6 bits of the mixed value pick one of 64 bits for the pair (key, count), so each count
  // level of a key sets its own bit.
  std::uint64_t h = key * 0x9E3779B97F4A7C15ULL + static_cast<std::uint64_t>(count);
  h ^= h >> 31;
  h *= 0xBF58476D1CE4E5B9ULL;
  return static_cast<unsigned>(h >> 58);  // 0..63
}

std::uint32_t triple_bit(int from, int link, int to, bool directed) {
  // Undirected links put the smaller end label first, so (A, l, B) and (B, l, A) hash alike. The
  // top 8 bits select a bit among the 4 words of `triples`.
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
    // The order is by a, then b, then label, so all labels of one pair come together and sorted.
    // adjacency relies on that, and std::unique relies on operator==.
    return a != o.a ? a < o.a : b != o.b ? b < o.b : label < o.label;
  }
  bool operator==(const Pair_labels& o) const { return a == o.a && b == o.b && label == o.label; }
};

// Fills (at, entries) with the adjacency of `n` nodes from `half` links
// (a, b, label) sorted, one entry per (a, b) with its label set.
void adjacency(std::size_t n, const std::vector<Pair_labels>& half, std::vector<std::uint32_t>& at,
               std::vector<Neighbour>& entries, std::vector<int>& labels) {
  // Needs `half` sorted. Each run of equal (a, b) becomes one Neighbour whose labels are appended
  // to the shared `labels`. at[a + 1] counts entries, and the prefix sum turns counts into starts:
  // (0,1,x), (0,1,y), (0,2,x) with n = 3 give two entries for node 0 and at = [0, 2, 2, 2].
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

// The arrays of a Flat_graph while they are made.
struct Flat_parts {
  std::vector<int> label;
  std::vector<std::uint32_t> out_at;
  std::vector<Neighbour> out;
  std::vector<int> link_labels;
  std::vector<std::uint64_t> around_bits;
  std::vector<std::uint32_t> self_at;
  std::vector<int> self_labels;
  std::vector<std::uint32_t> around_at;
  std::vector<std::pair<std::uint32_t, int>> around;
  std::vector<std::uint32_t> in_at;
  std::vector<Neighbour> in;
  std::vector<std::uint32_t> by_label;
  std::vector<std::pair<int, std::uint32_t>> label_starts;
  Counts<int> node_counts;
  Counts<int> link_counts;
};

}  // namespace

Flat_graph::Flat_graph(const std::vector<int>& node_labels, const std::vector<Id_link>& links, bool is_directed)
    : directed(is_directed) {
  Flat_parts b;
  b.label = node_labels;
  const std::size_t n = node_labels.size();
  std::vector<Pair_labels> self;
  std::vector<Pair_labels> forward;  // (from, to) once per label; undirected: both ways
  std::vector<Pair_labels> backward;
  for (const Id_link& link : links) {
    // A self link makes no neighbour entry; it becomes a label of the node in self_labels.
    if (link.from == link.to) {
      self.push_back({link.from, link.from, link.label});
      continue;
    }
    forward.push_back({link.from, link.to, link.label});
    // In directed graphs each link is listed under its source in `forward` and under its target in
    // `backward`. Undirected links go into `forward` both ways, so each node lists every
    // neighbour.
    if (directed) {
      backward.push_back({link.to, link.from, link.label});
    } else {
      forward.push_back({link.to, link.from, link.label});
    }
  }
  // Identical links (same ends, same label) collapse to one, so a label counts once per joined
  // pair.
  for (auto* list : {&self, &forward, &backward}) {
    std::sort(list->begin(), list->end());
    list->erase(std::unique(list->begin(), list->end()), list->end());
  }
  // `self` is sorted by node, then label, so each node's self labels are contiguous and sorted;
  // the starts are counted and summed as in adjacency.
  b.self_at.assign(n + 1, 0);
  for (const Pair_labels& s : self) {
    b.self_labels.push_back(s.label);
    ++b.self_at[s.a + 1];
  }
  for (std::size_t v = 0; v < n; ++v) b.self_at[v + 1] += b.self_at[v];
  adjacency(n, forward, b.out_at, b.out, b.link_labels);
  // Entering entries append their labels after the leaving ones in the same link_labels, and their
  // offsets stay valid.
  if (directed) adjacency(n, backward, b.in_at, b.in, b.link_labels);

  // What each node's image must offer, and the index.
  std::vector<int> link_label_list(b.self_labels);
  b.around_at.assign(n + 1, 0);
  std::vector<std::uint32_t> keys;
  for (std::uint32_t v = 0; v < n; ++v) {
    keys.clear();
    for (std::uint32_t e = b.out_at[v]; e < b.out_at[v + 1]; ++e) {
      const Neighbour& w = b.out[e];
      keys.push_back(around_key(0, 0, b.label[w.node]));
      for (std::uint32_t k = 0; k < w.label_count; ++k) {
        const int l = b.link_labels[w.labels_at + k];
        keys.push_back(around_key(1, 0, l));
        // An undirected pair is seen from both ends; only the end with the smaller number counts
        // it and hashes its triple.
        if (directed || v < w.node) {
          link_label_list.push_back(l);
          const std::uint32_t bit = triple_bit(b.label[v], l, b.label[w.node], directed);
          triples[bit / 64] |= std::uint64_t{1} << (bit % 64);
        }
      }
    }
    if (directed) {
      for (std::uint32_t e = b.in_at[v]; e < b.in_at[v + 1]; ++e) {
        const Neighbour& w = b.in[e];
        keys.push_back(around_key(0, 1, b.label[w.node]));
        for (std::uint32_t k = 0; k < w.label_count; ++k) keys.push_back(around_key(1, 1, b.link_labels[w.labels_at + k]));
      }
    }
    // Bits are set for counts 1 up to min(count, 4). Two neighbours labelled 7 set the bits for
    // (key, 1) and (key, 2), and a node wanting one sets only (key, 1), a subset of these. Counts
    // above 4 add no bits, so `around` still decides.
    std::uint64_t bits = 0;
    for (const auto& entry : counted(keys)) {
      b.around.push_back(entry);
      for (int c = 1; c <= std::min(entry.second, 4); ++c) bits |= std::uint64_t{1} << around_bit(entry.first, c);
    }
    b.around_bits.push_back(bits);
    // around_at[0] stays 0 from the assign; each node stores its end.
    b.around_at[v + 1] = static_cast<std::uint32_t>(b.around.size());
  }
  b.node_counts = counted(node_labels);
  b.link_counts = counted(std::move(link_label_list));

  b.by_label.resize(n);
  for (std::uint32_t v = 0; v < n; ++v) b.by_label[v] = v;
  // The stable sort keeps node order within a label, giving (label, node) order.
  std::stable_sort(b.by_label.begin(), b.by_label.end(),
                   [&](std::uint32_t x, std::uint32_t y) { return b.label[x] < b.label[y]; });
  for (std::uint32_t k = 0; k < n; ++k) {
    // Records where each run of one label begins in by_label.
    if (k == 0 || b.label[b.by_label[k]] != b.label[b.by_label[k - 1]]) b.label_starts.emplace_back(b.label[b.by_label[k]], k);
  }

  // Into one block, each array at a multiple of 8 bytes, in the order the
  // search reads them.
  const auto arrays = [&](auto fn) {
    fn(label, b.label);
    fn(out_at, b.out_at);
    fn(out, b.out);
    fn(link_labels, b.link_labels);
    fn(around_bits, b.around_bits);
    fn(self_at, b.self_at);
    fn(self_labels, b.self_labels);
    fn(around_at, b.around_at);
    fn(around, b.around);
    fn(in_at, b.in_at);
    fn(in, b.in);
    fn(by_label, b.by_label);
    fn(label_starts, b.label_starts);
    fn(node_counts, b.node_counts);
    fn(link_counts, b.link_counts);
  };
  std::size_t words = 0;
  arrays([&](auto&, const auto& part) { words += (part.size() * sizeof(part[0]) + 7) / 8; });
  block_.assign(words, 0);
  std::size_t at = 0;
  arrays([&](auto& array, const auto& part) {
    using T = std::remove_cv_t<std::remove_reference_t<decltype(part[0])>>;
    // An empty part gets a pointer into the block with size 0 and no memcpy.
    char* start = reinterpret_cast<char*>(block_.data() + at);
    if (!part.empty()) std::memcpy(start, part.data(), part.size() * sizeof(T));
    array.at_ = reinterpret_cast<const T*>(start);
    array.size_ = part.size();
    at += (part.size() * sizeof(T) + 7) / 8;
  });
}

Flat_graph& Flat_graph::operator=(const Flat_graph& other) {
  // Copying the block alone would leave the arrays pointing into `other`; rebase moves each
  // pointer to the same offset in this block.
  if (this == &other) return *this;
  directed = other.directed;
  triples = other.triples;
  block_ = other.block_;
  const char* from = reinterpret_cast<const char*>(other.block_.data());
  char* to = reinterpret_cast<char*>(block_.data());
  const auto rebase = [&](auto& mine, const auto& theirs) {
    using T = std::remove_cv_t<std::remove_reference_t<decltype(*theirs.at_)>>;
    mine.size_ = theirs.size_;
    // A default-constructed graph has null arrays, and those stay null rather than being offset.
    mine.at_ = theirs.at_ == nullptr ? nullptr
                                     : reinterpret_cast<const T*>(to + (reinterpret_cast<const char*>(theirs.at_) - from));
  };
  rebase(label, other.label);
  rebase(out_at, other.out_at);
  rebase(out, other.out);
  rebase(link_labels, other.link_labels);
  rebase(around_bits, other.around_bits);
  rebase(self_at, other.self_at);
  rebase(self_labels, other.self_labels);
  rebase(around_at, other.around_at);
  rebase(around, other.around);
  rebase(in_at, other.in_at);
  rebase(in, other.in);
  rebase(by_label, other.by_label);
  rebase(label_starts, other.label_starts);
  rebase(node_counts, other.node_counts);
  rebase(link_counts, other.link_counts);
  return *this;
}

const Neighbour* Flat_graph::find_sorted(const Neighbour* first, const Neighbour* last, std::uint32_t to) {
  // Binary search over one node's entries, which are sorted by node; returns nullptr when `to` is
  // absent.
  const Neighbour* found =
      std::lower_bound(first, last, to, [](const Neighbour& entry, std::uint32_t node) { return entry.node < node; });
  return found != last && found->node == to ? found : nullptr;
}

std::pair<const std::uint32_t*, const std::uint32_t*> Flat_graph::labelled(int l) const {
  // The range runs from the label's start to the next label's start, or to the end of by_label. An
  // absent label gives {nullptr, nullptr}, an empty range.
  const auto found = std::lower_bound(label_starts.begin(), label_starts.end(), l,
                                      [](const std::pair<int, std::uint32_t>& entry, int x) { return entry.first < x; });
  if (found == label_starts.end() || found->first != l) return {nullptr, nullptr};
  const std::uint32_t end = found + 1 == label_starts.end() ? static_cast<std::uint32_t>(by_label.size()) : (found + 1)->second;
  return {by_label.data() + found->second, by_label.data() + end};
}

}  // namespace murex::report
