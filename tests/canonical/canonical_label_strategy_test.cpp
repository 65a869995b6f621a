// The four canonical-label strategies and their holder.
//
// Fixed cases pin down the labels of small patterns; the property tests check
// on many random patterns that a real label does not depend on the node
// numbering and that two patterns get equal real labels exactly when they are
// isomorphic (checked by brute force).

#include "canonical/canonical_label_strategy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <numeric>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "graph/unit.h"
#include "label_test_patterns.h"

namespace murex {
namespace {

using label_test::Label_tables;
using label_test::label_numbers;
using label_test::Pattern_link;
using label_test::Pattern;

// One instance of each strategy is shared by every test and used only through const references.
const Canonical_label_strategy_for_directed real_directed;
const Canonical_label_strategy_for_undirected real_undirected;
const Dummy_canonical_label_strategy_for_directed dummy_directed;
const Dummy_canonical_label_strategy_for_undirected dummy_undirected;

// The static_cast gives both branches of the conditional the base type; the two derived types have
// no common type without it.
const Canonical_label_strategy& real_strategy(bool directed) {
  return directed ? static_cast<const Canonical_label_strategy&>(real_directed) : real_undirected;
}
const Canonical_label_strategy& dummy_strategy(bool directed) {
  return directed ? static_cast<const Canonical_label_strategy&>(dummy_directed) : dummy_undirected;
}

// Two labels are equal as sort keys when neither orders before the other under canonical_less, the
// same test an ordered container makes.
bool same_key(const Canonical_label& a, const Canonical_label& b) {
  return !canonical_less(a, b) && !canonical_less(b, a);
}

// ---------------------------------------------------------------------------
// Pattern arithmetic for the property tests.

using Matrix = std::vector<std::vector<int>>;

// adjacency[a][b]: label of the link from a to b (directed) or between a and
// b (undirected, both entries); 0 for none. The last link met wins.
Matrix adjacency(const Pattern& p, bool directed) {
  // Nodes are numbered from 1, so the matrix has n+1 rows and columns, and row and column 0 stay
  // zero.
  const auto n = static_cast<std::size_t>(p.node_count());
  Matrix m(n + 1, std::vector<int>(n + 1, 0));
  for (const Pattern_link& l : p.links) {
    m[static_cast<std::size_t>(l.from)][static_cast<std::size_t>(l.to)] = l.label;
    // Undirected links fill both entries, so a link listed as 2-1 and one listed as 1-2 land on
    // the same pair. A self link fills one entry either way.
    if (!directed) m[static_cast<std::size_t>(l.to)][static_cast<std::size_t>(l.from)] = l.label;
  }
  return m;
}

// Tries every bijection from p's nodes to q's nodes, abandoning a partial
// one as soon as a node label or a link between mapped nodes disagrees.
class Isomorphism_check {
 public:
  Isomorphism_check(const Pattern& p, const Pattern& q, bool directed)
      : p_(p), q_(q), a_(adjacency(p, directed)), b_(adjacency(q, directed)) {}

  bool run() {
    // Unequal node or link counts rule out a bijection before any search.
    if (p_.node_count() != q_.node_count() || p_.links.size() != q_.links.size()) return false;
    const auto n = static_cast<std::size_t>(p_.node_count());
    // image_[k] is the q node chosen for p node k, and used_ marks q nodes already taken; slot 0
    // of each is unused.
    image_.assign(n + 1, 0);
    used_.assign(n + 1, false);
    return extend(1);
  }

 private:
  // Maps p node k once nodes 1 to k-1 are mapped. Each unused q node m with the same node label is
  // tried. It fits when its self-link entry matches k's, and the links each way between k and
  // every mapped j match those between m and j's image. A failed branch frees m again; image_[k]
  // needs no reset, because it is rewritten before it is read.
  bool extend(std::size_t k) {
    const auto n = static_cast<std::size_t>(p_.node_count());
    // Every node pair was checked when its later node was mapped, so a full mapping preserves all
    // node labels and all links.
    if (k > n) return true;
    for (std::size_t m = 1; m <= n; ++m) {
      if (used_[m] || p_.node_labels[k - 1] != q_.node_labels[m - 1]) continue;
      bool fits = a_[k][k] == b_[m][m];
      for (std::size_t j = 1; j < k && fits; ++j) {
        // In an undirected matrix the two comparisons read mirrored entries, which hold the same
        // value.
        fits = a_[k][j] == b_[m][image_[j]] && a_[j][k] == b_[image_[j]][m];
      }
      if (!fits) continue;
      used_[m] = true;
      image_[k] = m;
      if (extend(k + 1)) return true;
      used_[m] = false;
    }
    return false;
  }

