#include "report/closed_patterns.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "report/exact_support.h"
#include "report/report_interrupt.h"

namespace murex::report {
namespace {

Labelled_graph as_graph(const Pattern& pattern) {
  Labelled_graph graph;
  graph.nodes = pattern.nodes;
  for (const Pattern_link& link : pattern.links) {
    graph.links.push_back(
        {static_cast<std::uint32_t>(link.from - 1), static_cast<std::uint32_t>(link.to - 1), link.label});
  }
  return graph;
}

// Fewer patterns to match in a group than this are matched one by one.
constexpr std::size_t kFewPatterns = 16;

bool properly_larger(const Pattern& larger, const Pattern& smaller) {
  return larger.nodes.size() >= smaller.nodes.size() && larger.links.size() >= smaller.links.size() &&
         (larger.nodes.size() > smaller.nodes.size() || larger.links.size() > smaller.links.size());
}

}  // namespace

void mark_closed_patterns(Report& report, unsigned threads) {
  // The patterns grouped by their exact graphs (sorted by them, without
  // copies of the graph lists).
  std::vector<std::size_t> known;
  for (std::size_t p = 0; p < report.patterns.size(); ++p) {
    Pattern& pattern = report.patterns[p];
    pattern.closed = true;
    // Graphs an --exact-budget left undetermined leave the pattern's graph
    // set unknown: it is compared with no other and stays marked closed.
    if (pattern.total_undetermined() == 0) known.push_back(p);
  }
  const auto graphs_before = [&](std::size_t a, std::size_t b) {
    const std::vector<Class_support>& x = report.patterns[a].exact;
    const std::vector<Class_support>& y = report.patterns[b].exact;
    return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(),
                                        [](const Class_support& u, const Class_support& v) { return u.graphs < v.graphs; });
  };
  std::stable_sort(known.begin(), known.end(), graphs_before);
  std::vector<std::vector<std::size_t>> groups;  // of two or more, members ascending
  for (std::size_t k = 0; k < known.size();) {
    std::size_t end = k + 1;
    while (end < known.size() && !graphs_before(known[k], known[end])) ++end;
    if (end - k >= 2) groups.emplace_back(known.begin() + static_cast<std::ptrdiff_t>(k),
                                          known.begin() + static_cast<std::ptrdiff_t>(end));
    k = end;
  }
  std::vector<const std::vector<std::size_t>*> shared;  // the groups of two or more
  for (const std::vector<std::size_t>& members : groups) shared.push_back(&members);
  // Each group is matched on one thread; the groups (thousands of small
  // ones) are shared among the threads.
  std::vector<std::vector<char>> open(shared.size());  // per group and member: not closed
  const auto mark_group = [&](std::size_t g) {
    const std::vector<std::size_t>& members = *shared[g];
    open[g].assign(members.size(), 0);
    // Only a member with a properly larger one in the group can be open, and
    // only the properly larger members can make it so: the others are left
    // out of the match (its answers are exact, pair by pair). Told by sizes
    // (nodes, links), of which a group has few.
    using Size = std::pair<std::size_t, std::size_t>;
    std::vector<Size> sizes;
    for (const std::size_t p : members) {
      sizes.emplace_back(report.patterns[p].nodes.size(), report.patterns[p].links.size());
    }
    std::vector<Size> distinct = sizes;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    const auto dominates = [](const Size& big, const Size& small) {
      return big.first >= small.first && big.second >= small.second && big != small;
    };
    std::vector<char> smaller(members.size(), 0);
    std::vector<char> larger(members.size(), 0);
    for (std::size_t a = 0; a < members.size(); ++a) {
      for (const auto& other : distinct) {
        if (dominates(other, sizes[a])) smaller[a] = 1;
        if (dominates(sizes[a], other)) larger[a] = 1;
      }
    }
    std::vector<std::vector<Labelled_graph>> targets(1);
    std::vector<std::size_t> target_members;
    for (std::size_t b = 0; b < members.size(); ++b) {
      if (!larger[b]) continue;
      targets[0].push_back(as_graph(report.patterns[members[b]]));
      target_members.push_back(b);
    }
    if (target_members.empty()) return;
    std::vector<std::size_t> pattern_members;
    for (std::size_t a = 0; a < members.size(); ++a) {
      if (smaller[a]) pattern_members.push_back(a);
    }
    const Containment_matcher matcher(targets, report.directed);
    // Whether member b, a holder of member a, is properly larger.
    const auto opens = [&](std::size_t a, std::int64_t holder) {
      const std::size_t b = target_members[static_cast<std::size_t>(holder - 1)];
      return properly_larger(report.patterns[members[b]], report.patterns[members[a]]);
    };
    // Patterns are small: no step budget is needed to match them into each other.
    if (pattern_members.size() < kFewPatterns) {
      // A plan for each, tried on the larger members: no sub-pattern bounds,
      // which cost more than they save on a few patterns.
      for (const std::size_t a : pattern_members) {
        const Pattern& pattern = report.patterns[members[a]];
        const Graph_sets holders = matcher.containing(pattern.nodes, pattern.links);
        open[g][a] = std::any_of(holders[0].begin(), holders[0].end(),
                                 [&](std::int64_t holder) { return opens(a, holder); });
      }
      return;
    }
    // Only the shape of each pattern is matched.
    std::vector<Pattern> patterns;
    for (const std::size_t a : pattern_members) {
      Pattern& shape = patterns.emplace_back();
      shape.nodes = report.patterns[members[a]].nodes;
      shape.links = report.patterns[members[a]].links;
    }
    const std::vector<Exact_sets> holders = matcher.containing_all(patterns, 1, [](std::size_t) {});
    for (std::size_t k = 0; k < patterns.size(); ++k) {
      const std::size_t a = pattern_members[k];
      const std::vector<std::int64_t>& found = holders[k].holding[0];
      open[g][a] = std::any_of(found.begin(), found.end(), [&](std::int64_t holder) { return opens(a, holder); });
    }
  };
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  threads = static_cast<unsigned>(std::min<std::size_t>(threads, std::max<std::size_t>(shared.size(), 1)));
  std::atomic<std::size_t> next{0};
  std::mutex guard;
  std::exception_ptr failure;
  const auto work = [&] {
    for (std::size_t g = next++; g < shared.size(); g = next++) {
      try {
        mark_group(g);
      } catch (...) {
        const std::lock_guard<std::mutex> lock(guard);
        if (!failure) failure = std::current_exception();
        next = shared.size();
      }
    }
  };
  {
    // The helpers hold interrupts back: they are handled on this thread.
    const std::vector<std::jthread> others = start_quiet_threads(threads - 1, work);
    work();
  }
  if (failure) std::rethrow_exception(failure);
  for (std::size_t g = 0; g < shared.size(); ++g) {
    for (std::size_t k = 0; k < shared[g]->size(); ++k) {
      if (open[g][k]) report.patterns[(*shared[g])[k]].closed = false;
    }
  }
}

}  // namespace murex::report
