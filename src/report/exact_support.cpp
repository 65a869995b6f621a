#include "report/exact_support.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <iterator>
#include <map>
#include <mutex>
#include <numeric>
#include <optional>
#include <thread>
#include <unordered_map>
#include <utility>

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/vf2_sub_graph_iso.hpp>

namespace murex::report {
namespace {

// (key, count) pairs sorted by key.
using Key_counts = std::vector<std::pair<std::uint64_t, int>>;

struct Vertex {
  int label = 0;
  std::vector<int> self;  // labels of links from the node to itself, sorted, each once
  // What a node's image must offer at least: its neighbours counted by
  // (direction, label) and by (direction, link label). A pattern node fits a
  // graph node only when the graph node's counts cover it, which prunes most
  // of the search before VF2 looks at the links between mapped nodes.
  Key_counts around;
};
struct Edge {
  std::vector<int> labels;  // sorted, each once
};

using Directed_graph = boost::adjacency_list<boost::vecS, boost::vecS, boost::bidirectionalS, Vertex, Edge>;
using Undirected_graph = boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS, Vertex, Edge>;

// (label, count) pairs sorted by label.
using Label_counts = std::vector<std::pair<int, int>>;

// True when every key of `need` occurs in `have` at least as often.
template <class Counts>
bool covers(const Counts& have, const Counts& need) {
  auto h = have.begin();
  for (const auto& [key, count] : need) {
    while (h != have.end() && h->first < key) ++h;
    if (h == have.end() || h->first != key || h->second < count) return false;
  }
  return true;
}

template <class Key>
std::vector<std::pair<Key, int>> counted(std::vector<Key> keys) {
  std::sort(keys.begin(), keys.end());
  std::vector<std::pair<Key, int>> counts;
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

void insert_sorted(std::vector<int>& set, int value) {
  const auto at = std::lower_bound(set.begin(), set.end(), value);
  if (at == set.end() || *at != value) set.insert(at, value);
}

// A graph ready for matching: the Boost graph and its label counts (node
// labels; link labels once per node pair, or node for self links).
template <class G>
struct Prepared {
  G graph;
  Label_counts nodes;
  Label_counts links;
};

// Links as (from, to, label id) between 0-based nodes.
struct Link_ids {
  std::uint32_t from;
  std::uint32_t to;
  int label;
};

template <class G>
Prepared<G> prepare(const std::vector<int>& node_labels, const std::vector<Link_ids>& links, bool directed) {
  Prepared<G> prepared;
  G& g = prepared.graph;
  for (const int label : node_labels) boost::add_vertex(Vertex{label, {}, {}}, g);
  std::map<std::pair<std::uint32_t, std::uint32_t>, std::vector<int>> between;
  for (const Link_ids& link : links) {
    if (link.from == link.to) {
      insert_sorted(g[link.from].self, link.label);
      continue;
    }
    auto key = std::make_pair(link.from, link.to);
    if (!directed && key.first > key.second) std::swap(key.first, key.second);
    insert_sorted(between[key], link.label);
  }
  std::vector<int> link_labels;
  std::vector<std::vector<std::uint64_t>> around(node_labels.size());
  for (auto& [key, labels] : between) {
    link_labels.insert(link_labels.end(), labels.begin(), labels.end());
    const auto [a, b] = key;
    const unsigned back = directed ? 1 : 0;
    around[a].push_back(around_key(0, 0, node_labels[b]));
    around[b].push_back(around_key(0, back, node_labels[a]));
    for (const int label : labels) {
      around[a].push_back(around_key(1, 0, label));
      around[b].push_back(around_key(1, back, label));
    }
    boost::add_edge(key.first, key.second, Edge{std::move(labels)}, g);
  }
  for (std::size_t v = 0; v < node_labels.size(); ++v) g[v].around = counted(std::move(around[v]));
  for (std::size_t v = 0; v < node_labels.size(); ++v) {
    link_labels.insert(link_labels.end(), g[v].self.begin(), g[v].self.end());
  }
  prepared.nodes = counted(node_labels);
  prepared.links = counted(std::move(link_labels));
  return prepared;
}

// The order VF2 maps the pattern's nodes in: the rarest label (in the data)
// first, then always the node with the most links to nodes already ordered,
// so that every step is checked against the links of the nodes mapped so
// far (ties: the rarer label, then the more links).
template <class G>
std::vector<typename boost::graph_traits<G>::vertex_descriptor> match_order(
    const G& pattern, const std::vector<int>& node_labels, const std::unordered_map<int, std::size_t>& frequency) {
  const std::size_t n = node_labels.size();
  std::vector<std::vector<std::size_t>> next_to(n);
  for (const auto e : boost::make_iterator_range(boost::edges(pattern))) {
    const std::size_t a = boost::source(e, pattern);
    const std::size_t b = boost::target(e, pattern);
    next_to[a].push_back(b);
    next_to[b].push_back(a);
  }
  const auto rarity = [&](std::size_t v) {
    const auto found = frequency.find(node_labels[v]);
    return found == frequency.end() ? std::size_t{0} : found->second;
  };
  std::vector<typename boost::graph_traits<G>::vertex_descriptor> order;
  std::vector<bool> placed(n, false);
  std::vector<std::size_t> links_to_placed(n, 0);
  while (order.size() < n) {
    std::size_t best = n;
    for (std::size_t v = 0; v < n; ++v) {
      if (placed[v]) continue;
      if (best == n) {
        best = v;
        continue;
      }
      if (links_to_placed[v] != links_to_placed[best]) {
        if (links_to_placed[v] > links_to_placed[best]) best = v;
      } else if (rarity(v) != rarity(best)) {
        if (rarity(v) < rarity(best)) best = v;
      } else if (next_to[v].size() > next_to[best].size()) {
        best = v;
      }
    }
    placed[best] = true;
    order.push_back(best);
    for (const std::size_t w : next_to[best]) ++links_to_placed[w];
  }
  return order;
}

template <class G>
bool holds(const G& large, const G& small, const std::vector<typename boost::graph_traits<G>::vertex_descriptor>& order) {
  bool found = false;
  const auto on_match = [&found](const auto&, const auto&) {
    found = true;
    return false;  // one map is enough
  };
  const auto same_vertex = [&](auto a, auto b) {
    const Vertex& x = small[a];
    const Vertex& y = large[b];
    return x.label == y.label && std::includes(y.self.begin(), y.self.end(), x.self.begin(), x.self.end()) &&
           covers(y.around, x.around);
  };
  const auto same_edge = [&](auto a, auto b) {
    const std::vector<int>& x = small[a].labels;
    const std::vector<int>& y = large[b].labels;
    return std::includes(y.begin(), y.end(), x.begin(), x.end());
  };
  boost::vf2_subgraph_mono(small, large, on_match, order,
                           boost::edges_equivalent(same_edge).vertices_equivalent(same_vertex));
  return found;
}

// Runs fn(k) for k in [0, count) on `threads` threads; this thread watches
// and calls `tick` about every 50 ms. The first exception thrown is rethrown.
template <class Fn, class Tick>
void parallel_for(std::size_t count, unsigned threads, Fn fn, Tick tick) {
  std::atomic<std::size_t> next{0};
  std::size_t finished = 0;  // guarded by `lock`
  std::exception_ptr failure;
  std::mutex lock;
  std::condition_variable changed;
  const auto work = [&] {
    for (std::size_t k = next++; k < count; k = next++) {
      std::exception_ptr thrown;
      try {
        fn(k);
      } catch (...) {
        thrown = std::current_exception();
        next = count;
      }
      const std::lock_guard<std::mutex> hold(lock);
      if (thrown && !failure) failure = thrown;
      ++finished;
      changed.notify_one();
    }
  };
  threads = static_cast<unsigned>(std::min<std::size_t>(threads, std::max<std::size_t>(count, 1)));
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < threads; ++t) workers.emplace_back(work);
  {
    std::unique_lock<std::mutex> hold(lock);
    while (finished < count && !failure) {
      if (!changed.wait_for(hold, std::chrono::milliseconds(50), [&] { return finished == count || failure; })) {
        hold.unlock();
        tick();
        hold.lock();
      }
    }
  }
  for (std::thread& worker : workers) worker.join();
  if (failure) std::rethrow_exception(failure);
}

// Per class, the graphs in both sets.
Graph_sets intersection(const Graph_sets& a, const Graph_sets& b) {
  Graph_sets both(a.size());
  for (std::size_t c = 0; c < a.size(); ++c) {
    std::set_intersection(a[c].begin(), a[c].end(), b[c].begin(), b[c].end(), std::back_inserter(both[c]));
  }
  return both;
}

}  // namespace

struct Containment_matcher::Impl {
  bool directed = true;
  std::unordered_map<std::string, int> node_ids;
  std::unordered_map<std::string, int> link_ids;
  std::unordered_map<int, std::size_t> node_frequency;  // nodes with each label in all the graphs
  std::vector<std::vector<Prepared<Directed_graph>>> directed_graphs;
  std::vector<std::vector<Prepared<Undirected_graph>>> undirected_graphs;

