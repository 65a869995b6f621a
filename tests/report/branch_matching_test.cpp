// The matcher's order on the roots of interchangeable branches (trees
// hanging off one pattern node, alike as labelled rooted trees): stars of
// long branches against hubs with one branch too few, branches of two kinds,
// branches told apart by a deeper label, a link label or a direction only,
// branches linked to each other or to the rest of the pattern, and random
// small cases, all against Boost.Graph's VF2 (and every map found checked).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "report/exact_support.h"
#include "report/subgraph_matcher.h"
#include "vf2_reference.h"

namespace murex::report::test {
namespace {

// A graph (or pattern) being written.
struct Sketch {
  Labelled_graph graph;
  std::uint32_t node(const std::string& label) {
    graph.nodes.push_back(label);
    return static_cast<std::uint32_t>(graph.nodes.size() - 1);
  }
  void link(std::uint32_t from, std::uint32_t to, const std::string& label) {
    graph.links.push_back({from, to, label});
  }
  // A tree hanging off `at`: per node (label, link label, parent: -1 for
  // `at`, else an earlier node of the tree); a link leaves the parent, or
  // enters it when the link label is upper case. Returns the tree's nodes.
  std::vector<std::uint32_t> branch(std::uint32_t at, const std::vector<std::tuple<std::string, std::string, int>>& tree) {
    std::vector<std::uint32_t> made;
    for (const auto& [label, link_label, parent] : tree) {
      const std::uint32_t v = node(label);
      const std::uint32_t p = parent < 0 ? at : made[static_cast<std::size_t>(parent)];
      if (std::isupper(static_cast<unsigned char>(link_label[0])) != 0) {
        link(v, p, link_label);
      } else {
        link(p, v, link_label);
      }
      made.push_back(v);
    }
    return made;
  }
};

using Tree = std::vector<std::tuple<std::string, std::string, int>>;

// `graph` with its nodes renumbered: node v becomes order[v].
Labelled_graph renumbered(const Labelled_graph& graph, const std::vector<std::uint32_t>& order) {
  Labelled_graph out;
  out.nodes.resize(graph.nodes.size());
  for (std::size_t v = 0; v < order.size(); ++v) out.nodes[order[v]] = graph.nodes[v];
  for (const Labelled_link& link : graph.links) out.links.push_back({order[link.from], order[link.to], link.label});
  return out;
}

std::vector<std::uint32_t> reversed_order(std::size_t n) {
  std::vector<std::uint32_t> order(n);
  for (std::size_t v = 0; v < n; ++v) order[v] = static_cast<std::uint32_t>(n - 1 - v);
  return order;
}

// The failing shape: a centre "b" with `branches` branches b-x-a-y-c; a hub
// "b" with `leaves` a-leaves, every `spread`-th of them (`with_c` in all)
// with a c beyond it.
TEST(BranchMatching, StarOfLongBranchesAgainstHubOneBranchShort) {
  const Tree a_c = {{"a", "x", -1}, {"c", "y", 0}};
  for (const bool directed : {false, true}) {
    Sketch p;
    const std::uint32_t centre = p.node("b");
    for (int k = 0; k < 12; ++k) p.branch(centre, a_c);
    for (const std::size_t with_c : {12u, 11u}) {
      Sketch g;
      const std::uint32_t hub = g.node("b");
      std::size_t placed = 0;
      for (std::size_t k = 0; k < 300; ++k) {
        if (k % 23 == 7 && placed < with_c) {
          g.branch(hub, a_c);
          ++placed;
        } else {
          g.branch(hub, {{"a", "x", -1}});
        }
      }
      ASSERT_EQ(placed, with_c);
      const std::string where = (directed ? "directed, " : "undirected, ") + std::to_string(with_c) + " with c";
      EXPECT_EQ(plan_finds(g.graph, p.graph, directed, where), with_c == 12) << where;
      EXPECT_EQ(plan_finds(renumbered(g.graph, reversed_order(g.graph.nodes.size())), p.graph, directed, where),
                with_c == 12)
          << where << ", numbered backwards";
    }
  }
}

struct Case {
  const char* name;
  std::vector<Tree> pattern_branches;  // off the centre "b"
  std::vector<std::pair<int, int>> pattern_extra;  // links "z", in the graph too: see at()
  std::vector<Tree> graph_branches;  // off the hub "b", in this order of node numbers
  bool holds;
};

// Extra links: from node (first / 100, first % 100) to node (second / 100,
// second % 100) as (branch, node in it); branch -1 is the centre.
std::uint32_t at(const std::vector<std::vector<std::uint32_t>>& made, std::uint32_t centre, int code) {
  return code < 0 ? centre : made[static_cast<std::size_t>(code / 100)][static_cast<std::size_t>(code % 100)];
}

TEST(BranchMatching, AlikeAndLookalikeBranchesAgainstVf2) {
  const Tree a_c = {{"a", "x", -1}, {"c", "y", 0}};
  const Tree a_d = {{"a", "x", -1}, {"d", "y", 0}};
  const Tree a_c_e = {{"a", "x", -1}, {"c", "y", 0}, {"e", "y", 1}};
  const Tree a_c_f = {{"a", "x", -1}, {"c", "y", 0}, {"f", "y", 1}};
  const Tree a_c_by_z = {{"a", "x", -1}, {"c", "z", 0}};
  const Tree a_by_w_c = {{"a", "w", -1}, {"c", "y", 0}};
  const Tree a_c_up = {{"a", "x", -1}, {"c", "Y", 0}};
  const Tree a_up_c = {{"a", "X", -1}, {"c", "y", 0}};
  const Tree a_cc = {{"a", "x", -1}, {"c", "y", 0}, {"c", "y", 0}};
  const Tree a_c_c = {{"a", "x", -1}, {"c", "y", 0}, {"c", "y", 1}};
  const std::vector<Case> cases = {
      {"three a-c, graph has three", {a_c, a_c, a_c}, {}, {a_c, a_c, a_c}, true},
      {"three a-c, graph has two", {a_c, a_c, a_c}, {}, {a_c, a_c, a_d, a_d}, false},
      {"two kinds mixed, d's first", {a_c, a_d, a_c, a_d, a_c}, {}, {a_d, a_d, a_c, a_c, a_c}, true},
      {"two kinds mixed, c's first", {a_c, a_d, a_c, a_d, a_c}, {}, {a_c, a_c, a_c, a_d, a_d}, true},
      {"two kinds mixed, one d short", {a_c, a_d, a_c, a_d, a_c}, {}, {a_c, a_c, a_c, a_d, a_c}, false},
      {"deeper label, f first", {a_c_e, a_c_f}, {}, {a_c_f, a_c_e}, true},
      {"deeper label, e first", {a_c_e, a_c_f}, {}, {a_c_e, a_c_f}, true},
      {"deeper link label, z first", {a_c, a_c_by_z}, {}, {a_c_by_z, a_c}, true},
      {"deeper link label, y first", {a_c, a_c_by_z}, {}, {a_c, a_c_by_z}, true},
      {"link label to the centre, w first", {a_c, a_by_w_c}, {}, {a_by_w_c, a_c}, true},
      {"link label to the centre, x first", {a_c, a_by_w_c}, {}, {a_c, a_by_w_c}, true},
      {"deeper direction, up first", {a_c, a_c_up}, {}, {a_c_up, a_c}, true},
      {"deeper direction, down first", {a_c, a_c_up}, {}, {a_c, a_c_up}, true},
      {"direction to the centre, up first", {a_c, a_up_c}, {}, {a_up_c, a_c}, true},
      {"direction to the centre, down first", {a_c, a_up_c}, {}, {a_c, a_up_c}, true},
      {"shape: two children or a chain, chain first", {a_cc, a_c_c}, {}, {a_c_c, a_cc}, true},
      {"shape: two children or a chain, cc first", {a_cc, a_c_c}, {}, {a_cc, a_c_c}, true},
      {"nested alike branches", {a_cc, a_cc}, {}, {a_cc, a_cc, a_c}, true},
      // Branches linked to each other or to the centre beyond their root.
      {"c's linked, linked pair last", {a_c, a_c, a_c}, {{1, 201}}, {a_c, a_c, a_c}, true},
      {"branch linked to the centre twice", {a_c, a_c}, {{101, -1}}, {a_c, a_c}, true},
  };
  for (const bool directed : {false, true}) {
    for (const Case& c : cases) {
      Sketch p;
      const std::uint32_t centre = p.node("b");
      std::vector<std::vector<std::uint32_t>> made;
      for (const Tree& tree : c.pattern_branches) made.push_back(p.branch(centre, tree));
      for (const auto& [from, to] : c.pattern_extra) p.link(at(made, centre, from), at(made, centre, to), "z");
      Sketch g;
      const std::uint32_t hub = g.node("b");
      std::vector<std::vector<std::uint32_t>> graph_made;
      for (const Tree& tree : c.graph_branches) graph_made.push_back(g.branch(hub, tree));
      // The extra links, in the graph too, between the branches of the same
      // positions.
      for (const auto& [from, to] : c.pattern_extra) {
        const std::uint32_t u = at(graph_made, hub, from);
        const std::uint32_t v = at(graph_made, hub, to);
        g.link(u, v, "z");
      }
      for (const bool backwards : {false, true}) {
        const Labelled_graph graph = backwards ? renumbered(g.graph, reversed_order(g.graph.nodes.size())) : g.graph;
        const std::string where = std::string(c.name) + (directed ? ", directed" : ", undirected") +
                                  (backwards ? ", numbered backwards" : "");
        const bool expected = vf2_holds(graph, p.graph, directed);
        EXPECT_EQ(plan_finds(graph, p.graph, directed, where), expected) << where;
        EXPECT_EQ(expected, c.holds) << where;
      }
    }
  }
}

// Branches linked to the rest of the pattern are not interchangeable: a
// map exists only with the linked branch's root above the other's, in one
// numbering, and below it in the other.
TEST(BranchMatching, BranchesLinkedToTheRestAreNotOrdered) {
  const Tree a_c = {{"a", "x", -1}, {"c", "y", 0}};
  for (const bool directed : {false, true}) {
    for (const std::string kind : {"to a third node", "to each other", "c to the other's a", "c to the centre"}) {
      Sketch p;
      const std::uint32_t centre = p.node("b");
      const std::vector<std::uint32_t> one = p.branch(centre, a_c);
      const std::vector<std::uint32_t> two = p.branch(centre, a_c);
      const std::vector<std::uint32_t> three = p.branch(centre, a_c);
      if (kind == "to a third node") {
        p.link(one[1], p.node("d"), "z");
      } else if (kind == "to each other") {
        p.link(one[1], two[1], "z");
      } else if (kind == "c to the other's a") {
        p.link(one[1], three[0], "z");
      } else {
        p.link(one[1], centre, "z");
      }
      // The graph is the pattern itself, numbered forwards and backwards.
      for (const bool backwards : {false, true}) {
        const Labelled_graph graph =
            backwards ? renumbered(p.graph, reversed_order(p.graph.nodes.size())) : p.graph;
        const std::string where = kind + (directed ? ", directed" : ", undirected") + (backwards ? ", backwards" : "");
        EXPECT_TRUE(vf2_holds(graph, p.graph, directed)) << where;
        EXPECT_TRUE(plan_finds(graph, p.graph, directed, where)) << where;
      }
    }
  }
}

// Random centres with branches drawn from a few small trees (so that alike
// ones are common), sometimes an extra link; the graph is the pattern with
// its nodes shuffled, noise added, and sometimes a link dropped.
TEST(BranchMatching, RandomBranchesAgainstVf2) {
  const std::vector<Tree> shapes = {
      {{"a", "x", -1}, {"c", "y", 0}},
      {{"a", "x", -1}, {"c", "Y", 0}},
      {{"a", "x", -1}, {"a", "y", 0}},
      {{"a", "x", -1}, {"c", "y", 0}, {"c", "y", 0}},
      {{"a", "x", -1}, {"c", "y", 0}, {"a", "x", 1}},
      {{"c", "X", -1}, {"a", "y", 0}},
  };
  std::mt19937 random(20261213);
  int holding = 0;
  int total = 0;
  for (const bool directed : {false, true}) {
    for (int round = 0; round < 250; ++round) {
      Sketch p;
      const std::uint32_t centre = p.node(random() % 4 == 0 ? "a" : "b");
      const std::size_t branches = 2 + random() % 3;
      const std::size_t kinds = 1 + random() % 2;
      const std::size_t first_kind = random() % shapes.size();
      for (std::size_t k = 0; k < branches; ++k) {
        p.branch(centre, shapes[(first_kind + random() % kinds * 3) % shapes.size()]);
      }
      if (random() % 4 == 0) {
        p.link(static_cast<std::uint32_t>(random() % p.graph.nodes.size()),
               static_cast<std::uint32_t>(random() % p.graph.nodes.size()), "z");
      }
      Sketch g;
      g.graph = p.graph;
      const std::size_t noise = random() % 6;
      for (std::size_t k = 0; k < noise; ++k) {
        const std::uint32_t v = g.node(random() % 2 == 0 ? "a" : "c");
        g.link(static_cast<std::uint32_t>(random() % v), v, random() % 2 == 0 ? "x" : "y");
      }
      if (random() % 3 == 0) {
        g.graph.links.erase(g.graph.links.begin() + static_cast<std::ptrdiff_t>(random() % g.graph.links.size()));
      }
      std::vector<std::uint32_t> order(g.graph.nodes.size());
      std::iota(order.begin(), order.end(), 0u);
      std::shuffle(order.begin(), order.end(), random);
      const Labelled_graph graph = renumbered(g.graph, order);
      const std::string where = "round " + std::to_string(round) + (directed ? ", directed" : ", undirected");
      const bool expected = vf2_holds(graph, p.graph, directed);
      EXPECT_EQ(plan_finds(graph, p.graph, directed, where), expected) << where;
      holding += expected ? 1 : 0;
      ++total;
    }
  }
  // Both answers are well represented.
  EXPECT_GT(holding, total / 4);
  EXPECT_LT(holding, total - total / 8);
}

}  // namespace
}  // namespace murex::report::test
