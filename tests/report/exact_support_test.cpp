// Exact support: the matcher against a brute-force search over every
// injective node map, on small random graphs with repeated labels, parallel
// links and self links, and against Boost's VF2 on graphs with hubs and
// patterns with interchangeable nodes; stars of identical leaves in hubs of
// a thousand; the step budget; the pruned all-patterns pass against one
// pattern at a time; graphs known to hold a pattern taken without a match;
// and the data-file reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <tuple>

#include "report/data_graphs.h"
#include "report/exact_support.h"
#include "report/report_error.h"
#include "vf2_reference.h"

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
      const std::vector<Exact_sets> all = matcher.containing_all(patterns, threads, [](std::size_t) {});
      ASSERT_EQ(all.size(), patterns.size());
      for (std::size_t p = 0; p < patterns.size(); ++p) {
        EXPECT_EQ(all[p].holding, matcher.containing(patterns[p].nodes, patterns[p].links)) << "pattern " << p;
        EXPECT_EQ(all[p].undetermined, Graph_sets(2)) << "pattern " << p;
      }
    }
  }
}

// A graph with one or two hubs, each linked to many nodes of few labels
// (some linked to both hubs), and a few links among the others.
Labelled_graph hub_graph(std::mt19937& random, bool two_hubs) {
  Labelled_graph graph;
  graph.nodes = {"H"};
  if (two_hubs) graph.nodes.push_back("H");
  const auto link_label = [&] { return std::string(1, random() % 4 == 0 ? 'q' : 'p'); };
  const std::size_t around = 6 + random() % 8;
  for (std::size_t k = 0; k < around; ++k) {
    const auto v = static_cast<std::uint32_t>(graph.nodes.size());
    graph.nodes.push_back(random() % 4 == 0 ? "B" : "A");
    const auto hub = static_cast<std::uint32_t>(two_hubs ? random() % 2 : 0);
    const bool out = random() % 3 != 0;
    graph.links.push_back({out ? hub : v, out ? v : hub, link_label()});
    if (two_hubs && random() % 2 == 0) graph.links.push_back({1 - hub, v, link_label()});
  }
  for (std::size_t k = random() % 4; k > 0; --k) {
    const auto a = static_cast<std::uint32_t>(random() % graph.nodes.size());
    const auto b = static_cast<std::uint32_t>(random() % graph.nodes.size());
    if (a != b) graph.links.push_back({a, b, link_label()});
  }
  return graph;
}

// A hub with some of its neighbours (and their links to the hub and to each
// other), often with interchangeable ones.
Pattern star_pattern(std::mt19937& random, const Labelled_graph& graph) {
  std::vector<std::uint32_t> chosen = {0};
  if (graph.nodes[1] == "H" && random() % 2 == 0) chosen.push_back(1);
  for (std::uint32_t v = 1; v < graph.nodes.size(); ++v) {
    if (graph.nodes[v] != "H" && random() % 2 == 0) chosen.push_back(v);
  }
  Pattern pattern;
  for (const std::uint32_t v : chosen) pattern.nodes.push_back(graph.nodes[v]);
  for (const Labelled_link& link : graph.links) {
    const auto a = std::find(chosen.begin(), chosen.end(), link.from);
    const auto b = std::find(chosen.begin(), chosen.end(), link.to);
    if (a == chosen.end() || b == chosen.end() || random() % 8 == 0) continue;
    pattern.links.push_back({static_cast<std::size_t>(a - chosen.begin()) + 1,
                             static_cast<std::size_t>(b - chosen.begin()) + 1, 0, link.label});
  }
  if (random() % 4 == 0) pattern.nodes.push_back("A");  // one more leaf than it may have
  if (pattern.nodes.size() > chosen.size()) pattern.links.push_back({1, pattern.nodes.size(), 0, "p"});
  return pattern;
}

