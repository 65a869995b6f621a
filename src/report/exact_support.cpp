#include "report/exact_support.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <iostream>
#include <iterator>
#include <mutex>
#include <numeric>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

#include "report/report_interrupt.h"

namespace murex::report {
namespace {

// Runs fn(k) for k in [0, count) on `threads` threads; this thread watches
// and calls `tick` about every 50 ms. The first exception thrown is rethrown.
// The workers hold SIGINT and SIGTERM back, so that an interrupt is handled
// on this thread (the one that registered the output's temporary).
template <class Fn, class Tick>
void parallel_for(std::size_t count, unsigned threads, Fn fn, Tick tick) {
  if (threads <= 1) {
    // On this thread, with `tick` between items: no thread to start and join
    // (small calls, such as the closed-pattern groups', are thousands).
    auto last = std::chrono::steady_clock::now();
    for (std::size_t k = 0; k < count; ++k) {
      fn(k);
      if (std::chrono::steady_clock::now() - last >= std::chrono::milliseconds(50)) {
        tick();
        last = std::chrono::steady_clock::now();
      }
    }
    return;
  }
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
  std::vector<std::jthread> workers = start_quiet_threads(threads, work);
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
  for (std::jthread& worker : workers) worker.join();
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

// Per class, the graphs in either set.
Graph_sets together(const Graph_sets& a, const Graph_sets& b) {
  Graph_sets either(a.size());
  for (std::size_t c = 0; c < a.size(); ++c) {
    std::set_union(a[c].begin(), a[c].end(), b[c].begin(), b[c].end(), std::back_inserter(either[c]));
  }
  return either;
}

// The plan of one pattern; nullopt when a label or link is unknown to `ids`
// (no graph holds it then).
std::optional<Match_plan> plan_of(const std::vector<std::string>& nodes, const std::vector<Pattern_link>& links,
                                  bool directed, const Label_ids& ids,
                                  const std::unordered_map<int, std::size_t>& frequency) {
  std::vector<int> labels;
  for (const std::string& name : nodes) {
    const int id = ids.find_node(name);
    if (id == 0) return std::nullopt;
    labels.push_back(id);
  }
  std::vector<Id_link> id_links;
  for (const Pattern_link& link : links) {
    const int id = ids.find_link(link.label);
    if (id == 0 || link.from < 1 || link.to < 1 || link.from > nodes.size() || link.to > nodes.size()) {
      return std::nullopt;
    }
    id_links.push_back({static_cast<std::uint32_t>(link.from - 1), static_cast<std::uint32_t>(link.to - 1), id});
  }
  return Match_plan(Flat_graph(labels, id_links, directed), [&](int label) {
    const auto found = frequency.find(label);
    return found == frequency.end() ? std::size_t{0} : found->second;
  });
}

// The number of steps a pattern may take to find whether a smaller one lies
// in it; beyond, the smaller one is simply not used as a bound.
constexpr std::uint64_t kSubPatternBudget = 100000;

}  // namespace

Flat_graph flat_graph_of(const Labelled_graph& graph, const Label_ids& ids, bool directed) {
  std::vector<int> nodes;
  nodes.reserve(graph.nodes.size());
  for (const std::string& name : graph.nodes) nodes.push_back(ids.find_node(name));
  std::vector<Id_link> links;
  links.reserve(graph.links.size());
  for (const Labelled_link& link : graph.links) links.push_back({link.from, link.to, ids.find_link(link.label)});
  return Flat_graph(nodes, links, directed);
}

// The candidates an extension from one bound's map may look at before the
// next bound's or the full search takes over (a hub's leaves are looked at
// once): a graph costs at most 3 of these more than its full search.
constexpr std::uint64_t kExtensionCap = 4096;

// A pattern's maps kept for the larger patterns that extend them.
struct Kept_maps {
  std::vector<std::vector<std::uint32_t>> graphs;  // per class: the graphs (0-based, ascending) with a map
  std::vector<std::uint32_t> nodes;  // the maps in that order, class after class: each a graph node per pattern node
};

// The ways a bound may lie in its pattern that an extension tries (the new
// nodes attach to different nodes of the bound's map in each): at most 8,
// and at most 64 pattern nodes in all, so that large patterns (stars of many
// leaves) keep small plans.
std::size_t ways_for(std::size_t nodes) { return std::clamp<std::size_t>(64 / std::max<std::size_t>(nodes, 1), 1, 8); }

struct Pattern_matcher::Impl {
  std::vector<std::optional<Match_plan>> plans;
  std::vector<std::size_t> by_size;             // pattern positions, smaller patterns first
  std::vector<std::size_t> level_start;         // in by_size, where each size begins (and the end)
  std::vector<std::vector<std::size_t>> bounds;  // per pattern: smaller patterns it holds (at most 3)
  // Per pattern and bound: the plan that extends the bound's map in a graph
  // into the pattern's, tried before any full search there.
  std::vector<std::vector<Extension_plan>> extension;
  // Per pattern: whether a larger one starts from its maps (they are kept
  // while matching, then, until the last such pattern's level is done).
  std::vector<char> keeps_maps;
  std::vector<std::vector<std::size_t>> drop_after;  // per level: patterns whose maps no later level needs

