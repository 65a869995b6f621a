#include "report/closed_patterns.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <map>
#include <mutex>
#include <thread>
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

bool properly_larger(const Pattern& larger, const Pattern& smaller) {
  return larger.nodes.size() >= smaller.nodes.size() && larger.links.size() >= smaller.links.size() &&
         (larger.nodes.size() > smaller.nodes.size() || larger.links.size() > smaller.links.size());
}

}  // namespace

void mark_closed_patterns(Report& report, unsigned threads) {
  std::map<std::vector<std::vector<std::int64_t>>, std::vector<std::size_t>> groups;
  for (std::size_t p = 0; p < report.patterns.size(); ++p) {
    Pattern& pattern = report.patterns[p];
    pattern.closed = true;
    // Graphs an --exact-budget left undetermined leave the pattern's graph
    // set unknown: it is compared with no other and stays marked closed.
    if (pattern.total_undetermined() != 0) continue;
    std::vector<std::vector<std::int64_t>> sets;
    for (const Class_support& support : pattern.exact) sets.push_back(support.graphs);
    groups[std::move(sets)].push_back(p);
  }
  std::vector<const std::vector<std::size_t>*> shared;  // the groups of two or more
  for (const auto& [sets, members] : groups) {
    if (members.size() >= 2) shared.push_back(&members);
  }
  // Each group is matched on one thread; the groups (thousands of small
  // ones) are shared among the threads.
  std::vector<std::vector<char>> open(shared.size());  // per group and member: not closed
  const auto mark_group = [&](std::size_t g) {
    const std::vector<std::size_t>& members = *shared[g];
    std::vector<std::vector<Labelled_graph>> targets(1);
    std::vector<Pattern> patterns;
    for (const std::size_t p : members) {
      targets[0].push_back(as_graph(report.patterns[p]));
      patterns.push_back(report.patterns[p]);
    }
    const Containment_matcher matcher(targets, report.directed);
    // Patterns are small: no step budget is needed to match them into each other.
    const std::vector<Exact_sets> holders = matcher.containing_all(patterns, 1, [](std::size_t) {});
    open[g].assign(members.size(), 0);
    for (std::size_t k = 0; k < members.size(); ++k) {
      for (const std::int64_t holder : holders[k].holding[0]) {
        if (properly_larger(patterns[static_cast<std::size_t>(holder - 1)], patterns[k])) {
          open[g][k] = 1;
          break;
        }
      }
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