TEST(Exact_support, AgreesWithVf2OnHubsAndInterchangeableNodes) {
  std::mt19937 random(424242);
  for (const bool directed : {true, false}) {
    std::vector<std::vector<Labelled_graph>> classes(2);
    for (auto& graphs : classes) {
      for (int k = 0; k < 20; ++k) graphs.push_back(hub_graph(random, k % 2 == 1));
    }
    const Containment_matcher matcher(classes, directed);
    std::vector<Pattern> patterns;
    std::size_t held = 0;
    std::size_t missed = 0;
    for (int p = 0; p < 150; ++p) {
      const auto& source = classes[random() % 2][random() % 20];
      patterns.push_back(p % 3 == 0 ? random_pattern(random, source, 2 + random() % 5) : star_pattern(random, source));
      const Pattern& pattern = patterns.back();
      const Graph_sets sets = matcher.containing(pattern.nodes, pattern.links);
      for (std::size_t c = 0; c < classes.size(); ++c) {
        std::vector<std::int64_t> expected;
        for (std::size_t g = 0; g < classes[c].size(); ++g) {
          if (vf2_holds(classes[c][g], pattern.nodes, pattern.links, directed)) {
            expected.push_back(static_cast<std::int64_t>(g) + 1);
          }
        }
        ASSERT_EQ(sets[c], expected) << (directed ? "directed" : "undirected") << " pattern " << p << ", class " << c;
        held += expected.size();
        missed += classes[c].size() - expected.size();
      }
    }
    EXPECT_GT(held, 300u);
    EXPECT_GT(missed, 300u);
    const std::vector<Exact_sets> all = matcher.containing_all(patterns, 2, [](std::size_t) {});
    for (std::size_t p = 0; p < patterns.size(); ++p) {
      EXPECT_EQ(all[p].holding, matcher.containing(patterns[p].nodes, patterns[p].links)) << "pattern " << p;
    }
  }
}

// A hub "X" (and, when `second_hub`, a hub "Y" linked to it) with `shared`
// nodes "A" linked to every hub, and per hub `own_a` more "A" and `own_b`
// "B" neighbours of its own. Links leave the hubs.
Labelled_graph hubs(bool second_hub, std::size_t shared, std::size_t own_a, std::size_t own_b) {
  Labelled_graph graph;
  graph.nodes = {"X"};
  if (second_hub) {
    graph.nodes.push_back("Y");
    graph.links.push_back({0, 1, "p"});
  }
  const auto hub_count = static_cast<std::uint32_t>(graph.nodes.size());
  const auto add = [&](const char* label, std::uint32_t first_hub, std::uint32_t last_hub) {
    const auto v = static_cast<std::uint32_t>(graph.nodes.size());
    graph.nodes.push_back(label);
    for (std::uint32_t h = first_hub; h <= last_hub; ++h) graph.links.push_back({h, v, "p"});
  };
  for (std::size_t k = 0; k < shared; ++k) add("A", 0, hub_count - 1);
  for (std::uint32_t h = 0; h < hub_count; ++h) {
    for (std::size_t k = 0; k < own_a; ++k) add("A", h, h);
    for (std::size_t k = 0; k < own_b; ++k) add("B", h, h);
  }
  return graph;
}

// Hubs "X" and "Y", not linked, each linked to `each` nodes "A" of which
// `common` are linked to both.
Labelled_graph hubs_apart(std::size_t common, std::size_t each) {
  Labelled_graph graph;
  graph.nodes = {"X", "Y"};
  for (std::size_t k = 0; k < 2 * each - common; ++k) {
    const auto v = static_cast<std::uint32_t>(graph.nodes.size());
    graph.nodes.push_back("A");
    if (k < each) graph.links.push_back({0, v, "p"});
    if (k < common || k >= each) graph.links.push_back({1, v, "p"});
  }
  return graph;
}

Pattern pattern_of(const Labelled_graph& graph) {
  Pattern pattern;
  pattern.nodes = graph.nodes;
  for (const Labelled_link& link : graph.links) pattern.links.push_back({link.from + 1, link.to + 1, 0, link.label});
  return pattern;
}