  // A pattern ready to match. `known` is false when one of its labels is on
  // no graph at all: then no graph holds it.
  template <class G>
  struct Query {
    Prepared<G> prepared;
    std::vector<typename boost::graph_traits<G>::vertex_descriptor> order;
    std::size_t node_count = 0;
    bool known = false;
  };

  static int id_of(std::unordered_map<std::string, int>& ids, const std::string& name) {
    return ids.emplace(name, static_cast<int>(ids.size()) + 1).first->second;
  }
  static int find_id(const std::unordered_map<std::string, int>& ids, const std::string& name) {
    const auto found = ids.find(name);
    return found == ids.end() ? 0 : found->second;
  }

  std::size_t class_count() const { return directed ? directed_graphs.size() : undirected_graphs.size(); }

  template <class G>
  Query<G> query(const std::vector<std::string>& nodes, const std::vector<Pattern_link>& links) const {
    Query<G> q;
    q.node_count = nodes.size();
    std::vector<int> node_ids_of;
    for (const std::string& name : nodes) {
      const int id = find_id(node_ids, name);
      if (id == 0) return q;
      node_ids_of.push_back(id);
    }
    std::vector<Link_ids> link_ids_of;
    for (const Pattern_link& link : links) {
      const int id = find_id(link_ids, link.label);
      if (id == 0 || link.from < 1 || link.to < 1 || link.from > nodes.size() || link.to > nodes.size()) return q;
      link_ids_of.push_back(
          {static_cast<std::uint32_t>(link.from - 1), static_cast<std::uint32_t>(link.to - 1), id});
    }
    q.prepared = prepare<G>(node_ids_of, link_ids_of, directed);
    q.order = match_order(q.prepared.graph, node_ids_of, node_frequency);
    q.known = true;
    return q;
  }