  std::size_t nodes_of(std::size_t p) const { return plans[p] ? plans[p]->size() : 0; }

  // `maps`: every pattern's kept maps so far, nullptr when no map is used
  // or kept; this pattern's maps go to (*maps)[p] when it keeps them.
  // `known` (when given): graphs taken as holding pattern p, not matched
  // (and so without a kept map: a larger pattern searches those afresh).
  Exact_sets match_one(const std::vector<std::vector<Flat_graph>>& classes, std::size_t p, const Graph_sets* candidates,
                       std::uint64_t budget, std::vector<Kept_maps>* maps, const Graph_sets* known) const {
    Exact_sets sets{Graph_sets(classes.size()), Graph_sets(classes.size())};
    if (!plans[p]) return known != nullptr ? Exact_sets{*known, sets.undetermined} : sets;
    const Match_plan& plan = *plans[p];
    // Where each bound's maps are: the first map of the current class, and
    // the position among its graphs with a map in that class.
    struct Source {
      const Extension_plan* plan;
      const Kept_maps* kept;
      std::size_t size;
      std::size_t first = 0;
      std::size_t at = 0;
    };
    std::vector<Source> sources;
    if (maps != nullptr) {
      for (std::size_t j = 0; j < bounds[p].size(); ++j) {
        const std::size_t b = bounds[p][j];
        if (!extension[p][j].empty() && !(*maps)[b].nodes.empty()) sources.push_back({&extension[p][j], &(*maps)[b], nodes_of(b)});
      }
    }
    Kept_maps* kept = maps != nullptr && keeps_maps[p] ? &(*maps)[p] : nullptr;
    if (kept != nullptr) kept->graphs.assign(classes.size(), {});
    std::vector<std::uint32_t> map(kept != nullptr ? plan.size() : 0);
    std::uint32_t* const map_out = kept != nullptr ? map.data() : nullptr;
    const auto attempt = [&](std::size_t c, std::size_t k) {
      const Flat_graph& graph = classes[c][k];
      const auto number = static_cast<std::int64_t>(k) + 1;
      if (known != nullptr && std::binary_search((*known)[c].begin(), (*known)[c].end(), number)) return;
      if (!plan.may_hold(graph)) return;
      Containment found = Containment::absent;
      for (Source& source : sources) {
        const std::vector<std::uint32_t>& mapped = source.kept->graphs[c];
        while (source.at < mapped.size() && mapped[source.at] < k) ++source.at;
        if (found != Containment::present && source.at < mapped.size() && mapped[source.at] == k &&
            source.plan->extend(plan, graph, source.kept->nodes.data() + (source.first + source.at) * source.size,
                                kExtensionCap, map_out)) {
          found = Containment::present;
        }
      }
      if (found != Containment::present) found = plan.find(graph, budget, map_out);
      switch (found) {
        case Containment::present:
          sets.holding[c].push_back(number);
          if (kept != nullptr) {
            kept->graphs[c].push_back(static_cast<std::uint32_t>(k));
            kept->nodes.insert(kept->nodes.end(), map.begin(), map.end());
          }
          break;
        case Containment::undetermined:
          sets.undetermined[c].push_back(number);
          break;
        case Containment::absent:
          break;
      }
    };
    for (std::size_t c = 0; c < classes.size(); ++c) {
      for (Source& source : sources) source.at = 0;
      if (candidates != nullptr) {
        for (const std::int64_t number : (*candidates)[c]) attempt(c, static_cast<std::size_t>(number - 1));
      } else {
        for (std::size_t k = 0; k < classes[c].size(); ++k) attempt(c, k);
      }
      for (Source& source : sources) source.first += source.kept->graphs[c].size();
    }
    if (known != nullptr) sets.holding = together(*known, sets.holding);
    return sets;
  }
};

Pattern_matcher::Pattern_matcher(const std::vector<Pattern>& patterns, bool directed, const Label_ids& ids,
                                 const std::unordered_map<int, std::size_t>& frequency, unsigned threads)
    : impl_(std::make_unique<Impl>()) {
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  Impl& m = *impl_;
  const std::size_t n = patterns.size();
  m.plans.resize(n);
  parallel_for(
      n, threads, [&](std::size_t p) { m.plans[p] = plan_of(patterns[p].nodes, patterns[p].links, directed, ids, frequency); },
      [] {});
  m.by_size.resize(n);
  std::iota(m.by_size.begin(), m.by_size.end(), std::size_t{0});
  std::stable_sort(m.by_size.begin(), m.by_size.end(),
                   [&](std::size_t a, std::size_t b) { return m.nodes_of(a) < m.nodes_of(b); });
  for (std::size_t k = 0; k < n; ++k) {
    if (k == 0 || m.nodes_of(m.by_size[k]) != m.nodes_of(m.by_size[k - 1])) m.level_start.push_back(k);
  }
  m.level_start.push_back(n);

  // A graph holding a pattern holds each of its sub-patterns: the graphs
  // tried for a pattern are those that hold the largest few of its
  // sub-patterns among the run's (or were left undetermined for them).
  constexpr std::size_t bounds_wanted = 3;
  m.bounds.resize(n);
  m.extension.resize(n);
  std::vector<std::size_t> level_of(n);  // by position in by_size: where its level starts
  std::vector<std::size_t> level_number(n);  // by pattern
  for (std::size_t l = 0; l + 1 < m.level_start.size(); ++l) {
    for (std::size_t k = m.level_start[l]; k < m.level_start[l + 1]; ++k) {
      level_of[k] = m.level_start[l];
      level_number[m.by_size[k]] = l;
    }
  }
  parallel_for(
      n, threads,
      [&](std::size_t k) {
        const std::size_t p = m.by_size[k];
        if (!m.plans[p]) return;
        const Flat_graph& larger = m.plans[p]->pattern();
        for (std::size_t j = level_of[k]; j-- > 0 && m.bounds[p].size() < bounds_wanted;) {
          const std::optional<Match_plan>& smaller = m.plans[m.by_size[j]];
          if (!smaller || !smaller->may_hold(larger)) continue;
          if (smaller->find(larger, kSubPatternBudget) != Containment::present) continue;
          m.extension[p].emplace_back(*m.plans[p], *smaller,
                                      Extension_plan::embeddings(*smaller, larger, ways_for(larger.size()), kSubPatternBudget));
          m.bounds[p].push_back(m.by_size[j]);
        }
      },
      [] {});
  m.keeps_maps.assign(n, 0);
  std::vector<std::size_t> last_level(n, 0);
  for (std::size_t p = 0; p < n; ++p) {
    for (const std::size_t b : m.bounds[p]) {
      m.keeps_maps[b] = 1;
      last_level[b] = std::max(last_level[b], level_number[p]);
    }
  }
  m.drop_after.resize(m.level_start.size());
  for (std::size_t p = 0; p < n; ++p) {
    if (m.keeps_maps[p]) m.drop_after[last_level[p]].push_back(p);
  }
}

Pattern_matcher::~Pattern_matcher() = default;

std::size_t Pattern_matcher::size() const { return impl_->plans.size(); }

std::vector<Exact_sets> Pattern_matcher::match(const std::vector<std::vector<Flat_graph>>& classes, unsigned threads,
                                               std::uint64_t budget, const std::function<void(std::size_t)>& progress,
                                               const std::vector<Graph_sets>* known) const {
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  const Impl& m = *impl_;
  if (known != nullptr && (known->size() != m.plans.size() ||
                           std::any_of(known->begin(), known->end(),
                                       [&](const Graph_sets& each) { return each.size() != classes.size(); }))) {
    throw std::invalid_argument("the known graph sets are not one per pattern and class");
  }
  // A graph that holds a pattern holds each of its bounds (sub-patterns the
  // plans proved it holds): the known sets are passed down to them, largest
  // patterns first, so that the bounds of bounds get them too.
  std::vector<Graph_sets> passed_down;
  if (known != nullptr) {
    passed_down = *known;
    for (std::size_t k = m.by_size.size(); k-- > 0;) {
      const std::size_t p = m.by_size[k];
      for (const std::size_t b : m.bounds[p]) passed_down[b] = together(passed_down[b], passed_down[p]);
    }
    known = &passed_down;
  }
  std::vector<Exact_sets> sets(m.plans.size());
  // Per pattern, while a larger one may start from them: its maps in the
  // graphs holding it.
  std::vector<Kept_maps> maps(m.plans.size());
  std::atomic<std::size_t> done{0};
  for (std::size_t l = 0; l + 1 < m.level_start.size(); ++l) {
    const std::size_t level = m.level_start[l];
    parallel_for(
        m.level_start[l + 1] - level, threads,
        [&](std::size_t k) {
          const std::size_t p = m.by_size[level + k];
          std::optional<Graph_sets> candidates;
          for (const std::size_t b : m.bounds[p]) {
            const Exact_sets& bound = sets[b];
            const Graph_sets allowed = budget == 0 ? bound.holding : together(bound.holding, bound.undetermined);
            candidates = candidates ? intersection(*candidates, allowed) : allowed;
          }
          // Under a step budget every graph gets the full search, so that
          // the graphs left undetermined are the same whatever maps were kept.
          sets[p] = m.match_one(classes, p, candidates ? &*candidates : nullptr, budget, budget == 0 ? &maps : nullptr,
                                known != nullptr ? &(*known)[p] : nullptr);
          ++done;
        },
        [&] { progress(done); });
    for (const std::size_t p : m.drop_after[l]) maps[p] = Kept_maps();
  }
  progress(done);
  return sets;
}

Containment_matcher::Containment_matcher(const std::vector<std::vector<Labelled_graph>>& classes, bool directed)
    : directed_(directed) {
  for (const auto& graphs : classes) {
    for (const Labelled_graph& graph : graphs) {
      for (const std::string& name : graph.nodes) ++frequency_[ids_.node(name)];
      for (const Labelled_link& link : graph.links) ids_.link(link.label);
    }
  }
  for (const auto& graphs : classes) {
    graphs_.emplace_back();
    graphs_.back().reserve(graphs.size());
    for (const Labelled_graph& graph : graphs) graphs_.back().push_back(flat_graph_of(graph, ids_, directed));
  }
}

Graph_sets Containment_matcher::containing(const std::vector<std::string>& nodes,
                                           const std::vector<Pattern_link>& links) const {
  Graph_sets sets(graphs_.size());
  const std::optional<Match_plan> plan = plan_of(nodes, links, directed_, ids_, frequency_);
  if (!plan) return sets;
  for (std::size_t c = 0; c < graphs_.size(); ++c) {
    for (std::size_t k = 0; k < graphs_[c].size(); ++k) {
      if (plan->may_hold(graphs_[c][k]) && plan->find(graphs_[c][k], 0) == Containment::present) {
        sets[c].push_back(static_cast<std::int64_t>(k) + 1);
      }
    }
  }
  return sets;
}

std::vector<Exact_sets> Containment_matcher::containing_all(const std::vector<Pattern>& patterns, unsigned threads,
                                                            const std::function<void(std::size_t)>& progress,
                                                            std::uint64_t budget,
                                                            const std::vector<Graph_sets>* known) const {
  const Pattern_matcher matcher(patterns, directed_, ids_, frequency_, threads);
  return matcher.match(graphs_, threads, budget, progress, known);
}

namespace {

double seconds_now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

Progress_report::Progress_report(std::ostream* out, std::string what, std::string unit, std::size_t total,
                                 double line_seconds)
    : out_(out),
      what_(std::move(what)),
      unit_(std::move(unit)),
      total_(total),
      terminal_(out == &std::cerr && ::isatty(STDERR_FILENO) == 1),
      line_seconds_(line_seconds),
      start_(seconds_now()),
      last_line_(start_) {}

Progress_report::~Progress_report() { finish(); }

void Progress_report::update(std::size_t done) {
  if (out_ == nullptr) return;
  const double now = seconds_now();
  const double elapsed = now - start_;
  if (terminal_) {
    if (elapsed < 1.0) return;
    // "exact support [#######             ] 512/1700 patterns", redrawn in place.
    constexpr std::size_t width = 30;
    const std::size_t filled = total_ == 0 ? width : std::min(done, total_) * width / total_;
    *out_ << '\r' << what_ << " [" << std::string(filled, '#') << std::string(width - filled, ' ') << "] " << done;
    if (total_ != 0) *out_ << '/' << total_;
    *out_ << ' ' << unit_ << std::flush;
    drawn_ = true;
    return;
  }
  if (now - last_line_ < line_seconds_) return;
  last_line_ = now;
  char rate[64];
  std::snprintf(rate, sizeof rate, "%.0f s, %.1f", elapsed, elapsed > 0 ? static_cast<double>(done) / elapsed : 0.0);
  *out_ << what_ << ": " << done;
  if (total_ != 0) *out_ << '/' << total_;
  *out_ << ' ' << unit_ << ", " << rate << ' ' << unit_ << "/s\n" << std::flush;
}

void Progress_report::finish() {
  if (drawn_) *out_ << '\n' << std::flush;
  drawn_ = false;
}

std::vector<Exact_sets> exact_support(const Containment_matcher& matcher, const std::vector<Pattern>& patterns,
                                      unsigned threads, std::ostream* progress, std::uint64_t budget,
                                      const std::vector<Graph_sets>* known) {
  Progress_report report(progress, "exact support", "patterns", patterns.size());
  std::vector<Exact_sets> sets =
      matcher.containing_all(patterns, threads, [&](std::size_t done) { report.update(done); }, budget, known);
  report.finish();
  return sets;
}

}  // namespace murex::report