TEST(Exact_support, StarsOfIdenticalLeavesInHubsOfAThousand) {
  // Fifty "A" leaves on X; fifty on X and fifty on Y, X linked to Y; fifty
  // "A" nodes each linked to both X and Y.
  const Pattern one_star = pattern_of(hubs(false, 0, 50, 0));
  const Pattern two_stars = pattern_of(hubs(true, 0, 50, 0));
  const Pattern bipartite = pattern_of(hubs_apart(50, 50));
  const struct {
    const char* name;
    Labelled_graph graph;
    const Pattern* pattern;
    bool held;
  } cases[] = {
      {"50 of 500 A leaves among 1000", hubs(false, 0, 500, 500), &one_star, true},
      {"50 of 49 A leaves among 1000", hubs(false, 0, 49, 951), &one_star, false},
      {"50 + 50 from 100 shared between the hubs", hubs(true, 100, 0, 900), &two_stars, true},
      {"50 + 50 from 99 shared between the hubs", hubs(true, 99, 0, 900), &two_stars, false},
      {"50 common of 1000 each", hubs_apart(50, 1000), &bipartite, true},
      {"49 common of 1000 each", hubs_apart(49, 1000), &bipartite, false},
  };
  for (const auto& c : cases) {
    for (const bool directed : {true, false}) {
      const Containment_matcher matcher({{c.graph}}, directed);
      const Graph_sets sets = matcher.containing(c.pattern->nodes, c.pattern->links);
      EXPECT_EQ(sets[0], c.held ? std::vector<std::int64_t>{1} : std::vector<std::int64_t>{})
          << c.name << (directed ? ", directed" : ", undirected");
    }
  }
}

TEST(Exact_support, ABudgetLeavesAnswersUndeterminedNeverWrong) {
  std::mt19937 random(99);
  for (const bool directed : {true, false}) {
    std::vector<std::vector<Labelled_graph>> classes(2);
    for (auto& graphs : classes) {
      for (int k = 0; k < 20; ++k) graphs.push_back(hub_graph(random, k % 2 == 1));
    }
    std::vector<Pattern> patterns;
    for (int p = 0; p < 60; ++p) patterns.push_back(star_pattern(random, classes[random() % 2][random() % 20]));
    const Containment_matcher matcher(classes, directed);
    const std::vector<Exact_sets> exact = matcher.containing_all(patterns, 2, [](std::size_t) {});
    std::size_t undetermined = 0;
    for (const std::uint64_t budget : {std::uint64_t{3}, std::uint64_t{12}, std::uint64_t{1} << 40}) {
      const std::vector<Exact_sets> bounded = matcher.containing_all(patterns, 2, [](std::size_t) {}, budget);
      for (std::size_t p = 0; p < patterns.size(); ++p) {
        for (std::size_t c = 0; c < 2; ++c) {
          const auto& held = bounded[p].holding[c];
          const auto& open = bounded[p].undetermined[c];
          const auto& truth = exact[p].holding[c];
          EXPECT_TRUE(std::includes(truth.begin(), truth.end(), held.begin(), held.end())) << "pattern " << p;
          std::vector<std::int64_t> either;
          std::set_union(held.begin(), held.end(), open.begin(), open.end(), std::back_inserter(either));
          EXPECT_TRUE(std::includes(either.begin(), either.end(), truth.begin(), truth.end())) << "pattern " << p;
          if (budget == (std::uint64_t{1} << 40)) {
            EXPECT_TRUE(open.empty());
          }
          undetermined += open.size();
        }
      }
    }
    EXPECT_GT(undetermined, 20u);
  }
}