  const Pattern& p_;
  const Pattern& q_;
  Matrix a_;
  Matrix b_;
  std::vector<std::size_t> image_;
  std::vector<bool> used_;
};

// Each call builds a fresh check with both adjacency matrices.
bool isomorphic(const Pattern& p, const Pattern& q, bool directed) { return Isomorphism_check(p, q, directed).run(); }

// Reads a real label back as a pattern: position k becomes node k.
Pattern decode_real_label(const Canonical_label& label, bool directed) {
  Pattern p;
  // The node label numbers, in label order, become nodes 1 to n.
  p.node_labels = label_numbers(label);
  const std::size_t n = label.node_count();
  for (std::size_t i = 1; i <= n; ++i) {
    // Directed codes are read over every ordered pair. Undirected ones are read only with j not
    // below i, so each unordered pair is read once. A nonzero entry becomes the link i to j, with
    // that entry as its label.
    for (std::size_t j = directed ? 1 : i; j <= n; ++j) {
      const std::uint32_t entry = label.code().at(directed ? directed_shell_index(i, j) : undirected_shell_index(i, j));
      if (entry != 0) p.links.push_back({static_cast<int>(i), static_cast<int>(j), static_cast<int>(entry)});
    }
  }
  return p;
}

// The numbers of distinct node and link labels to draw from, and the chance of each extra link and
// of each self link.
struct Shape {
  int node_label_kinds;
  int link_label_kinds;
  double extra_link_chance;
  double self_link_chance;
};

// A random connected pattern: a random spanning tree plus extra links, at
// most one link per ordered (directed) or unordered (undirected) node pair.
Pattern random_pattern(std::mt19937& rng, int n, bool directed, const Shape& shape) {
  std::uniform_int_distribution<int> node_label(1, shape.node_label_kinds);
  std::uniform_int_distribution<int> link_label(1, shape.link_label_kinds);
  std::bernoulli_distribution coin(0.5);
  std::bernoulli_distribution extra(shape.extra_link_chance);
  std::bernoulli_distribution self(shape.self_link_chance);
  Pattern p;
  for (int k = 0; k < n; ++k) p.node_labels.push_back(node_label(rng));
  // Pairs already linked: add drops a pair met again, so each pair keeps the first link drawn for
  // it.
  std::set<std::pair<int, int>> taken;
  auto add = [&](int a, int b) {
    const auto key = directed ? std::make_pair(a, b) : std::make_pair(std::min(a, b), std::max(a, b));
    if (!taken.insert(key).second) return;
    // Which end is listed first is random for undirected links, so the tests vary it.
    if (!directed && coin(rng)) std::swap(a, b);
    p.links.push_back({a, b, link_label(rng)});
  };
  // Node k links to a random earlier node, in a random direction, so nodes 1 to k stay connected
  // and the n-1 tree links span the pattern. None of them repeats, since node k is new each time.
  for (int k = 2; k <= n; ++k) {
    const int other = std::uniform_int_distribution<int>(1, k - 1)(rng);
    if (coin(rng)) add(k, other); else add(other, k);
  }
  // After the tree, every node may get a self link and every further pair a link; undirected pairs
  // are tried once, with a below b.
  for (int a = 1; a <= n; ++a) {
    if (self(rng)) add(a, a);
    for (int b = 1; b <= n; ++b) {
      if (a != b && (directed || a < b) && extra(rng)) add(a, b);
    }
  }
  return p;
}

// The same pattern with node k renumbered permutation[k-1], its units
// shuffled and, for undirected patterns, each unit's ends swapped at random.
Pattern renumbered(const Pattern& p, const std::vector<int>& permutation, bool directed, std::mt19937& rng) {
  Pattern q;
  q.node_labels.assign(p.node_labels.size(), 0);
  // Node k+1 of p becomes node permutation[k] of q and carries its label there; permutation holds
  // the numbers 1 to n.
  for (std::size_t k = 0; k < p.node_labels.size(); ++k) {
    q.node_labels[static_cast<std::size_t>(permutation[k] - 1)] = p.node_labels[k];
  }
  std::bernoulli_distribution coin(0.5);
  for (const Pattern_link& l : p.links) {
    // Both ends are renumbered the same way, and the link label is kept.
    Pattern_link m{permutation[static_cast<std::size_t>(l.from - 1)], permutation[static_cast<std::size_t>(l.to - 1)], l.label};
    if (!directed && coin(rng)) std::swap(m.from, m.to);
    q.links.push_back(m);
  }
  // The link order is shuffled as well, so the tests also vary the order in which links are
  // listed.
  std::shuffle(q.links.begin(), q.links.end(), rng);
  return q;
}

// Holds 1 to n in order, the starting point for next_permutation and for the shuffles.
std::vector<int> identity_permutation(int n) {
  std::vector<int> permutation(static_cast<std::size_t>(n));
  std::iota(permutation.begin(), permutation.end(), 1);
  return permutation;
}

// A small change that keeps the pattern connected: another label on one
// link or one node, or one more link. The result may still be isomorphic.
Pattern mutated(const Pattern& p, bool directed, std::mt19937& rng, const Shape& shape) {
  Pattern q = p;
  const int n = p.node_count();
  switch (std::uniform_int_distribution<int>(0, 2)(rng)) {
    case 0: {
      // Needs at least one link in q.
      auto& l = q.links[std::uniform_int_distribution<std::size_t>(0, q.links.size() - 1)(rng)];
      // label % kinds + 1 steps to the next label and wraps. With 3 kinds, 2 becomes 3 and 3
      // becomes 1; with one kind, 1 stays 1, so the pattern can come back unchanged.
      l.label = l.label % shape.link_label_kinds + 1;
      break;
    }
    case 1: {
      auto& label = q.node_labels[std::uniform_int_distribution<std::size_t>(0, q.node_labels.size() - 1)(rng)];
      label = label % shape.node_label_kinds + 1;
      break;
    }
    default: {
      // Built from p, which q still equals at this point.
      const Matrix m = adjacency(p, directed);
      std::vector<std::pair<int, int>> free_pairs;
      for (int a = 1; a <= n; ++a) {
        // Undirected pairs start with b equal to a, so self pairs count too. A pair is free only
        // when neither of its entries holds a link.
        for (int b = directed ? 1 : a; b <= n; ++b) {
          const bool absent = m[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)] == 0 &&
                              (directed || m[static_cast<std::size_t>(b)][static_cast<std::size_t>(a)] == 0);
          if (absent) free_pairs.emplace_back(a, b);
        }
      }
      // No pair is free only when every pair is already linked; the first link then gets the next
      // label instead.
      if (free_pairs.empty()) {
        q.links.front().label = q.links.front().label % shape.link_label_kinds + 1;
      } else {
        const auto [a, b] = free_pairs[std::uniform_int_distribution<std::size_t>(0, free_pairs.size() - 1)(rng)];
        // A link between existing nodes keeps the pattern connected.
        q.links.push_back({a, b, std::uniform_int_distribution<int>(1, shape.link_label_kinds)(rng)});
      }
    }
  }
  return q;
}

// ---------------------------------------------------------------------------
// Fixed cases.

class Canonical_label_strategy_test : public ::testing::Test {
 protected:
  // Builds a fresh chunk from the pattern in the fixture's tables on each call, then labels it.
  Canonical_label label_of(const Canonical_label_strategy& strategy, const Pattern& pattern) {
    auto chunk = tables.build(pattern);
    return strategy.make_canonical_label(*chunk);
  }