  // The graphs holding `q`, among `candidates` when given.
  template <class G>
  Graph_sets match(const std::vector<std::vector<Prepared<G>>>& classes, const Query<G>& q,
                   const Graph_sets* candidates) const {
    Graph_sets sets(classes.size());
    if (!q.known) return sets;
    const auto attempt = [&](std::size_t c, std::size_t k) {
      const Prepared<G>& graph = classes[c][k];
      if (!covers(graph.nodes, q.prepared.nodes) || !covers(graph.links, q.prepared.links)) return;
      if (holds(graph.graph, q.prepared.graph, q.order)) sets[c].push_back(static_cast<std::int64_t>(k) + 1);
    };
    for (std::size_t c = 0; c < classes.size(); ++c) {
      if (candidates != nullptr) {
        for (const std::int64_t number : (*candidates)[c]) attempt(c, static_cast<std::size_t>(number - 1));
      } else {
        for (std::size_t k = 0; k < classes[c].size(); ++k) attempt(c, k);
      }
    }
    return sets;
  }

  // Every pattern's graphs, smaller patterns first. A graph holding a
  // pattern holds each of its sub-patterns, so the graphs tried for a
  // pattern are those that hold the largest few of its sub-patterns among
  // the patterns already matched: most graphs that cannot hold it are never
  // tried.
  template <class G>
  std::vector<Graph_sets> match_all(const std::vector<std::vector<Prepared<G>>>& classes,
                                    const std::vector<Pattern>& patterns, unsigned threads,
                                    const std::function<void(std::size_t)>& progress) const {
    constexpr int bounds_wanted = 3;
    const std::size_t n = patterns.size();
    std::vector<Query<G>> queries;
    queries.reserve(n);
    for (const Pattern& pattern : patterns) queries.push_back(query<G>(pattern.nodes, pattern.links));
    std::vector<std::size_t> by_size(n);
    std::iota(by_size.begin(), by_size.end(), std::size_t{0});
    std::stable_sort(by_size.begin(), by_size.end(),
                     [&](std::size_t a, std::size_t b) { return queries[a].node_count < queries[b].node_count; });

    std::vector<Graph_sets> sets(n);
    std::atomic<std::size_t> done{0};
    for (std::size_t level = 0; level < n;) {
      std::size_t level_end = level;
      while (level_end < n && queries[by_size[level_end]].node_count == queries[by_size[level]].node_count) {
        ++level_end;
      }
      parallel_for(
          level_end - level, threads,
          [&](std::size_t k) {
            const Query<G>& q = queries[by_size[level + k]];
            std::optional<Graph_sets> candidates;
            int bounds = 0;
            for (std::size_t j = level; j-- > 0 && bounds < bounds_wanted && q.known;) {
              const Query<G>& smaller = queries[by_size[j]];
              if (!smaller.known || !covers(q.prepared.nodes, smaller.prepared.nodes) ||
                  !covers(q.prepared.links, smaller.prepared.links) ||
                  !holds(q.prepared.graph, smaller.prepared.graph, smaller.order)) {
                continue;
              }
              const Graph_sets& bound = sets[by_size[j]];
              candidates = candidates ? intersection(*candidates, bound) : bound;
              ++bounds;
            }
            sets[by_size[level + k]] = match(classes, q, candidates ? &*candidates : nullptr);
            ++done;
          },
          [&] { progress(done); });
      level = level_end;
    }
    progress(done);
    return sets;
  }
};

Containment_matcher::Containment_matcher(const std::vector<std::vector<Labelled_graph>>& classes, bool directed)
    : impl_(std::make_unique<Impl>()) {
  impl_->directed = directed;
  for (const auto& graphs : classes) {
    if (directed) {
      impl_->directed_graphs.emplace_back();
    } else {
      impl_->undirected_graphs.emplace_back();
    }
    for (const Labelled_graph& graph : graphs) {
      std::vector<int> nodes;
      nodes.reserve(graph.nodes.size());
      for (const std::string& name : graph.nodes) {
        nodes.push_back(Impl::id_of(impl_->node_ids, name));
        ++impl_->node_frequency[nodes.back()];
      }
      std::vector<Link_ids> links;
      links.reserve(graph.links.size());
      for (const Labelled_link& link : graph.links) {
        links.push_back({link.from, link.to, Impl::id_of(impl_->link_ids, link.label)});
      }
      if (directed) {
        impl_->directed_graphs.back().push_back(prepare<Directed_graph>(nodes, links, true));
      } else {
        impl_->undirected_graphs.back().push_back(prepare<Undirected_graph>(nodes, links, false));
      }
    }
  }
}

Containment_matcher::~Containment_matcher() = default;

Graph_sets Containment_matcher::containing(const std::vector<std::string>& nodes,
                                           const std::vector<Pattern_link>& links) const {
  if (impl_->directed) {
    return impl_->match(impl_->directed_graphs, impl_->query<Directed_graph>(nodes, links), nullptr);
  }
  return impl_->match(impl_->undirected_graphs, impl_->query<Undirected_graph>(nodes, links), nullptr);
}

std::vector<Graph_sets> Containment_matcher::containing_all(const std::vector<Pattern>& patterns, unsigned threads,
                                                            const std::function<void(std::size_t)>& progress) const {
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  if (impl_->directed) return impl_->match_all(impl_->directed_graphs, patterns, threads, progress);
  return impl_->match_all(impl_->undirected_graphs, patterns, threads, progress);
}

namespace {

// "exact support [#######             ] 512/1700 patterns", redrawn in place.
void draw_bar(std::ostream& out, std::size_t done, std::size_t total) {
  constexpr std::size_t width = 30;
  const std::size_t filled = total == 0 ? width : done * width / total;
  out << "\rexact support [" << std::string(filled, '#') << std::string(width - filled, ' ') << "] " << done << '/'
      << total << " patterns" << std::flush;
}

}  // namespace

std::vector<Graph_sets> exact_support(const Containment_matcher& matcher, const std::vector<Pattern>& patterns,
                                      unsigned threads, std::ostream* progress) {
  const auto start = std::chrono::steady_clock::now();
  bool drawn = false;
  std::vector<Graph_sets> sets = matcher.containing_all(patterns, threads, [&](std::size_t done) {
    if (progress == nullptr || std::chrono::steady_clock::now() - start < std::chrono::seconds(1)) return;
    draw_bar(*progress, done, patterns.size());
    drawn = true;
  });
  if (drawn) *progress << '\n' << std::flush;
  return sets;
}

}  // namespace murex::report
