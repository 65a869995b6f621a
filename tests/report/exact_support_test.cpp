// Exact support: Boost's VF2 against a brute-force search over every
// injective node map, on small random graphs with repeated labels, parallel
// links and self links; the pruned all-patterns pass against one pattern at
// a time; and the data-file reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <random>
#include <set>
#include <sstream>
#include <tuple>

#include "report/data_graphs.h"
#include "report/exact_support.h"
#include "report/report_error.h"

namespace murex::report::test {
namespace {

// Whether `small` is a subgraph of `large`: tries every injective map of the
// nodes (small patterns only) and checks labels and every link directly.
bool brute_force_holds(const Labelled_graph& large, const std::vector<std::string>& nodes,
                       const std::vector<Pattern_link>& links, bool directed) {
  using Link = std::tuple<std::uint32_t, std::uint32_t, std::string>;
  std::set<Link> present;
  for (const Labelled_link& link : large.links) {
    present.insert({link.from, link.to, link.label});
    if (!directed) present.insert({link.to, link.from, link.label});
  }
  const std::size_t n = nodes.size();
  std::vector<std::uint32_t> image(n);
  std::vector<bool> used(large.nodes.size(), false);
  std::function<bool(std::size_t)> extend = [&](std::size_t k) {
    if (k == n) {
      for (const Pattern_link& link : links) {
        if (present.count({image[link.from - 1], image[link.to - 1], link.label}) == 0) return false;
      }
      return true;
    }
    for (std::uint32_t v = 0; v < large.nodes.size(); ++v) {
      if (used[v] || large.nodes[v] != nodes[k]) continue;
      used[v] = true;
      image[k] = v;
      const bool found = extend(k + 1);
      used[v] = false;
      if (found) return true;
    }
    return false;
  };
  return extend(0);
}

Labelled_graph random_graph(std::mt19937& random, std::size_t nodes, std::size_t links, int node_labels,
                            int link_labels) {
  Labelled_graph graph;
  for (std::size_t k = 0; k < nodes; ++k) graph.nodes.push_back(std::string(1, static_cast<char>('A' + random() % node_labels)));
  for (std::size_t k = 0; k < links; ++k) {
    graph.links.push_back({static_cast<std::uint32_t>(random() % nodes), static_cast<std::uint32_t>(random() % nodes),
                           std::string(1, static_cast<char>('p' + random() % link_labels))});
  }
  return graph;
}

// A pattern cut out of `graph`: a connected walk of up to `size` nodes and
// some of the links among them (so that many patterns are contained somewhere).
Pattern random_pattern(std::mt19937& random, const Labelled_graph& graph, std::size_t size) {
  std::vector<std::uint32_t> chosen = {static_cast<std::uint32_t>(random() % graph.nodes.size())};
  for (std::size_t tries = 0; chosen.size() < size && tries < 50; ++tries) {
    const Labelled_link& link = graph.links[random() % graph.links.size()];
    const bool has_from = std::count(chosen.begin(), chosen.end(), link.from) != 0;
    const bool has_to = std::count(chosen.begin(), chosen.end(), link.to) != 0;
    if (has_from != has_to) chosen.push_back(has_from ? link.to : link.from);
  }
  Pattern pattern;
  for (const std::uint32_t v : chosen) pattern.nodes.push_back(graph.nodes[v]);
  for (const Labelled_link& link : graph.links) {
    const auto a = std::find(chosen.begin(), chosen.end(), link.from);
    const auto b = std::find(chosen.begin(), chosen.end(), link.to);
    if (a == chosen.end() || b == chosen.end() || random() % 4 == 0) continue;
    pattern.links.push_back({static_cast<std::size_t>(a - chosen.begin()) + 1,
                             static_cast<std::size_t>(b - chosen.begin()) + 1, 0, link.label});
  }
  // Now and then a label change, so that some patterns are held nowhere.
  if (random() % 5 == 0) pattern.nodes[random() % pattern.nodes.size()] = "B";
  return pattern;
}

TEST(Exact_support, AgreesWithBruteForceOnRandomGraphs) {
  std::mt19937 random(20261212);
  for (const bool directed : {true, false}) {
    std::vector<std::vector<Labelled_graph>> classes(2);
    for (auto& graphs : classes) {
      for (int k = 0; k < 25; ++k) graphs.push_back(random_graph(random, 4 + random() % 5, 3 + random() % 9, 2, 2));
    }
    const Containment_matcher matcher(classes, directed);
    std::size_t held = 0;
    std::size_t missed = 0;
    for (int p = 0; p < 120; ++p) {
      const auto& source = classes[random() % 2][random() % 25];
      if (source.links.empty()) continue;
      const Pattern pattern = random_pattern(random, source, 2 + random() % 4);
      const Graph_sets sets = matcher.containing(pattern.nodes, pattern.links);
      for (std::size_t c = 0; c < classes.size(); ++c) {
        std::vector<std::int64_t> expected;
        for (std::size_t g = 0; g < classes[c].size(); ++g) {
          if (brute_force_holds(classes[c][g], pattern.nodes, pattern.links, directed)) {
            expected.push_back(static_cast<std::int64_t>(g) + 1);
          }
        }
        ASSERT_EQ(sets[c], expected) << (directed ? "directed" : "undirected") << " pattern " << p << ", class " << c;
        held += expected.size();
        missed += classes[c].size() - expected.size();
      }
    }
    // Both answers occur often, or the comparison would prove little.
    EXPECT_GT(held, 500u);
    EXPECT_GT(missed, 500u);
  }
}

TEST(Exact_support, AllPatternsAtOnceMatchOneAtATime) {
  std::mt19937 random(7);
  for (const bool directed : {true, false}) {
    std::vector<std::vector<Labelled_graph>> classes(2);
    for (auto& graphs : classes) {
      for (int k = 0; k < 30; ++k) graphs.push_back(random_graph(random, 5 + random() % 6, 5 + random() % 10, 3, 2));
    }
    // Patterns and sub-patterns of each other, as chunking makes them.
    std::vector<Pattern> patterns;
    for (int p = 0; p < 60; ++p) {
      const auto& source = classes[random() % 2][random() % 30];
      patterns.push_back(random_pattern(random, source, 2 + random() % 5));
    }
    const Containment_matcher matcher(classes, directed);
    for (const unsigned threads : {1u, 3u}) {
      const std::vector<Graph_sets> all = matcher.containing_all(patterns, threads, [](std::size_t) {});
      ASSERT_EQ(all.size(), patterns.size());
      for (std::size_t p = 0; p < patterns.size(); ++p) {
        EXPECT_EQ(all[p], matcher.containing(patterns[p].nodes, patterns[p].links)) << "pattern " << p;
      }
    }
  }
}

TEST(Exact_support, ParallelLinksAndSelfLinks) {
  // One graph: A=B with two labels between them, and a self link on A.
  Labelled_graph graph;
  graph.nodes = {"A", "B"};
  graph.links = {{0, 1, "p"}, {0, 1, "q"}, {0, 0, "s"}};
  const std::vector<std::vector<Labelled_graph>> classes = {{graph}};
  const struct {
    const char* name;
    std::vector<std::string> nodes;
    std::vector<Pattern_link> links;
    bool directed;
    bool held;
  } cases[] = {
      {"one of two parallel labels", {"A", "B"}, {{1, 2, 0, "q"}}, true, true},
      {"both parallel labels", {"A", "B"}, {{1, 2, 0, "p"}, {1, 2, 0, "q"}}, true, true},
      {"the wrong direction", {"B", "A"}, {{1, 2, 0, "p"}}, true, false},
      {"either direction when undirected", {"B", "A"}, {{1, 2, 0, "p"}}, false, true},
      {"the self link", {"A", "B"}, {{1, 1, 0, "s"}, {1, 2, 0, "p"}}, true, true},
      {"a self link it lacks", {"A", "B"}, {{2, 2, 0, "s"}, {1, 2, 0, "p"}}, true, false},
      {"a label it lacks", {"A", "B"}, {{1, 2, 0, "r"}}, true, false},
      {"two nodes of one label", {"A", "A"}, {{1, 2, 0, "p"}}, true, false},
  };
  for (const auto& c : cases) {
    const Containment_matcher matcher(classes, c.directed);
    const Graph_sets sets = matcher.containing(c.nodes, c.links);
    EXPECT_EQ(sets[0], c.held ? std::vector<std::int64_t>{1} : std::vector<std::int64_t>{}) << c.name;
  }
}

TEST(Data_graphs, ReadsNodesLinksAndGraphsAsMurexDoes) {
  const std::string text =
      "1 C 2(single) +3(double)\r\n"
      "2 O\n"
      "3 C 002(single)\n"
      "\n\n"
      "1 N 1(self)\n";
  const auto graphs = parse_data_graphs(text, "a.txt");
  ASSERT_EQ(graphs.size(), 2u);
  EXPECT_EQ(graphs[0].nodes, (std::vector<std::string>{"C", "O", "C"}));
  ASSERT_EQ(graphs[0].links.size(), 3u);
  EXPECT_EQ(graphs[0].links[1].to, 2u);
  EXPECT_EQ(graphs[0].links[1].label, "double");
  EXPECT_EQ(graphs[0].links[2].from, 2u);
  EXPECT_EQ(graphs[0].links[2].to, 1u);
  EXPECT_EQ(graphs[1].links[0].label, "self");

  const struct {
    const char* text;
    const char* message;
  } errors[] = {
      {"1 C 2(x)\n", "a.txt:1: a link names node 2, which has no line in its graph"},
      {"1 C\n2 C x(y)\n", "a.txt:2: cannot read the link \"x(y)\""},
      {"1 C 1()\n", "a.txt:1: cannot read the link \"1()\""},
  };
  for (const auto& e : errors) {
    try {
      parse_data_graphs(e.text, "a.txt");
      ADD_FAILURE() << "no error for " << e.text;
    } catch (const Report_error& error) {
      EXPECT_EQ(error.what(), std::string(e.message));
    }
  }
}

}  // namespace
}  // namespace murex::report::test
