// Refinement of node partitions and the automorphism search: cells of the
// equitable partition hold only nodes an automorphism can exchange on the
// symmetric families, and on small random patterns the search finds a map
// exactly when brute force finds one, and every map it reports is one.

#include "canonical/pattern_symmetry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "canonical/pattern_links.h"
#include "label_test_patterns.h"

namespace murex {
namespace {

using label_test::Label_tables;
using label_test::Pattern;
using label_test::Pattern_link;

// The sizes of the cells, ascending.
std::vector<std::size_t> cell_sizes(const Cell_partition& p) {
  std::vector<std::size_t> sizes;
  for (std::uint32_t start = 0; start < p.size(); start = p.cell_end(start)) sizes.push_back(p.cell_end(start) - start);
  std::sort(sizes.begin(), sizes.end());
  return sizes;
}

// The pattern as the code records it: labels of nodes, degrees, links to
// themselves and the last link of every node pair.
struct Structure {
  Structure(const Pattern& p, bool directed) : n(p.node_count()) {
    link.assign(static_cast<std::size_t>((n + 1) * (n + 1)), 0);
    degree.assign(static_cast<std::size_t>(n + 1), 0);
    for (const Pattern_link& l : p.links) {
      at(l.from, l.to) = l.label;
      if (!directed) at(l.to, l.from) = l.label;
      ++degree[static_cast<std::size_t>(l.from)];
      if (!directed) ++degree[static_cast<std::size_t>(l.to)];
    }
    labels = p.node_labels;
  }
  int& at(int a, int b) { return link[static_cast<std::size_t>(a * (n + 1) + b)]; }
  int at(int a, int b) const { return link[static_cast<std::size_t>(a * (n + 1) + b)]; }

  bool is_automorphism(const std::vector<int>& map) const {
    for (int a = 1; a <= n; ++a) {
      const int fa = map[static_cast<std::size_t>(a)];
      if (labels[static_cast<std::size_t>(a - 1)] != labels[static_cast<std::size_t>(fa - 1)]) return false;
      if (degree[static_cast<std::size_t>(a)] != degree[static_cast<std::size_t>(fa)]) return false;
      for (int b = 1; b <= n; ++b) {
        if (at(a, b) != at(fa, map[static_cast<std::size_t>(b)])) return false;
      }
    }
    return true;
  }

  // Whether some automorphism maps every x[k] to y[k], by trying every permutation.
  bool some_automorphism_maps(const std::vector<int>& x, const std::vector<int>& y) const {
    std::vector<int> map(static_cast<std::size_t>(n + 1));
    std::iota(map.begin(), map.end(), 0);
    do {
      bool fits = true;
      for (std::size_t k = 0; k < x.size() && fits; ++k) fits = map[static_cast<std::size_t>(x[k])] == y[k];
      if (fits && is_automorphism(map)) return true;
    } while (std::next_permutation(map.begin() + 1, map.end()));
    return false;
  }