  Label_tables tables;
};

// node_labels and code are the expected label-number sequence and the expected code, both in
// canonical order.
struct Label_case {
  const char* name;
  const Canonical_label_strategy* strategy;
  Pattern pattern;
  std::vector<int> node_labels;
  Code code;
};

TEST_F(Canonical_label_strategy_test, LabelsOfSmallPatterns) {
  // Directed codes hold N*N entries and undirected ones N(N+1)/2, so a pair of nodes gives four or
  // three entries and the triangle gives six.
  const std::vector<Label_case> cases = {
      {"directed pair: the node with the leaving link comes first (link 1->2)",
       &real_directed, {{1, 1}, {{1, 2, 4}}}, {1, 1}, {0, 4, 0, 0}},
      {"directed pair: the node with the leaving link comes first (link 2->1)",
       &real_directed, {{1, 1}, {{2, 1, 4}}}, {1, 1}, {0, 4, 0, 0}},
      {"directed pair: smaller node label first, link back to it",
       &real_directed, {{2, 1}, {{1, 2, 3}}}, {1, 2}, {0, 0, 3, 0}},
      {"undirected pair of one label", &real_undirected, {{1, 1}, {{2, 1, 5}}}, {1, 1}, {0, 5, 0}},
      {"self link, real directed", &real_directed, {{3}, {{1, 1, 6}}}, {3}, {6}},
      {"self link, real undirected", &real_undirected, {{3}, {{1, 1, 6}}}, {3}, {6}},
      {"self link, dummy directed", &dummy_directed, {{3}, {{1, 1, 6}}}, {3}, {6}},
      {"self link, dummy undirected", &dummy_undirected, {{3}, {{1, 1, 6}}}, {3}, {6}},
      {"single node without links", &real_undirected, {{2}, {}}, {2}, {0}},
      // Triangle of one node label, links 1, 2, 3: link 3 joins positions 1
      // and 2, link 2 joins position 1 to position 3.
      {"undirected triangle", &real_undirected, {{1, 1, 1}, {{1, 2, 1}, {2, 3, 2}, {3, 1, 3}}}, {1, 1, 1},
       {0, 3, 0, 2, 1, 0}},
      {"undirected triangle, other numbering", &real_undirected, {{1, 1, 1}, {{2, 1, 3}, {3, 2, 2}, {3, 1, 1}}},
       {1, 1, 1}, {0, 3, 0, 2, 1, 0}},
      // Groups of one node each: node labels ascending, then degree descending.
      {"undirected singleton groups follow the node label order", &real_undirected,
       {{3, 1, 2}, {{1, 2, 5}, {2, 3, 7}}}, {1, 2, 3}, {0, 7, 0, 5, 0, 0}},
      {"directed singleton groups follow the out-degree", &real_directed,
       {{1, 1, 1}, {{3, 1, 1}, {3, 2, 2}, {2, 1, 3}}}, {1, 1, 1}, {0, 2, 0, 0, 1, 3, 0, 0, 0}},
      // The smallest group is placed first even when its label is larger;
      // the leaves then follow by decreasing link label.
      {"undirected star: centre group placed before the leaves", &real_undirected,
       {{1, 2, 1, 1}, {{2, 1, 1}, {2, 3, 3}, {4, 2, 2}}}, {2, 1, 1, 1}, {0, 3, 0, 2, 0, 0, 1, 0, 0, 0}},
      // Groups {2,4} (label 1) and {1,5} (label 3) are equally large: after
      // the single centre, the one earlier in the sequence goes first.
      {"equal-sized groups keep the sequence order", &real_undirected,
       {{3, 1, 2, 1, 3}, {{3, 1, 1}, {3, 2, 2}, {4, 3, 3}, {3, 5, 4}}}, {2, 1, 1, 3, 3},
       {0, 3, 0, 2, 0, 0, 4, 0, 0, 0, 1, 0, 0, 0, 0}},
      {"directed singleton groups keep the sequence order", &real_directed,
       {{2, 2, 1, 1}, {{1, 3, 1}, {2, 4, 1}, {3, 4, 2}, {1, 2, 2}}}, {1, 1, 2, 2},
       {0, 2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2, 0, 1, 0, 0}},
      // Two links on one entry: the one met last counts.
      {"undirected: the unit met last wins", &real_undirected, {{1, 1}, {{1, 2, 1}, {2, 1, 2}}}, {1, 1}, {0, 2, 0}},
      // Candidates 4 and 5 share label and degree; both are linked to
      // position 1, only node 4 to position 2, so the filter keeps node 4
      // although node 5 would open with the larger shell (link 5).
      {"undirected filter keeps the only candidate linked to the next row", &real_undirected,
       {{1, 2, 4, 3, 3}, {{1, 4, 1}, {1, 5, 5}, {2, 4, 1}, {3, 5, 1}}}, {1, 2, 4, 3, 3},
       {0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 5, 0, 1, 0, 0}},
      // Nodes 2 and 3 share label and out-degree. No candidate has a link
      // from position 2 (that row is undone); only node 2 has a link back to
      // position 1, so it is placed although node 3 opens with link 3.
      {"directed filter reads the links back to fixed positions", &real_directed,
       {{1, 2, 2, 3}, {{1, 2, 1}, {1, 3, 3}, {2, 1, 1}, {3, 4, 2}}}, {1, 3, 2, 2},
       {0, 0, 0, 0, 1, 0, 1, 0, 0, 3, 0, 0, 0, 2, 0, 0}},
  };
  for (const Label_case& c : cases) {
    SCOPED_TRACE(c.name);
    const Canonical_label label = label_of(*c.strategy, c.pattern);
    EXPECT_EQ(label_numbers(label), c.node_labels);
    EXPECT_EQ(label.code(), c.code);
  }
}

// The node labels inside a canonical label must be the very objects the tables hold, compared by
// address. Making a label must also leave every label count at zero.
TEST_F(Canonical_label_strategy_test, NodeLabelsAreTheGraphsOwnEntries) {
  const Pattern pattern{{2, 1, 2}, {{1, 2, 1}, {2, 3, 1}}};
  for (const Canonical_label_strategy* strategy :
       {static_cast<const Canonical_label_strategy*>(&real_directed), static_cast<const Canonical_label_strategy*>(&real_undirected),
        static_cast<const Canonical_label_strategy*>(&dummy_directed), static_cast<const Canonical_label_strategy*>(&dummy_undirected)}) {
    const Canonical_label label = label_of(*strategy, pattern);
    ASSERT_EQ(label.node_count(), 3u);
    for (const Node_label* node_label : label.node_labels()) {
      EXPECT_TRUE(node_label == tables.node_label(1) || node_label == tables.node_label(2));
    }
    EXPECT_EQ(tables.node_label(1)->get_count(), 0);
    EXPECT_EQ(tables.node_label(2)->get_count(), 0);
    EXPECT_EQ(tables.link_label(1)->get_count(), 0);
  }
}

// Printing the chunk before and after shows that labelling leaves it unchanged, and labelling it
// twice must give the same key.
TEST_F(Canonical_label_strategy_test, MakingALabelLeavesTheChunkUnchanged) {
  const Pattern pattern{{1, 1, 2}, {{1, 2, 3}, {3, 2, 1}, {1, 3, 2}}};
  for (const bool directed : {true, false}) {
    auto chunk = tables.build(pattern);
    std::ostringstream before;
    chunk->print(before);
    const Canonical_label first = real_strategy(directed).make_canonical_label(*chunk);
    const Canonical_label second = real_strategy(directed).make_canonical_label(*chunk);
    std::ostringstream after;
    chunk->print(after);
    EXPECT_EQ(before.str(), after.str());
    EXPECT_TRUE(same_key(first, second));
  }
}

// ---------------------------------------------------------------------------
// Dummy strategies: the node numbering is the order.

TEST_F(Canonical_label_strategy_test, DummyLabelsFollowTheNodeNumbers) {
  // Worked for the directed case, with N = 3: link 3->1 (label 2) goes to 0*3+2 = 2, link 1->2
  // (label 1) to 1*3+0 = 3, and self link 2->2 (label 3) to 1*3+1 = 4. In the undirected number
  // order the same three links fill positions 1, 3 and 2.
  const std::vector<Label_case> cases = {
      // Link a->b is stored at (b-1)*N + (a-1).
      {"directed", &dummy_directed, {{3, 1, 2}, {{1, 2, 1}, {3, 1, 2}, {2, 2, 3}}}, {3, 1, 2},
       {0, 0, 2, 1, 3, 0, 0, 0, 0}},
      {"undirected", &dummy_undirected, {{3, 1, 2}, {{1, 2, 1}, {3, 1, 2}, {2, 2, 3}}}, {3, 1, 2}, {0, 1, 3, 2, 0, 0}},
      {"directed, the unit met last wins", &dummy_directed, {{1, 1}, {{1, 2, 1}, {1, 2, 4}}}, {1, 1}, {0, 0, 4, 0}},
      {"undirected, the unit met last wins", &dummy_undirected, {{1, 1}, {{1, 2, 1}, {2, 1, 2}}}, {1, 1}, {0, 2, 0}},
      {"undirected, no links", &dummy_undirected, {{2, 1, 2}, {}}, {2, 1, 2}, {0, 0, 0, 0, 0, 0}},
  };
  for (const Label_case& c : cases) {
    SCOPED_TRACE(c.name);
    const Canonical_label label = label_of(*c.strategy, c.pattern);
    EXPECT_EQ(label_numbers(label), c.node_labels);
    EXPECT_EQ(label.code(), c.code);
  }
}

// permutation is in the form renumbered takes. dummy_label_changes says whether the number-order
// code differs after renumbering.
struct Renumbering_case {
  const char* name;
  bool directed;
  Pattern pattern;
  std::vector<int> permutation;
  bool dummy_label_changes;
};

TEST_F(Canonical_label_strategy_test, RenumberingChangesTheDummyLabelButNotTheRealOne) {
  const std::vector<Renumbering_case> cases = {
      {"directed link reversed in number order", true, {{1, 1}, {{1, 2, 1}}}, {2, 1}, true},
      {"node labels swap places", true, {{1, 2}, {{1, 2, 1}}}, {2, 1}, true},
      {"undirected path with its middle node renumbered", false, {{1, 1, 1}, {{1, 2, 1}, {2, 3, 1}}}, {2, 1, 3}, true},
      {"undirected path reflected: same code in number order", false, {{1, 1, 1}, {{1, 2, 2}, {2, 3, 2}}}, {3, 2, 1},
       false},
      {"undirected single link swapped", false, {{4, 4}, {{1, 2, 3}}}, {2, 1}, false},
      {"directed cycle rotated", true, {{1, 1, 1}, {{1, 2, 1}, {2, 3, 1}, {3, 1, 1}}}, {2, 3, 1}, false},
  };
  // The seed drives only renumbered's link shuffle and end swaps; the permutations themselves are
  // fixed.
  std::mt19937 rng(7);
  for (const Renumbering_case& c : cases) {
    SCOPED_TRACE(c.name);
    const Pattern other = renumbered(c.pattern, c.permutation, c.directed, rng);
    const Canonical_label dummy_before = label_of(dummy_strategy(c.directed), c.pattern);
    const Canonical_label dummy_after = label_of(dummy_strategy(c.directed), other);
    // The dummy code changes only when renumbering moves a label or a link. For example, the
    // permutation 2, 3, 1 maps the directed cycle's links 1->2, 2->3 and 3->1 onto the same three,
    // so that code stays. The real label must never change.
    EXPECT_EQ(!same_key(dummy_before, dummy_after), c.dummy_label_changes);
    EXPECT_TRUE(same_key(label_of(real_strategy(c.directed), c.pattern), label_of(real_strategy(c.directed), other)));
  }
}

// ---------------------------------------------------------------------------
// Properties of the real labels on random patterns.

class Real_label_property_test : public ::testing::TestWithParam<bool> {
 protected:
  // true for directed patterns, false for undirected ones.
  bool directed() const { return GetParam(); }

