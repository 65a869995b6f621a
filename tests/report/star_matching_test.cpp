// The matcher's placement of interchangeable leaves (stars of identical
// leaves, groups of leaves told apart by their labels or link labels only,
// leaves that are not leaves in the graph or in the pattern, two stars
// drawing on the same leaves): the answers and the maps against Boost.Graph's
// VF2, and a run of stars of every size against hubs of fewer and more leaves.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "report/exact_support.h"
#include "report/subgraph_matcher.h"
#include "vf2_reference.h"

namespace murex::report::test {
namespace {

// A graph (or pattern) being written: nodes by label, links by label set.
struct Sketch {
  Labelled_graph graph;
  std::uint32_t node(const std::string& label) {
    graph.nodes.push_back(label);
    return static_cast<std::uint32_t>(graph.nodes.size() - 1);
  }
  // Links `from` to `to` once per label of `labels` ("pq": p and q).
  void link(std::uint32_t from, std::uint32_t to, const std::string& labels) {
    for (const char c : labels) graph.links.push_back({from, to, std::string(1, c)});
  }
  // A new `label` node linked from `hub` by `labels`.
  std::uint32_t leaf(std::uint32_t hub, const std::string& label, const std::string& labels) {
    const std::uint32_t v = node(label);
    link(hub, v, labels);
    return v;
  }
};

// Match_plan::find of `pattern` in `graph` against VF2; the map it reports
// must hold. Returns the answer.
bool check_against_vf2(const Labelled_graph& graph, const Labelled_graph& pattern, bool directed,
                       const std::string& where) {
  const bool found = plan_finds(graph, pattern, directed, where);
  EXPECT_EQ(found, vf2_holds(graph, pattern, directed)) << where;
  return found;
}

// A hub "X" with leaves: per entry (label, link labels).
Labelled_graph star(const std::vector<std::pair<std::string, std::string>>& leaves) {
  Sketch s;
  const std::uint32_t hub = s.node("X");
  for (const auto& [label, links] : leaves) s.leaf(hub, label, links);
  return s.graph;
}

std::vector<std::pair<std::string, std::string>> times(std::size_t count, const std::string& label,
                                                       const std::string& links) {
  return std::vector<std::pair<std::string, std::string>>(count, {label, links});
}

std::vector<std::pair<std::string, std::string>> operator+(std::vector<std::pair<std::string, std::string>> a,
                                                            const std::vector<std::pair<std::string, std::string>>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A hub "X" with `count` leaves "A", each linked to a "C" of its own, or
// all to one "C" when `one_c`.
Labelled_graph star_with_c(std::size_t count, bool one_c) {
  Sketch s;
  const std::uint32_t hub = s.node("X");
  std::uint32_t c = 0;
  for (std::size_t k = 0; k < count; ++k) {
    const std::uint32_t a = s.leaf(hub, "A", "p");
    if (!one_c || k == 0) c = s.node("C");
    s.link(a, c, "q");
  }
  return s.graph;
}

// Hubs "X" and "Y" linked by "p", with `shared` leaves "A" linked to both,
// and `own` more on each hub alone.
Labelled_graph two_hubs(std::size_t shared, std::size_t own) {
  Sketch s;
  const std::uint32_t x = s.node("X");
  const std::uint32_t y = s.node("Y");
  s.link(x, y, "p");
  for (std::size_t k = 0; k < shared; ++k) s.link(y, s.leaf(x, "A", "p"), "p");
  for (std::size_t k = 0; k < own; ++k) {
    s.leaf(x, "A", "p");
    s.leaf(y, "A", "p");
  }
  return s.graph;
}

// Hubs "X" and "Y" linked by "p", with two leaves "A" each.
Labelled_graph two_stars() {
  Sketch s;
  const std::uint32_t x = s.node("X");
  const std::uint32_t y = s.node("Y");
  s.link(x, y, "p");
  for (int k = 0; k < 2; ++k) {
    s.leaf(x, "A", "p");
    s.leaf(y, "A", "p");
  }
  return s.graph;
}

TEST(Star_matching, PlacesGroupsOfInterchangeableLeavesExactly) {
  const struct {
    const char* name;
    Labelled_graph pattern;
    Labelled_graph graph;
    bool held;
  } cases[] = {
      {"7 identical leaves, a hub with exactly 7", star(times(7, "A", "p")), star(times(7, "A", "p") + times(5, "B", "p")), true},
      {"7 identical leaves, a hub with 6", star(times(7, "A", "p")), star(times(6, "A", "p") + times(6, "B", "p")), false},
      {"7 identical leaves, 6 with the link label", star(times(7, "A", "p")), star(times(6, "A", "p") + times(3, "A", "q")), false},
      {"leaves of two labels, enough of each", star(times(3, "A", "p") + times(2, "B", "p")),
       star(times(3, "B", "p") + times(4, "A", "p")), true},
      {"leaves of two labels, one B short", star(times(3, "A", "p") + times(2, "B", "p")),
       star(times(5, "A", "p") + times(1, "B", "p")), false},
      // The q leaves come first and may take the leaves that both p and q
      // reach: the p leaves then need an augmenting path through them.
      {"two link-label groups sharing leaves", star(times(2, "A", "q") + times(2, "A", "p")),
       star(times(2, "A", "pq") + times(2, "A", "q")), true},
      {"two link-label groups, one leaf short", star(times(2, "A", "q") + times(2, "A", "p")),
       star(times(2, "A", "pq") + times(1, "A", "q") + times(3, "A", "r")), false},
      // Both groups have one spare candidate; the p leaves come first and
      // take the two that q needs one of.
      {"two groups, the first takes what the second needs", star(times(2, "A", "p") + times(1, "A", "q")),
       star({{"A", "pq"}, {"A", "pq"}, {"A", "p"}}), true},
      {"two groups, three leaves for two and one", star(times(2, "A", "p") + times(1, "A", "q")),
       star({{"A", "pq"}, {"A", "pq"}, {"A", "r"}}), false},
      {"three groups, a path through all of them", star(times(1, "A", "r") + times(1, "A", "q") + times(1, "A", "p")),
       star({{"A", "qr"}, {"A", "pq"}, {"A", "r"}}), true},
      {"three groups, two leaves for three", star(times(1, "A", "r") + times(1, "A", "q") + times(1, "A", "p")),
       star({{"A", "pqr"}, {"A", "pqr"}, {"A", "s"}}), false},
      {"leaves with a C each, every hub leaf has one", star_with_c(4, false), star_with_c(4, false), true},
      {"leaves with a C each, the hub's leaves share one C", star_with_c(4, false), star_with_c(6, true), false},
      {"leaves with one shared C, the hub's leaves have their own", star_with_c(3, true), star_with_c(6, false), false},
      {"leaves with one shared C, found", star_with_c(3, true), star_with_c(5, true), true},
      {"two stars from 4 shared leaves", two_stars(), two_hubs(4, 0), true},
      {"two stars from 3 shared leaves", two_stars(), two_hubs(3, 0), false},
      {"two stars from 2 shared and 1 own each", two_stars(), two_hubs(2, 1), true},
      {"two stars from 1 shared and 1 own each", two_stars(), two_hubs(1, 1), false},
      {"a star of 4 on one of two hubs", star(times(4, "A", "p")), two_hubs(3, 1), true},
      {"a star of 5 on one of two hubs", star(times(5, "A", "p")), two_hubs(3, 1), false},
  };
  for (const auto& c : cases) {
    for (const bool directed : {true, false}) {
      const std::string where = std::string(c.name) + (directed ? ", directed" : ", undirected");
      EXPECT_EQ(check_against_vf2(c.graph, c.pattern, directed, where), c.held) << where;
    }
  }
}

// Random hubs with leaves of two labels on links labelled p, q or both (in
// either direction, some linked to a second hub or to a "C" beyond), and
// random stars of the same kinds: every answer and map against VF2.
TEST(Star_matching, AgreesWithVf2OnMixedLeafGroups) {
  std::mt19937 random(2718);
  const std::string link_sets[] = {"p", "q", "pq"};
  const auto build = [&](std::size_t leaves, bool second_hub) {
    Sketch s;
    const std::uint32_t x = s.node("X");
    const std::uint32_t y = second_hub ? s.node("Y") : 0;
    if (second_hub) s.link(x, y, "p");
    for (std::size_t k = 0; k < leaves; ++k) {
      const std::uint32_t v = s.node(random() % 3 == 0 ? "B" : "A");
      const std::string& labels = link_sets[random() % 3];
      if (random() % 4 == 0) {
        s.link(v, x, labels);
      } else {
        s.link(x, v, labels);
      }
      if (second_hub && random() % 3 == 0) s.link(y, v, "p");
      if (random() % 5 == 0) s.link(v, s.node("C"), "q");
    }
    return s.graph;
  };
  std::size_t held = 0;
  std::size_t rounds = 0;
  for (const bool directed : {true, false}) {
    for (int round = 0; round < 250; ++round) {
      const bool second_hub = random() % 3 == 0;
      const Labelled_graph graph = build(4 + random() % 5, second_hub);
      const Labelled_graph pattern = build(2 + random() % 4, second_hub && random() % 2 == 0);
      held += check_against_vf2(graph, pattern, directed, "round " + std::to_string(round)) ? 1 : 0;
      ++rounds;
    }
  }
  // Both answers are common enough to catch a wrong one either way.
  EXPECT_GT(held, rounds / 10);
  EXPECT_LT(held, rounds - rounds / 10);
}

// The shape of a run that used to take minutes: stars of k identical leaves
// for every k up to the larger hub, matched all at once (smaller stars
// first, their maps extended) against a hub of 150 and a hub of 40.
TEST(Star_matching, StarsOfEverySizeAgainstTwoHubs) {
  const auto hub = [](std::size_t leaves) { return star(times(leaves, "A", "x")); };
  for (const bool directed : {true, false}) {
    const Containment_matcher matcher({{hub(150)}, {hub(40)}}, directed);
    std::vector<Pattern> patterns;
    for (std::size_t k = 1; k <= 151; ++k) patterns.push_back(pattern_of(hub(k)));
    const std::vector<Exact_sets> sets = matcher.containing_all(patterns, 2, [](std::size_t) {});
    ASSERT_EQ(sets.size(), patterns.size());
    for (std::size_t k = 1; k <= 151; ++k) {
      const Exact_sets& got = sets[k - 1];
      const std::string where = std::to_string(k) + " leaves" + (directed ? ", directed" : ", undirected");
      EXPECT_EQ(got.holding, (Graph_sets{k <= 150 ? std::vector<std::int64_t>{1} : std::vector<std::int64_t>{},
                                         k <= 40 ? std::vector<std::int64_t>{1} : std::vector<std::int64_t>{}}))
          << where;
      EXPECT_EQ(got.undetermined, Graph_sets(2)) << where;
    }
  }
}

}  // namespace
}  // namespace murex::report::test