// Graphs known to hold a pattern (the search's, when the run is proven its
// own) are taken as holding it without a match; the others are matched as
// ever. Known sets that are true leave every answer as it is; a graph
// wrongly named as known is taken all the same (so it is never matched),
// and is passed down only to the pattern's sub-patterns (a graph holding a
// pattern holds them): every graph held beyond the truth is one that some
// pattern's known set names; under a budget a known graph is held, never
// undetermined.
TEST(Exact_support, KnownGraphsAreTakenWithoutAMatch) {
  std::mt19937 random(31337);
  for (const bool directed : {true, false}) {
    std::vector<std::vector<Labelled_graph>> classes(2);
    for (auto& graphs : classes) {
      for (int k = 0; k < 20; ++k) graphs.push_back(hub_graph(random, k % 2 == 1));
    }
    std::vector<Pattern> patterns;
    for (int p = 0; p < 60; ++p) patterns.push_back(star_pattern(random, classes[random() % 2][random() % 20]));
    const Containment_matcher matcher(classes, directed);
    const std::vector<Exact_sets> exact = matcher.containing_all(patterns, 2, [](std::size_t) {});
    // True known sets: about half of each pattern's graphs, as a search finds
    // some of them. Wrong ones: those, and a graph that does not hold it.
    std::vector<Graph_sets> known(patterns.size(), Graph_sets(2));
    std::vector<Graph_sets> wrong(patterns.size(), Graph_sets(2));
    std::size_t wrongly_known = 0;
    for (std::size_t p = 0; p < patterns.size(); ++p) {
      for (std::size_t c = 0; c < 2; ++c) {
        for (const std::int64_t g : exact[p].holding[c]) {
          if (random() % 2 == 0) known[p][c].push_back(g);
        }
        wrong[p][c] = known[p][c];
        for (std::int64_t g = 1; g <= 20; ++g) {
          if (std::binary_search(exact[p].holding[c].begin(), exact[p].holding[c].end(), g)) continue;
          if (random() % 4 != 0) continue;
          wrong[p][c].insert(std::lower_bound(wrong[p][c].begin(), wrong[p][c].end(), g), g);
          ++wrongly_known;
          break;
        }
      }
    }
    ASSERT_GT(wrongly_known, 20u);
    std::size_t passed_down = 0;  // wrong graphs held by a pattern that was not told them
    for (const unsigned threads : {1u, 3u}) {
      const std::vector<Exact_sets> trusted = matcher.containing_all(patterns, threads, [](std::size_t) {}, 0, &known);
      const std::vector<Exact_sets> misled = matcher.containing_all(patterns, threads, [](std::size_t) {}, 0, &wrong);
      for (std::size_t p = 0; p < patterns.size(); ++p) {
        EXPECT_EQ(trusted[p], exact[p]) << "pattern " << p;
        for (std::size_t c = 0; c < 2; ++c) {
          std::vector<std::int64_t> expected;
          std::set_union(exact[p].holding[c].begin(), exact[p].holding[c].end(), wrong[p][c].begin(),
                         wrong[p][c].end(), std::back_inserter(expected));
          const auto& held = misled[p].holding[c];
          EXPECT_TRUE(std::includes(held.begin(), held.end(), expected.begin(), expected.end()))
              << "pattern " << p << ", class " << c;
          for (const std::int64_t g : held) {
            if (std::binary_search(expected.begin(), expected.end(), g)) continue;
            ++passed_down;
            EXPECT_TRUE(std::any_of(wrong.begin(), wrong.end(), [&](const Graph_sets& listed) {
              return std::binary_search(listed[c].begin(), listed[c].end(), g);
            })) << "pattern " << p << ", class " << c << ", graph " << g;
          }
        }
      }
    }
    EXPECT_GT(passed_down, 0u);
    std::size_t undetermined = 0;
    const std::vector<Exact_sets> bounded = matcher.containing_all(patterns, 2, [](std::size_t) {}, 3, &known);
    for (std::size_t p = 0; p < patterns.size(); ++p) {
      for (std::size_t c = 0; c < 2; ++c) {
        const auto& held = bounded[p].holding[c];
        const auto& open = bounded[p].undetermined[c];
        const auto& truth = exact[p].holding[c];
        EXPECT_TRUE(std::includes(held.begin(), held.end(), known[p][c].begin(), known[p][c].end())) << p;
        EXPECT_TRUE(std::includes(truth.begin(), truth.end(), held.begin(), held.end())) << p;
        for (const std::int64_t g : known[p][c]) EXPECT_FALSE(std::binary_search(open.begin(), open.end(), g)) << p;
        std::vector<std::int64_t> either;
        std::set_union(held.begin(), held.end(), open.begin(), open.end(), std::back_inserter(either));
        EXPECT_EQ(either.size(), held.size() + open.size()) << p;
        EXPECT_TRUE(std::includes(either.begin(), either.end(), truth.begin(), truth.end())) << p;
        undetermined += open.size();
      }
    }
    EXPECT_GT(undetermined, 5u);
    // Known sets must name every pattern and class.
    const std::vector<Graph_sets> short_list(patterns.size() - 1, Graph_sets(2));
    EXPECT_THROW(matcher.containing_all(patterns, 1, [](std::size_t) {}, 0, &short_list), std::invalid_argument);
  }
}

