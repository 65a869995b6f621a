#include "report/closed_patterns.h"

#include <map>
#include <vector>

#include "report/exact_support.h"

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
  for (const auto& [sets, members] : groups) {
    if (members.size() < 2) continue;
    std::vector<std::vector<Labelled_graph>> targets(1);
    std::vector<Pattern> patterns;
    for (const std::size_t p : members) {
      targets[0].push_back(as_graph(report.patterns[p]));
      patterns.push_back(report.patterns[p]);
    }
    const Containment_matcher matcher(targets, report.directed);
    // Patterns are small: no step budget is needed to match them into each other.
    const std::vector<Exact_sets> holders = matcher.containing_all(patterns, threads, [](std::size_t) {});
    for (std::size_t k = 0; k < members.size(); ++k) {
      Pattern& pattern = report.patterns[members[k]];
      for (const std::int64_t holder : holders[k].holding[0]) {
        if (properly_larger(patterns[static_cast<std::size_t>(holder - 1)], pattern)) {
          pattern.closed = false;
          break;
        }
      }
    }
  }
}

}  // namespace murex::report