  Canonical_label real_label(const Pattern& p) {
    auto chunk = tables.build(p);
    return real_strategy(directed()).make_canonical_label(*chunk);
  }

  Label_tables tables;
};

// Few labels so that ties and symmetric patterns are common.
const std::vector<Shape> shapes = {
    {1, 1, 0.25, 0.0}, {1, 2, 0.3, 0.1}, {2, 1, 0.2, 0.0}, {2, 3, 0.35, 0.15}, {1, 1, 0.6, 0.0},
};

TEST_P(Real_label_property_test, EveryNumberingGivesTheSameLabelAndTheLabelEncodesThePattern) {
  // Each graph kind has its own fixed seed, so a failure repeats on the next run.
  std::mt19937 rng(20240611u + (directed() ? 1u : 0u));
  // Nine sizes, five shapes and 12 samples give 540 patterns per graph kind.
  for (int n = 1; n <= 9; ++n) {
    for (const Shape& shape : shapes) {
      for (int sample = 0; sample < 12; ++sample) {
        const Pattern pattern = random_pattern(rng, n, directed(), shape);
        SCOPED_TRACE(::testing::Message() << "n=" << n << " sample=" << sample);
        const Canonical_label reference = real_label(pattern);
        ASSERT_EQ(reference.node_count(), static_cast<std::size_t>(n));
        // For example, n = 3 gives 9 entries when directed and 6 when undirected.
        ASSERT_EQ(reference.code().size(),
                  directed() ? static_cast<std::size_t>(n * n) : static_cast<std::size_t>(n * (n + 1) / 2));
        // Decoding the label and finding it isomorphic to the pattern shows that the label keeps
        // the whole pattern.
        EXPECT_TRUE(isomorphic(decode_real_label(reference, directed()), pattern, directed()));

        std::vector<std::vector<int>> permutations;
        std::vector<int> permutation = identity_permutation(n);
        // Up to five nodes, every numbering is tried (at most 120). Above that, 20 shuffles are
        // used, each starting from the previous one.
        if (n <= 5) {
          do permutations.push_back(permutation);
          while (std::next_permutation(permutation.begin(), permutation.end()));
        } else {
          for (int k = 0; k < 20; ++k) {
            std::shuffle(permutation.begin(), permutation.end(), rng);
            permutations.push_back(permutation);
          }
        }
        for (const auto& p : permutations) {
          const Canonical_label other = real_label(renumbered(pattern, p, directed(), rng));
          // Requires exact equality of the numbers and the code, not only of the keys.
          ASSERT_EQ(label_numbers(other), label_numbers(reference));
          ASSERT_EQ(other.code(), reference.code());
        }
      }
    }
  }
}

TEST_P(Real_label_property_test, EqualLabelsExactlyForIsomorphicPatterns) {
  std::mt19937 rng(99173u + (directed() ? 1u : 0u));
  int isomorphic_pairs = 0;
  int distinct_pairs = 0;
  for (int n = 2; n <= 9; ++n) {
    for (const Shape& shape : shapes) {
      // Random patterns of one size, their renumbered copies and slightly
      // changed, renumbered copies: every pair among them is checked.
      std::vector<Pattern> patterns;
      // Six samples of three patterns give 18 patterns and 153 pairs for each size and shape: 6120
      // pairs per graph kind over the eight sizes and five shapes.
      for (int sample = 0; sample < 6; ++sample) {
        const Pattern base = random_pattern(rng, n, directed(), shape);
        std::vector<int> permutation = identity_permutation(n);
        std::shuffle(permutation.begin(), permutation.end(), rng);
        patterns.push_back(base);
        patterns.push_back(renumbered(base, permutation, directed(), rng));
        std::shuffle(permutation.begin(), permutation.end(), rng);
        // The mutated copy gets a fresh permutation. It may still be isomorphic to its base, and
        // the brute-force check decides.
        patterns.push_back(renumbered(mutated(base, directed(), rng, shape), permutation, directed(), rng));
      }
      std::vector<Canonical_label> labels;
      for (const Pattern& p : patterns) labels.push_back(real_label(p));
      for (std::size_t i = 0; i < patterns.size(); ++i) {
        for (std::size_t j = i + 1; j < patterns.size(); ++j) {
          const bool iso = isomorphic(patterns[i], patterns[j], directed());
          SCOPED_TRACE(::testing::Message() << "n=" << n << " patterns " << i << " and " << j
                                            << (iso ? " (isomorphic)" : " (not isomorphic)"));
          // Equal keys and isomorphism must agree in both directions.
          ASSERT_EQ(same_key(labels[i], labels[j]), iso);
          ++(iso ? isomorphic_pairs : distinct_pairs);
        }
      }
    }
  }
  // The generator must exercise both outcomes.
  EXPECT_GT(isomorphic_pairs, 100);
  EXPECT_GT(distinct_pairs, 100);
}

// Symmetric molecule-like families and random molecules with hydrogens:
// every numbering gives the same label, the label encodes the pattern, and
// labels are equal exactly for isomorphic patterns.
TEST_P(Real_label_property_test, SymmetricFamiliesAndMoleculesWithHydrogens) {
  std::mt19937 rng(8080u + (directed() ? 1u : 0u));
  std::vector<Pattern> bases = {label_test::methyl_star(1), label_test::methyl_star(2),
                                label_test::ring_with_hydrogens(3), label_test::ring_with_hydrogens(4),
                                label_test::binary_tree(1), label_test::binary_tree(2)};
  for (int sample = 0; sample < 12; ++sample) {
    bases.push_back(label_test::random_molecule(rng, 2 + sample % 4, 2, 2, 0.2, 0.6, directed()));
  }
  // Here mutated reads only the two label counts, so the two chances go unused.
  const Shape shape{4, 2, 0.0, 0.0};
  int isomorphic_pairs = 0;
  int distinct_pairs = 0;
  for (std::size_t b = 0; b < bases.size(); ++b) {
    const Pattern& base = bases[b];
    SCOPED_TRACE(::testing::Message() << "pattern " << b << " n=" << base.node_count());
    const Canonical_label reference = real_label(base);
    EXPECT_TRUE(isomorphic(decode_real_label(reference, directed()), base, directed()));
    std::vector<int> permutation = identity_permutation(base.node_count());
    std::vector<Pattern> variants;
    // Six rounds, each adding one renumbered copy, which must give exactly the reference label,
    // and one mutated copy under the same permutation.
    for (int k = 0; k < 6; ++k) {
      std::shuffle(permutation.begin(), permutation.end(), rng);
      const Pattern other = renumbered(base, permutation, directed(), rng);
      const Canonical_label label = real_label(other);
      ASSERT_EQ(label_numbers(label), label_numbers(reference));
      ASSERT_EQ(label.code(), reference.code());
      variants.push_back(other);
      variants.push_back(renumbered(mutated(base, directed(), rng, shape), permutation, directed(), rng));
    }
    // Each variant is compared with the base. The renumbered copies always count as isomorphic
    // pairs, so distinct pairs can come only from the mutated copies.
    for (std::size_t i = 0; i < variants.size(); ++i) {
      const bool iso = isomorphic(variants[i], base, directed());
      ASSERT_EQ(same_key(real_label(variants[i]), reference), iso) << "variant " << i;
      ++(iso ? isomorphic_pairs : distinct_pairs);
    }
  }
  EXPECT_GT(isomorphic_pairs, 50);
  EXPECT_GT(distinct_pairs, 50);
}

TEST_P(Real_label_property_test, DummyLabelIsTheCodeInNumberOrder) {
  std::mt19937 rng(5150u + (directed() ? 1u : 0u));
  for (int n = 1; n <= 7; ++n) {
    const Pattern pattern = random_pattern(rng, n, directed(), {3, 4, 0.4, 0.2});
    auto chunk = tables.build(pattern);
    const Canonical_label label = dummy_strategy(directed()).make_canonical_label(*chunk);
    // The dummy label keeps the node labels in number order.
    EXPECT_EQ(label_numbers(label), pattern.node_labels);
    const Matrix m = adjacency(pattern, directed());
    std::vector<std::uint32_t> expected;
    const auto size = static_cast<std::size_t>(n);
    if (directed()) {
      // The target b is the outer loop and the source a the inner one, matching the layout of the
      // fixed directed dummy case.
      for (std::size_t b = 1; b <= size; ++b) {
        for (std::size_t a = 1; a <= size; ++a) expected.push_back(static_cast<std::uint32_t>(m[a][b]));
      }
    } else {
      // Entries run by the larger end, then by the smaller end up to it: (1,1), (1,2), (2,2),
      // (1,3) and so on.
      for (std::size_t hi = 1; hi <= size; ++hi) {
        for (std::size_t lo = 1; lo <= hi; ++lo) expected.push_back(static_cast<std::uint32_t>(m[lo][hi]));
      }
    }
    EXPECT_EQ(label.code(), Code(expected)) << "n=" << n;
  }
}

INSTANTIATE_TEST_SUITE_P(Graph_kinds, Real_label_property_test, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           // Test names end in Directed or Undirected instead of a parameter
                           // index.
                           return std::string(info.param ? "Directed" : "Undirected");
                         });

