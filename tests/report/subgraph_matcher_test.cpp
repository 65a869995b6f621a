// The matcher's extension of a smaller pattern's map: a map that cannot be
// extended while another map of the smaller pattern can (the extension says
// no, the all-patterns pass still finds the graph), the other ways the
// smaller pattern lies in the larger one, self links and parallel links the
// smaller pattern lacks, links back in directed graphs; the maps Match_plan
// and Extension_plan report are checked link by link.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "report/exact_support.h"
#include "report/subgraph_matcher.h"

namespace murex::report::test {
namespace {

Pattern pattern(std::vector<std::string> nodes, std::vector<Pattern_link> links) {
  Pattern p;
  p.nodes = std::move(nodes);
  p.links = std::move(links);
  return p;
}

struct Fixture {
  Label_ids ids;
  Flat_graph graph;
  Match_plan smaller;
  Match_plan larger;
};

Flat_graph flat_pattern(const Pattern& pattern, const Label_ids& ids, bool directed) {
  std::vector<int> labels;
  for (const std::string& name : pattern.nodes) labels.push_back(ids.find_node(name));
  std::vector<Id_link> links;
  for (const Pattern_link& link : pattern.links) {
    links.push_back({static_cast<std::uint32_t>(link.from - 1), static_cast<std::uint32_t>(link.to - 1),
                     ids.find_link(link.label)});
  }
  return Flat_graph(labels, links, directed);
}

Fixture fixture(const Labelled_graph& graph, const Pattern& smaller, const Pattern& larger, bool directed) {
  Fixture f;
  for (const std::string& name : graph.nodes) f.ids.node(name);
  for (const Labelled_link& link : graph.links) f.ids.link(link.label);
  f.graph = flat_graph_of(graph, f.ids, directed);
  const auto one = [](int) { return std::size_t{1}; };
  f.smaller = Match_plan(flat_pattern(smaller, f.ids, directed), one);
  f.larger = Match_plan(flat_pattern(larger, f.ids, directed), one);
  return f;
}

// Whether `map` takes `pattern` into `graph`: injective, labels kept, every
// link of the pattern a link of the graph with its label.
bool is_map(const Labelled_graph& graph, const Pattern& pattern, const std::vector<std::uint32_t>& map, bool directed) {
  std::set<std::tuple<std::uint32_t, std::uint32_t, std::string>> present;
  for (const Labelled_link& link : graph.links) {
    present.insert({link.from, link.to, link.label});
    if (!directed) present.insert({link.to, link.from, link.label});
  }
  if (std::set<std::uint32_t>(map.begin(), map.end()).size() != map.size()) return false;
  for (std::size_t v = 0; v < map.size(); ++v) {
    if (map[v] >= graph.nodes.size() || graph.nodes[map[v]] != pattern.nodes[v]) return false;
  }
  for (const Pattern_link& link : pattern.links) {
    if (present.count({map[link.from - 1], map[link.to - 1], link.label}) == 0) return false;
  }
  return true;
}

TEST(Extension_plan, ExtendsTheMapsThatCanBeExtendedAndNoOther) {
  const struct {
    const char* name;
    Labelled_graph graph;
    Pattern smaller;
    Pattern larger;
    std::vector<bool> directions;
    std::vector<std::vector<std::uint32_t>> dead;   // maps of the smaller pattern that do not extend
    std::vector<std::vector<std::uint32_t>> alive;  // maps that do
  } cases[] = {
      {"a new node where the map has none",
       {{"A", "B", "A", "B", "C"}, {{0, 1, "p"}, {2, 3, "p"}, {3, 4, "q"}}},
       pattern({"A", "B"}, {{1, 2, 0, "p"}}),
       pattern({"A", "B", "C"}, {{1, 2, 0, "p"}, {2, 3, 0, "q"}}),
       {true, false},
       {{0, 1}},
       {{2, 3}}},
      {"the smaller pattern lies in the larger one two ways",
       {{"A", "A", "C"}, {{0, 1, "p"}, {1, 2, "q"}}},
       pattern({"A", "A"}, {{1, 2, 0, "p"}}),
       pattern({"A", "A", "C"}, {{1, 2, 0, "p"}, {2, 3, 0, "q"}}),
       {false},
       {},
       {{0, 1}, {1, 0}}},
      {"a self link the smaller pattern lacks",
       {{"A", "B", "A", "B"}, {{0, 1, "p"}, {2, 3, "p"}, {2, 2, "s"}}},
       pattern({"A", "B"}, {{1, 2, 0, "p"}}),
       pattern({"A", "B"}, {{1, 2, 0, "p"}, {1, 1, 0, "s"}}),
       {true, false},
       {{0, 1}},
       {{2, 3}}},
      {"a parallel link the smaller pattern lacks",
       {{"A", "B", "A", "B"}, {{0, 1, "p"}, {2, 3, "p"}, {2, 3, "q"}}},
       pattern({"A", "B"}, {{1, 2, 0, "p"}}),
       pattern({"A", "B"}, {{1, 2, 0, "p"}, {1, 2, 0, "q"}}),
       {true, false},
       {{0, 1}},
       {{2, 3}}},
      {"a link closing a ring",
       {{"A", "A", "A", "A", "A", "A"}, {{0, 1, "p"}, {1, 2, "p"}, {3, 4, "p"}, {4, 5, "p"}, {5, 3, "p"}}},
       pattern({"A", "A", "A"}, {{1, 2, 0, "p"}, {2, 3, 0, "p"}}),
       pattern({"A", "A", "A"}, {{1, 2, 0, "p"}, {2, 3, 0, "p"}, {3, 1, 0, "p"}}),
       {true, false},
       {{0, 1, 2}},
       {{3, 4, 5}}},
      {"a link back, directed",
       {{"A", "B", "A", "B"}, {{0, 1, "p"}, {2, 3, "p"}, {3, 2, "p"}}},
       pattern({"A", "B"}, {{1, 2, 0, "p"}}),
       pattern({"A", "B"}, {{1, 2, 0, "p"}, {2, 1, 0, "p"}}),
       {true},
       {{0, 1}},
       {{2, 3}}},
  };
  for (const auto& c : cases) {
    for (const bool directed : c.directions) {
      const std::string where = std::string(c.name) + (directed ? ", directed" : ", undirected");
      const Fixture f = fixture(c.graph, c.smaller, c.larger, directed);
      const auto embeddings = Extension_plan::embeddings(f.smaller, f.larger.pattern(), 8, 100000);
      ASSERT_FALSE(embeddings.empty()) << where;
      for (const auto& embedding : embeddings) {
        Labelled_graph larger_graph{c.larger.nodes, {}};
        for (const Pattern_link& link : c.larger.links) {
          larger_graph.links.push_back({static_cast<std::uint32_t>(link.from - 1), static_cast<std::uint32_t>(link.to - 1), link.label});
        }
        EXPECT_TRUE(is_map(larger_graph, c.smaller, embedding, directed)) << where;
      }
      const Extension_plan plan(f.larger, f.smaller, embeddings);
      std::vector<std::uint32_t> map(c.larger.nodes.size());
      for (const auto& witness : c.dead) {
        ASSERT_TRUE(is_map(c.graph, c.smaller, witness, directed)) << where;
        EXPECT_FALSE(plan.extend(f.larger, f.graph, witness.data(), 4096, map.data())) << where;
      }
      for (const auto& witness : c.alive) {
        ASSERT_TRUE(is_map(c.graph, c.smaller, witness, directed)) << where;
        ASSERT_TRUE(plan.extend(f.larger, f.graph, witness.data(), 4096, map.data())) << where;
        EXPECT_TRUE(is_map(c.graph, c.larger, map, directed)) << where;
      }
      // The full search finds the pattern, and the map it reports holds.
      ASSERT_EQ(f.larger.find(f.graph, 0, map.data()), Containment::present) << where;
      EXPECT_TRUE(is_map(c.graph, c.larger, map, directed)) << where;

      // All patterns at once: each graph whose first map of the smaller
      // pattern is a dead end still holds the larger one.
      const Containment_matcher matcher({{c.graph}}, directed);
      const auto all = matcher.containing_all({c.smaller, c.larger}, 1, [](std::size_t) {});
      EXPECT_EQ(all[0].holding, Graph_sets{{1}}) << where;
      EXPECT_EQ(all[1].holding, Graph_sets{{1}}) << where;
    }
  }
}

// The maps the full search reports, deferred leaves and twins included.
TEST(Match_plan, ReportsAMapThatHolds) {
  // A hub X with leaves A (four, two with a B beyond), and a ring of three A.
  Labelled_graph graph{{"X", "A", "A", "A", "A", "B", "B", "A", "A", "A"},
                       {{0, 1, "p"}, {0, 2, "p"}, {0, 3, "p"}, {0, 4, "p"}, {3, 5, "q"}, {4, 6, "q"},
                        {7, 8, "p"}, {8, 9, "p"}, {9, 7, "p"}}};
  const std::vector<Pattern> patterns = {
      pattern({"X", "A", "A", "A"}, {{1, 2, 0, "p"}, {1, 3, 0, "p"}, {1, 4, 0, "p"}}),
      pattern({"X", "A", "A", "B", "B"}, {{1, 2, 0, "p"}, {1, 3, 0, "p"}, {2, 4, 0, "q"}, {3, 5, 0, "q"}}),
      pattern({"A", "A", "A"}, {{1, 2, 0, "p"}, {2, 3, 0, "p"}, {3, 1, 0, "p"}}),
  };
  for (const bool directed : {true, false}) {
    for (const Pattern& pattern : patterns) {
      const Fixture f = fixture(graph, pattern, pattern, directed);
      std::vector<std::uint32_t> map(pattern.nodes.size());
      ASSERT_EQ(f.larger.find(f.graph, 0, map.data()), Containment::present);
      EXPECT_TRUE(is_map(graph, pattern, map, directed)) << (directed ? "directed" : "undirected");
    }
  }
}

}  // namespace
}  // namespace murex::report::test