// Off a terminal, progress is a line now and then, never a redrawn bar.
TEST(Progress_report, WritesLinesWhenNotOnATerminal) {
  for (const std::size_t total : {std::size_t{40}, std::size_t{0}}) {
    std::ostringstream out;
    {
      Progress_report progress(&out, "exact support", "patterns", total, 0.0);
      progress.update(12);
      progress.update(40);
      progress.finish();
    }
    const std::string of = total == 0 ? "" : "/40";
    const std::regex line("exact support: (12|40)" + of + " patterns, [0-9]+ s, [0-9]+\\.[0-9] patterns/s\n");
    const std::string text = out.str();
    EXPECT_EQ(text.find('\r'), std::string::npos) << text;
    const auto first = text.find('\n') + 1;
    EXPECT_TRUE(std::regex_match(text.substr(0, first), line)) << text;
    EXPECT_TRUE(std::regex_match(text.substr(first), line)) << text;
  }
  // With the default interval, nothing in the first seconds.
  std::ostringstream quiet;
  Progress_report progress(&quiet, "matching", "graphs", 0);
  progress.update(5);
  progress.finish();
  EXPECT_EQ(quiet.str(), "");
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
      {"two unlinked nodes of one label", {"A", "A"}, {}, false, false},
      {"two unlinked nodes", {"B", "A"}, {}, false, true},
      {"a link and an unlinked node", {"A", "B", "A"}, {{1, 2, 0, "p"}}, true, false},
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

// The index (label and link-label counts, labelled links as bits) may only
// rule out graphs that do not hold the pattern: every case the reference
// matcher finds held must pass it, and the whole matcher must agree with the
// reference either way.
TEST(Exact_support, TheIndexNeverRulesOutAGraphThatHoldsThePattern) {
  // A=B by p and q, A->C by r, a self link s on A, C->A by p, and a second C.
  Labelled_graph graph;
  graph.nodes = {"A", "B", "C", "C"};
  graph.links = {{0, 1, "p"}, {0, 1, "q"}, {0, 2, "r"}, {0, 0, "s"}, {2, 0, "p"}, {3, 2, "r"}};
  const struct {
    const char* name;
    std::vector<std::string> nodes;
    std::vector<Pattern_link> links;
  } cases[] = {
      {"one link", {"A", "B"}, {{1, 2, 0, "p"}}},
      {"a link written from its other end", {"B", "A"}, {{1, 2, 0, "p"}}},
      {"both parallel labels", {"A", "B"}, {{1, 2, 0, "q"}, {1, 2, 0, "p"}}},
      {"the self link alone", {"A"}, {{1, 1, 0, "s"}}},
      {"the self link and a link", {"A", "C"}, {{1, 1, 0, "s"}, {1, 2, 0, "r"}}},
      {"a self link on the wrong node", {"A", "C"}, {{2, 2, 0, "s"}, {1, 2, 0, "r"}}},
      {"links both ways between two nodes", {"A", "C"}, {{1, 2, 0, "r"}, {2, 1, 0, "p"}}},
      {"a link in the other direction", {"C", "A"}, {{1, 2, 0, "r"}}},
      {"two nodes of a label with one link between", {"C", "C"}, {{2, 1, 0, "r"}}},
      {"a path of three", {"B", "A", "C"}, {{2, 1, 0, "p"}, {2, 3, 0, "r"}}},
      {"a path with the link label of another link", {"B", "A", "C"}, {{2, 1, 0, "p"}, {2, 3, 0, "q"}}},
      {"a triangle", {"A", "C", "C"}, {{1, 2, 0, "r"}, {3, 2, 0, "r"}, {1, 3, 0, "r"}}},
      {"a star around A", {"A", "B", "C", "C"}, {{1, 2, 0, "p"}, {1, 3, 0, "r"}, {3, 4, 0, "p"}}},
      {"every node, unlinked", {"C", "A", "C", "B"}, {}},
      {"more nodes of a label than the graph has", {"C", "C", "C"}, {}},
  };
  std::size_t held = 0;
  for (const bool directed : {true, false}) {
    Label_ids ids;
    for (const std::string& name : graph.nodes) ids.node(name);
    for (const Labelled_link& link : graph.links) ids.link(link.label);
    const Flat_graph target = flat_graph_of(graph, ids, directed);
    for (const auto& c : cases) {
      std::vector<int> labels;
      for (const std::string& name : c.nodes) labels.push_back(ids.find_node(name));
      std::vector<Id_link> links;
      for (const Pattern_link& link : c.links) {
        links.push_back({static_cast<std::uint32_t>(link.from - 1), static_cast<std::uint32_t>(link.to - 1),
                         ids.find_link(link.label)});
      }
      const Match_plan plan(Flat_graph(labels, links, directed), [](int) { return std::size_t{1}; });
      const bool expected = vf2_holds(graph, c.nodes, c.links, directed);
      const std::string where = std::string(c.name) + (directed ? ", directed" : ", undirected");
      if (expected) {
        EXPECT_TRUE(plan.may_hold(target)) << where;
        ++held;
      }
      EXPECT_EQ(plan.may_hold(target) && plan.find(target, 0) == Containment::present, expected) << where;
    }
  }
  EXPECT_GT(held, 12u);

  // The same on random graphs: the index alone against the reference.
  std::mt19937 random(31337);
  std::size_t random_held = 0;
  for (const bool directed : {true, false}) {
    for (int round = 0; round < 300; ++round) {
      const Labelled_graph large = random_graph(random, 4 + random() % 6, 3 + random() % 10, 3, 2);
      const Pattern pattern = random_pattern(random, large, 2 + random() % 4);
      if (!vf2_holds(large, pattern.nodes, pattern.links, directed)) continue;
      ++random_held;
      Label_ids ids;
      for (const std::string& name : large.nodes) ids.node(name);
      for (const Labelled_link& link : large.links) ids.link(link.label);
      std::vector<int> labels;
      for (const std::string& name : pattern.nodes) labels.push_back(ids.find_node(name));
      std::vector<Id_link> links;
      for (const Pattern_link& link : pattern.links) {
        links.push_back({static_cast<std::uint32_t>(link.from - 1), static_cast<std::uint32_t>(link.to - 1),
                         ids.find_link(link.label)});
      }
      const Match_plan plan(Flat_graph(labels, links, directed), [](int) { return std::size_t{1}; });
      EXPECT_TRUE(plan.may_hold(flat_graph_of(large, ids, directed))) << (directed ? "directed" : "undirected")
                                                                      << " round " << round;
    }
  }
  EXPECT_GT(random_held, 200u);
}

}  // namespace
}  // namespace murex::report::test