// ---------------------------------------------------------------------------
// The process-wide holder.

class Canonical_label_strategy_holder_test : public ::testing::Test {
 protected:
  // The holder is process-wide, so it is emptied before and after each test; a strategy set in one
  // test then never reaches another.
  void SetUp() override { Canonical_label_strategy_holder::release(); }
  void TearDown() override { Canonical_label_strategy_holder::release(); }
  Label_tables tables;
};

TEST_F(Canonical_label_strategy_holder_test, HoldsOneStrategyUntilReleased) {
  auto& holder = Canonical_label_strategy_holder::instance();
  // instance returns the same object each time, and that object starts with no strategy.
  EXPECT_EQ(&Canonical_label_strategy_holder::instance(), &holder);
  EXPECT_EQ(holder.get(), nullptr);

  auto strategy = std::make_unique<Canonical_label_strategy_for_undirected>();
  const Canonical_label_strategy* installed = strategy.get();
  // set takes ownership, and get then returns the very object that was moved in.
  holder.set(std::move(strategy));
  EXPECT_EQ(holder.get(), installed);

  const Pattern triangle{{1, 1, 1}, {{1, 2, 1}, {2, 3, 2}, {3, 1, 3}}};
  auto chunk = tables.build(triangle);
  // The holder labels through the strategy it holds, so the result is the undirected triangle's
  // code from the fixed cases.
  const Canonical_label label = holder.make_canonical_label(*chunk);
  EXPECT_EQ(label.code(), (Code{0, 3, 0, 2, 1, 0}));

  // After release, instance gives a holder with no strategy.
  Canonical_label_strategy_holder::release();
  EXPECT_EQ(Canonical_label_strategy_holder::instance().get(), nullptr);
  // A fresh holder accepts a strategy again.
  Canonical_label_strategy_holder::instance().set(std::make_unique<Dummy_canonical_label_strategy_for_directed>());
  EXPECT_NE(Canonical_label_strategy_holder::instance().get(), nullptr);
}

TEST_F(Canonical_label_strategy_holder_test, SecondSetIsAnInternalError) {
  // EXPECT_EXIT runs this block in a child process, so its strategies never reach the test
  // process's holder. Setting a second strategy must end that child with status 1 and one error
  // line naming canonical_label_strategy.cpp with a number in parentheses.
  EXPECT_EXIT(
      {
        auto& holder = Canonical_label_strategy_holder::instance();
        holder.set(std::make_unique<Canonical_label_strategy_for_directed>());
        holder.set(std::make_unique<Canonical_label_strategy_for_directed>());
      },
      ::testing::ExitedWithCode(1), "^Error: canonical_label_strategy\\.cpp\\([0-9]+\\)\a\n$");
}

}  // namespace
}  // namespace murex