  int n;
  std::vector<int> link;
  std::vector<int> degree;
  std::vector<int> labels;
};

class Pattern_symmetry_test : public ::testing::TestWithParam<bool> {
 protected:
  bool directed() const { return GetParam(); }
  Label_tables tables;
};

TEST_P(Pattern_symmetry_test, BaseCellsOfSymmetricFamilies) {
  struct Family {
    std::string name;
    Pattern pattern;
    std::vector<std::size_t> undirected_cells;
    std::vector<std::size_t> directed_cells;
  };
  const Family families[] = {
      // Centre, its three carbons, their nine hydrogens.
      {"methyl star 3", label_test::methyl_star(3), {1, 3, 9}, {1, 3, 9}},
      // One way round, every node looks alike either way.
      {"ring with hydrogens 5", label_test::ring_with_hydrogens(5), {5, 10}, {5, 10}},
      // Root and each level below it.
      {"binary tree 3", label_test::binary_tree(3), {1, 2, 4, 8}, {1, 2, 4, 8}},
      // A path of five undirected nodes: ends, their neighbours, the middle.
      {"path", Pattern{{1, 1, 1, 1, 1}, {{1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {4, 5, 1}}}, {1, 2, 2}, {1, 1, 1, 1, 1}},
  };
  for (const Family& f : families) {
    SCOPED_TRACE(f.name);
    auto chunk = tables.build(f.pattern);
    const Pattern_links links(*chunk, directed());
    const Pattern_symmetry symmetry(links);
    EXPECT_EQ(cell_sizes(symmetry.base()), directed() ? f.directed_cells : f.undirected_cells);
  }
}

TEST_P(Pattern_symmetry_test, SeparatedNodesBecomeWholeCells) {
  auto chunk = tables.build(label_test::ring_with_hydrogens(4));
  const Pattern_links links(*chunk, directed());
  Pattern_symmetry symmetry(links);
  Cell_partition p = symmetry.base();
  // Two hydrogens of different carbons: apart from the rest, and every
  // cell either inside the pair or outside it.
  const std::int32_t pair[] = {5, 8};
  symmetry.separate(p, pair, 2);
  std::set<std::uint32_t> cells{p.cell_of(5), p.cell_of(8)};
  for (std::int32_t v = 1; v <= 12; ++v) {
    if (v == 5 || v == 8) continue;
    EXPECT_EQ(cells.count(p.cell_of(v)), 0u) << "node " << v;
  }
}

// Checks the search against brute force: after the same nodes are given
// cells of their own on both sides (one node, or two in turn), it finds a
// map exactly when some automorphism maps the one side's nodes to the
// other's, and every map it reports is one. Counts the answers of each kind.
void check_against_brute_force(const Pattern& p, bool directed, Label_tables& tables, std::mt19937& rng, int trials,
                               int& found, int& refused) {
  const Structure structure(p, directed);
  auto chunk = tables.build(p);
  const Pattern_links links(*chunk, directed);
  Pattern_symmetry symmetry(links);
  std::vector<std::int32_t> map;
  std::uniform_int_distribution<std::int32_t> node(1, p.node_count());
  for (int trial = 0; trial < trials; ++trial) {
    std::vector<int> xs{node(rng)};
    std::vector<int> ys{node(rng)};
    if (trial % 2 == 1) {
      xs.push_back(node(rng));
      ys.push_back(node(rng));
      if (xs[0] == xs[1] || ys[0] == ys[1]) continue;
    }
    SCOPED_TRACE(::testing::Message() << "trial " << trial);
    const bool exists = structure.some_automorphism_maps(xs, ys);
    Cell_partition from = symmetry.base();
    Cell_partition to = symmetry.base();
    bool comparable = true;
    for (std::size_t k = 0; k < xs.size() && comparable; ++k) {
      if (from.cell_of(xs[k]) != to.cell_of(ys[k])) {
        // Every automorphism carries the one partition onto the other, so
        // nodes of cells at different positions are never exchanged.
        ASSERT_FALSE(exists);
        comparable = false;
      } else if (from.cell_end(from.cell_of(xs[k])) - from.cell_of(xs[k]) == 1) {
        comparable = false;  // nothing left to choose
      } else {
        symmetry.individualize(from, xs[k]);
        symmetry.individualize(to, ys[k]);
      }
    }
    if (!comparable) continue;
    const bool reported = symmetry.find_automorphism(from, to, map);
    ASSERT_EQ(reported, exists);
    if (!reported) {
      ++refused;
      continue;
    }
    ++found;
    for (std::size_t k = 0; k < xs.size(); ++k) ASSERT_EQ(map[static_cast<std::size_t>(xs[k])], ys[k]);
    ASSERT_TRUE(structure.is_automorphism(std::vector<int>(map.begin(), map.end())));
  }
}

TEST_P(Pattern_symmetry_test, RandomPatternsAgainstBruteForce) {
  std::mt19937 rng(777u + (directed() ? 1u : 0u));
  int found = 0;
  int refused = 0;
  for (int sample = 0; sample < 300; ++sample) {
    const int n = std::uniform_int_distribution<int>(2, 7)(rng);
    Pattern p;
    for (int k = 0; k < n; ++k) p.node_labels.push_back(1 + static_cast<int>(rng() % 2));
    for (int k = 2; k <= n; ++k) {
      p.links.push_back({k, std::uniform_int_distribution<int>(1, k - 1)(rng), 1 + static_cast<int>(rng() % 2)});
    }
    for (int a = 1; a <= n; ++a) {
      for (int b = 1; b <= n; ++b) {
        if (a != b && rng() % 5 == 0) p.links.push_back({a, b, 1});
      }
    }
    if (rng() % 4 == 0) p.links.push_back({1, 1, 2});
    SCOPED_TRACE(::testing::Message() << "sample " << sample);
    check_against_brute_force(p, directed(), tables, rng, 12, found, refused);
  }
  EXPECT_GT(found, 10);
}

// Regular patterns, where refining alone cannot tell nodes apart: only the
// search decides, and it has to refuse as well as find.
TEST_P(Pattern_symmetry_test, RegularPatternsAgainstBruteForce) {
  auto cycles = [](std::initializer_list<int> lengths) {
    Pattern p;
    for (const int length : lengths) {
      const int first = p.node_count() + 1;
      for (int k = 0; k < length; ++k) {
        p.node_labels.push_back(1);
        p.links.push_back({first + k, first + (k + 1) % length, 1});
      }
    }
    return p;
  };
  std::mt19937 rng(4711u);
  int found = 0;
  int refused = 0;
  for (const Pattern& p : {cycles({3, 4}), cycles({3, 5}), cycles({4, 4}), cycles({3, 3}), cycles({8})}) {
    check_against_brute_force(p, directed(), tables, rng, 200, found, refused);
  }
  EXPECT_GT(found, 50);
  EXPECT_GT(refused, 50);
}

INSTANTIATE_TEST_SUITE_P(Graph_kinds, Pattern_symmetry_test, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Directed" : "Undirected");
                         });

}  // namespace
}  // namespace murex
