// Chain-like patterns (paths with rare labels at irregular spacing,
// peptides, branched chains, rings with sparse heteroatoms, ladders), whose
// tied orders multiply when every tie is kept: the real labels against the
// plain order search where that one finishes quickly, and unchanged by
// renumbering at every size, including those where the search's budget runs
// out and the refined order's code is the label. With a budget small enough
// to send every pattern that way, equal labels still mean isomorphic
// patterns and nothing else.

#include <gtest/gtest.h>

#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "canonical/order_search.h"
#include "label_test_patterns.h"
#include "plain_order_search.h"

namespace murex {
namespace {

using label_test::Label_tables;
using label_test::label_numbers;
using label_test::Pattern;
using label_test::Pattern_link;

struct Named {
  std::string name;
  Pattern pattern;
};

// Small members of every family: the plain search keeps all their ties.
std::vector<Named> small_cases() {
  namespace t = label_test;
  return {
      {"rare path 12 / 3 5", t::rare_label_path(12, {3, 5})},
      {"rare path 16 / 2 4 3", t::rare_label_path(16, {2, 4, 3})},
      {"rare path 18 / 4 5", t::rare_label_path(18, {4, 5})},
      {"alanine peptide 2", t::peptide(2, true)},
      {"alanine peptide 3", t::peptide(3, true)},
      {"glycine peptide 4", t::peptide(4, false)},
      {"branched chain 12 / 3", t::branched_chain(12, 3)},
      {"branched chain 14 / 4", t::branched_chain(14, 4)},
      {"hetero ring 14 / 3 5", t::ring_with_heteroatoms(14, {3, 5})},
      {"hetero ring 16 / 4 4 7", t::ring_with_heteroatoms(16, {4, 4, 7})},
      {"ladder 6 / 2 3", t::ladder(6, {2, 3})},
      {"ladder 7 / 3", t::ladder(7, {3})},
  };
}

// Members up to a few hundred nodes, most of them beyond the budget.
std::vector<Named> large_cases() {
  namespace t = label_test;
  std::vector<Named> cases;
  for (const int n : {40, 56, 100, 200}) cases.push_back({"rare path " + std::to_string(n), t::rare_label_path(n, {7, 8})});
  for (const int r : {5, 11, 20, 30, 60}) {
    cases.push_back({"alanine peptide " + std::to_string(r), t::peptide(r, true)});
    cases.push_back({"glycine peptide " + std::to_string(r), t::peptide(r, false)});
  }
  cases.push_back({"branched chain 100 / 4", t::branched_chain(100, 4)});
  cases.push_back({"branched chain 160 / 7", t::branched_chain(160, 7)});
  cases.push_back({"hetero ring 60", t::ring_with_heteroatoms(60, {5, 9, 7})});
  cases.push_back({"hetero ring 200", t::ring_with_heteroatoms(200, {11, 6, 9})});
  cases.push_back({"ladder 30", t::ladder(30, {3, 7, 5})});
  cases.push_back({"ladder 100", t::ladder(100, {6, 4})});
  return cases;
}

std::vector<int> random_permutation(int n, std::mt19937& rng) {
  std::vector<int> permutation(static_cast<std::size_t>(n));
  std::iota(permutation.begin(), permutation.end(), 1);
  std::shuffle(permutation.begin(), permutation.end(), rng);
  return permutation;
}

// Parameter: directed.
class Chain_families_test : public ::testing::TestWithParam<bool> {
 protected:
  bool directed() const { return GetParam(); }

  Canonical_label label(Order_search& search, const Pattern& pattern) {
    auto chunk = tables_.build(pattern);
    return search.run(*chunk);
  }

  Canonical_label plain(const Pattern& pattern) {
    auto chunk = tables_.build(pattern);
    return label_test::plain_real_label(*chunk, directed());
  }

  static void expect_equal(const Canonical_label& a, const Canonical_label& b) {
    EXPECT_EQ(label_numbers(a), label_numbers(b));
    EXPECT_EQ(a.code(), b.code());
  }

  static bool equal(const Canonical_label& a, const Canonical_label& b) {
    return label_numbers(a) == label_numbers(b) && a.code() == b.code();
  }

  // The pattern a label describes: node k at position k, a link per entry.
  Pattern decoded(const Canonical_label& l) const {
    Pattern p;
    p.node_labels = label_numbers(l);
    const auto n = p.node_labels.size();
    for (const Code_entry& e : l.code().entries()) {
      for (std::size_t j = 1; j <= n; ++j) {
        for (std::size_t i = 1; i <= n; ++i) {
          const std::size_t index = directed() ? directed_shell_index(i, j) : undirected_shell_index(i, j);
          if (index == e.index && (directed() || i <= j)) {
            p.links.push_back({static_cast<int>(i), static_cast<int>(j), static_cast<int>(e.value)});
          }
        }
      }
    }
    return p;
  }

