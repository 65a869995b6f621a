// The automorphism groups the refinement keeps one map per class of, on
// shapes whose groups are known: rings, stars of identical leaves, paths
// with directions, and the budget that falls back to the trivial group.
#include "refine/pattern_symmetry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

namespace murex::refine {
namespace {

Refine_pattern ring(std::uint32_t n) {
  Refine_pattern p{std::vector<std::uint32_t>(n, 0), {}};
  for (std::uint32_t v = 0; v < n; ++v) p.links.push_back({v, (v + 1) % n, 0});
  return p;
}

Refine_pattern star(std::uint32_t leaves) {
  Refine_pattern p{{1}, {}};
  for (std::uint32_t k = 1; k <= leaves; ++k) {
    p.nodes.push_back(0);
    p.links.push_back({0, k, 0});
  }
  return p;
}

TEST(Pattern_symmetry, groups_of_known_shapes) {
  struct Case {
    std::string name;
    Refine_pattern pattern;
    bool directed;
    std::size_t group;
  };
  const std::vector<Case> cases = {
      {"ring of 6", ring(6), false, 12},
      {"directed cycle of 6", ring(6), true, 6},
      {"star of 4 alike leaves", star(4), false, 24},
      {"path a-b-a", {{0, 1, 0}, {{0, 1, 0}, {1, 2, 0}}}, false, 2},
      {"path a-b-a, links labelled apart", {{0, 1, 0}, {{0, 1, 0}, {1, 2, 1}}}, false, 1},
      {"a->b<-a", {{0, 1, 0}, {{0, 1, 0}, {2, 1, 0}}}, true, 2},
      {"a->b->a", {{0, 1, 0}, {{0, 1, 0}, {1, 2, 0}}}, true, 1},
      {"self link on one end only", {{0, 0}, {{0, 1, 0}, {0, 0, 1}}}, false, 1},
      {"links both ways", {{0, 0}, {{0, 1, 0}, {1, 0, 0}}}, true, 2},
      {"single node", {{0}, {{0, 0, 0}}}, false, 1},
  };
  for (const Case& c : cases) {
    const Pattern_symmetry symmetry(c.pattern, c.directed);
    EXPECT_EQ(symmetry.size(), c.group) << c.name;
    // Every permutation keeps labels and links, and the identity comes first.
    const Link_table table(c.pattern, c.directed);
    const auto n = static_cast<std::uint32_t>(c.pattern.nodes.size());
    for (std::size_t k = 0; k < symmetry.size(); ++k) {
      const auto& perm = symmetry.perm(k);
      for (std::uint32_t a = 0; a < n; ++a) {
        EXPECT_EQ(c.pattern.nodes[perm[a]], c.pattern.nodes[a]) << c.name;
        if (k == 0) {
          EXPECT_EQ(perm[a], a) << c.name;
        }
        for (std::uint32_t b = 0; b < n; ++b) EXPECT_EQ(table.at(perm[a], perm[b]), table.at(a, b)) << c.name;
      }
    }
  }
}

TEST(Pattern_symmetry, past_its_budget_the_group_is_trivial) {
  EXPECT_EQ(Pattern_symmetry(star(6), false, 1000).size(), 720u);
  EXPECT_TRUE(Pattern_symmetry(star(6), false).trivial());  // over the default of 256
  EXPECT_TRUE(Pattern_symmetry(star(6), false, 100).trivial());   // 720 > 100 automorphisms
  EXPECT_TRUE(Pattern_symmetry(star(6), false, 1000, 50).trivial());  // steps
  EXPECT_TRUE(Pattern_symmetry(star(40), false).trivial());  // 40! leaves orders: stops at once
}

TEST(Pattern_symmetry, one_representative_per_class_and_orbits) {
  const Pattern_symmetry symmetry(ring(6), false);
  // The maps image ∘ s of one map (nodes 10..15 around a ring): exactly one is representative.
  const std::vector<std::uint32_t> image = {13, 10, 15, 12, 11, 14};
  int representatives = 0;
  for (std::size_t k = 0; k < symmetry.size(); ++k) {
    std::vector<std::uint32_t> composed(6);
    for (std::uint32_t p = 0; p < 6; ++p) composed[p] = image[symmetry.perm(k)[p]];
    representatives += symmetry.representative(composed.data()) ? 1 : 0;
  }
  EXPECT_EQ(representatives, 1);
  for (std::uint32_t p = 0; p < 6; ++p) EXPECT_EQ(symmetry.orbit_min(p), 0u);
  // Pairs of the ring: neighbours, two apart, opposite.
  EXPECT_EQ(symmetry.pair_min(4, 3, true), std::make_pair(0u, 1u));
  EXPECT_EQ(symmetry.pair_min(5, 1, true), std::make_pair(0u, 2u));
  EXPECT_EQ(symmetry.pair_min(2, 5, true), std::make_pair(0u, 3u));
  // A path a-b-a: the ends form one orbit, the middle another.
  const Pattern_symmetry path(Refine_pattern{{0, 1, 0}, {{0, 1, 0}, {1, 2, 0}}}, false);
  EXPECT_EQ(path.orbit_min(2), 0u);
  EXPECT_EQ(path.orbit_min(1), 1u);
  EXPECT_EQ(path.pair_min(2, 1, false), std::make_pair(0u, 1u));
}

}  // namespace
}  // namespace murex::refine