  Label_tables tables_;
};

TEST_P(Chain_families_test, SmallMembersGetThePlainLabel) {
  std::mt19937 rng(91u + (directed() ? 1u : 0u));
  Order_search search(directed());
  int refined = 0;
  for (const Named& c : small_cases()) {
    SCOPED_TRACE(c.name);
    const Canonical_label reference = plain(c.pattern);
    expect_equal(label(search, c.pattern), reference);
    EXPECT_NE(search.last_route(), Order_search::Route::fallback);
    refined += search.last_route() == Order_search::Route::refined ? 1 : 0;
    for (int k = 0; k < 3; ++k) {
      expect_equal(label(search, label_test::renumbered(c.pattern, random_permutation(c.pattern.node_count(), rng), rng)),
                   reference);
    }
  }
  // Many of them are searched in their refined order.
  EXPECT_GT(refined, 3);
}

// Every numbering takes the same way to the same label, and the search never
// works past its budget. A fresh search finds it anew in each numbering; the
// search that has labelled the pattern before may remember what it found,
// and gives the same.
TEST_P(Chain_families_test, LargeMembersAreTheSameInEveryNumbering) {
  std::mt19937 rng(17u + (directed() ? 1u : 0u));
  Order_search search(directed());
  const Order_search::Budget budget = Order_search::default_budget;
  int fallbacks = 0;
  for (const Named& c : large_cases()) {
    SCOPED_TRACE(c.name);
    const Canonical_label first = label(search, c.pattern);
    const Order_search::Route route = search.last_route();
    const std::size_t work = search.last_work();
    fallbacks += route == Order_search::Route::fallback ? 1 : 0;
    if (route != Order_search::Route::fallback) {
      EXPECT_LE(search.last_work(), budget.work + static_cast<std::size_t>(c.pattern.node_count()));
      EXPECT_LE(search.last_peak(), budget.states);
    }
    for (int k = 0; k < 2; ++k) {
      const Pattern other = label_test::renumbered(c.pattern, random_permutation(c.pattern.node_count(), rng), rng);
      Order_search fresh(directed());
      expect_equal(label(fresh, other), first);
      EXPECT_EQ(fresh.last_route(), route);
      EXPECT_EQ(fresh.last_work(), work);
      expect_equal(label(search, other), first);
      EXPECT_EQ(search.last_route(), route);
      EXPECT_EQ(search.last_work(), work);
    }
  }
  // The families are chosen for their ties: most of them run out of budget.
  EXPECT_GT(fallbacks, 3);
}

// With a budget that sends nearly every pattern to the refined order's code,
// labels are equal exactly when the plain labels are: when the patterns are
// isomorphic. Pairs are a pattern and a renumbering of it, or of it with one
// link or node label changed; the label also describes its pattern, so
// labelling what it describes gives it back.
TEST_P(Chain_families_test, FallbackLabelsAreEqualExactlyForIsomorphicPatterns) {
  std::mt19937 rng(5u + (directed() ? 1u : 0u));
  Order_search tight(directed(), {1, 2, 8});
  int fallbacks = 0;
  std::vector<Named> cases = small_cases();
  for (const int n : {20, 24}) {
    cases.push_back({"rare path 7 8", label_test::rare_label_path(n, {7, 8})});
    cases.push_back({"rare path 8 7", label_test::rare_label_path(n, {8, 7})});
    cases.push_back({"rare path 7 7", label_test::rare_label_path(n, {7, 7})});
  }
  for (std::size_t a = 0; a < cases.size(); ++a) {
    const Pattern& p = cases[a].pattern;
    SCOPED_TRACE(cases[a].name);
    const Canonical_label lp = label(tight, p);
    fallbacks += tight.last_route() == Order_search::Route::fallback ? 1 : 0;
    expect_equal(label(tight, decoded(lp)), lp);
    const Canonical_label plain_p = plain(p);
    for (std::size_t b = 0; b < cases.size(); ++b) {
      const Pattern& q = cases[b].pattern;
      if (q.node_count() != p.node_count()) continue;
      EXPECT_EQ(equal(label(tight, q), lp), equal(plain(q), plain_p)) << "against " << cases[b].name;
    }
    for (int k = 0; k < 4; ++k) {
      Pattern q = p;
      if (k % 2 == 1) {
        // One link or one node label changed.
        auto& link = q.links[rng() % q.links.size()];
        if (k == 1) {
          link.label = link.label % 2 + 1;
        } else {
          auto& node = q.node_labels[static_cast<std::size_t>(link.to - 1)];
          node = node == 1 ? 3 : 1;
        }
      }
      q = label_test::renumbered(q, random_permutation(q.node_count(), rng), rng);
      EXPECT_EQ(equal(label(tight, q), lp), equal(plain(q), plain_p)) << "change " << k;
    }
  }
  EXPECT_GT(fallbacks, static_cast<int>(cases.size()) / 2);
}

INSTANTIATE_TEST_SUITE_P(Kinds, Chain_families_test, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Directed" : "Undirected"; });

}  // namespace
}  // namespace murex
