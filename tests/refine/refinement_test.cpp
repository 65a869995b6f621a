// The refinement against brute force: on small random databases (directed
// and undirected, repeated labels, parallel links and self links) every
// connected pattern is enumerated from the graphs' link subsets, its
// containment set found by trying every injective node map, and the best k
// by each good-pair function compared with what the refinement reports:
// with the bound pruning and without it, with seeds, and with occurrence
// lists capped so that most containment is decided by matching.
#include "refine/refinement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "eval/good_pair_evaluation.h"
#include "refine/canonical_key.h"
#include "refine/refine_pattern.h"
#include "refine/score_bound.h"

namespace murex::refine {
namespace {

using Classes = std::vector<std::vector<Input_graph>>;

Classes random_database(std::mt19937& rng, bool directed, int graphs_per_class) {
  Classes classes(2);
  std::uniform_int_distribution<int> size(2, 5);
  std::uniform_int_distribution<std::uint32_t> node_label(0, 2);
  std::uniform_int_distribution<std::uint32_t> link_label(0, 1);
  std::bernoulli_distribution rare(0.08);
  std::bernoulli_distribution extra(0.3);
  for (auto& graphs : classes) {
    for (int k = 0; k < graphs_per_class; ++k) {
      Input_graph g;
      const int n = size(rng);
      for (int v = 0; v < n; ++v) g.nodes.push_back(node_label(rng));
      for (int v = 1; v < n; ++v) {
        const auto to = std::uniform_int_distribution<std::uint32_t>(0, static_cast<std::uint32_t>(v - 1))(rng);
        g.links.push_back({static_cast<std::uint32_t>(v), to, link_label(rng)});
      }
      for (int e = 0; e < 2; ++e) {
        if (!extra(rng)) continue;
        const auto a = std::uniform_int_distribution<std::uint32_t>(0, static_cast<std::uint32_t>(n - 1))(rng);
        const auto b = std::uniform_int_distribution<std::uint32_t>(0, static_cast<std::uint32_t>(n - 1))(rng);
        if (a == b && !rare(rng)) continue;  // self links now and then
        g.links.push_back({a, b, link_label(rng)});
      }
      if (rare(rng) && !g.links.empty()) g.links.push_back(g.links.front());  // a repeated link
      (void)directed;
      graphs.push_back(std::move(g));
    }
  }
  return classes;
}

// A pattern of the brute force: node labels and (from, to, label) links.
struct Plain {
  std::vector<std::uint32_t> nodes;
  std::set<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>> links;
};

// The smallest relabelling over every permutation of the positions: equal
// exactly for isomorphic patterns.
std::vector<std::uint32_t> plain_canonical(const Plain& p, bool directed) {
  const std::size_t n = p.nodes.size();
  std::vector<std::uint32_t> perm(n);
  std::iota(perm.begin(), perm.end(), 0u);
  std::vector<std::uint32_t> best;
  do {
    std::vector<std::uint32_t> form(n);
    for (std::size_t v = 0; v < n; ++v) form[perm[v]] = p.nodes[v];
    std::vector<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>> links;
    for (const auto& [a, b, l] : p.links) {
      std::uint32_t x = perm[a];
      std::uint32_t y = perm[b];
      if (!directed && x > y) std::swap(x, y);
      links.emplace_back(x, y, l);
    }
    std::sort(links.begin(), links.end());
    for (const auto& [a, b, l] : links) form.insert(form.end(), {a, b, l});
    if (best.empty() || form < best) best = form;
  } while (std::next_permutation(perm.begin(), perm.end()));
  return best;
}

bool plain_holds(const Input_graph& g, const Plain& p, bool directed) {
  std::set<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>> present;
  for (const Input_link& l : g.links) {
    present.insert({l.from, l.to, l.label});
    if (!directed) present.insert({l.to, l.from, l.label});
  }
  const std::size_t n = p.nodes.size();
  std::vector<std::uint32_t> image(n);
  std::vector<bool> used(g.nodes.size(), false);
  std::function<bool(std::size_t)> extend = [&](std::size_t k) {
    if (k == n) {
      for (const auto& [a, b, l] : p.links) {
        if (present.count({image[a], image[b], l}) == 0) return false;
      }
      return true;
    }
    for (std::uint32_t v = 0; v < g.nodes.size(); ++v) {
      if (used[v] || g.nodes[v] != p.nodes[k]) continue;
      used[v] = true;
      image[k] = v;
      if (extend(k + 1)) return true;
      used[v] = false;
    }
    return false;
  };
  return extend(0);
}

struct Known {
  Plain pattern;
  Graph_sets graphs;
  std::vector<std::uint32_t> counts;
};

// Every connected pattern with a link: each subset of a graph's distinct
// links with at most one link per pair, connected, taken up to isomorphism.
std::map<std::vector<std::uint32_t>, Known> every_pattern(const Classes& classes, bool directed) {
  std::map<std::vector<std::uint32_t>, Known> all;
  for (const auto& graphs : classes) {
    for (const Input_graph& g : graphs) {
      std::set<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>> distinct;
      for (Input_link l : g.links) {
        if (!directed && l.from > l.to) std::swap(l.from, l.to);
        distinct.insert({l.from, l.to, l.label});
      }
      const std::vector<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>> links(distinct.begin(), distinct.end());
      for (std::uint32_t mask = 1; mask < (1u << links.size()); ++mask) {
        std::set<std::pair<std::uint32_t, std::uint32_t>> pairs;
        std::map<std::uint32_t, std::uint32_t> position;
        Plain p;
        bool simple = true;
        for (std::size_t k = 0; k < links.size(); ++k) {
          if ((mask >> k & 1) == 0) continue;
          const auto [a, b, l] = links[k];
          simple = simple && pairs.insert({a, b}).second;
          for (const std::uint32_t v : {a, b}) {
            if (position.emplace(v, static_cast<std::uint32_t>(p.nodes.size())).second) p.nodes.push_back(g.nodes[v]);
          }
          p.links.insert({position[a], position[b], l});
        }
        if (!simple) continue;
        Refine_pattern r{p.nodes, {}};
        for (const auto& [a, b, l] : p.links) r.links.push_back({a, b, l});
        if (!connected(r)) continue;
        all.emplace(plain_canonical(p, directed), Known{p, {}, {}});
      }
    }
  }
  for (auto& [form, known] : all) {
    known.graphs.assign(classes.size(), {});
    known.counts.assign(classes.size(), 0);
    for (std::size_t c = 0; c < classes.size(); ++c) {
      for (std::size_t k = 0; k < classes[c].size(); ++k) {
        if (plain_holds(classes[c][k], known.pattern, directed)) {
          known.graphs[c].push_back(static_cast<std::int64_t>(k + 1));
          ++known.counts[c];
        }
      }
    }
  }
  return all;
}

Plain plain_of(const Refine_pattern& r) {
  Plain p{r.nodes, {}};
  for (const Pattern_link& l : r.links) p.links.insert({l.from, l.to, l.label});
  return p;
}

std::vector<std::uint32_t> class_sizes(const Classes& classes) {
  std::vector<std::uint32_t> sizes;
  for (const auto& graphs : classes) sizes.push_back(static_cast<std::uint32_t>(graphs.size()));
  return sizes;
}

Refine_pattern refine_of(const Plain& p) {
  Refine_pattern r{p.nodes, {}};
  for (const auto& [a, b, l] : p.links) r.links.push_back({a, b, l});
  return r;
}

// The best k over every known pattern with the support, in the order the
// refinement defines: score descending, support descending, canonical key
// ascending. Each as its brute-force form.
std::vector<std::vector<std::uint32_t>> best_forms(const std::map<std::vector<std::uint32_t>, Known>& all,
                                                   const Good_pair_evaluation_function& f,
                                                   const std::vector<std::uint32_t>& totals, std::uint32_t min_support,
                                                   std::size_t k, bool directed, bool* tie_at_k = nullptr) {
  Canonical_keys keys(directed);
  std::vector<std::tuple<double, std::uint32_t, Pattern_key, std::vector<std::uint32_t>>> ranked;
  for (const auto& [form, known] : all) {
    const auto support = std::accumulate(known.counts.begin(), known.counts.end(), 0u);
    const double score = f.value(known.counts, totals);
    if (support >= min_support && !std::isnan(score)) {
      ranked.emplace_back(score, support, keys.key(refine_of(known.pattern)), form);
    }
  }
  std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
    if (std::get<0>(a) != std::get<0>(b)) return std::get<0>(a) > std::get<0>(b);
    if (std::get<1>(a) != std::get<1>(b)) return std::get<1>(a) > std::get<1>(b);
    return std::get<2>(a) < std::get<2>(b);
  });
  if (tie_at_k != nullptr && ranked.size() > k && k > 0) {
    *tie_at_k = std::get<0>(ranked[k - 1]) == std::get<0>(ranked[k]);
  }
  std::vector<std::vector<std::uint32_t>> forms;
  for (std::size_t r = 0; r < ranked.size() && r < k; ++r) forms.push_back(std::get<3>(ranked[r]));
  return forms;
}

// The refinement's result is exactly the first k of that order, each pattern
// with its true containment sets and score: ties at the k-th place included.
void expect_matches(const Refine_result& result, const std::map<std::vector<std::uint32_t>, Known>& all,
                    const Good_pair_evaluation_function& f, const std::vector<std::uint32_t>& totals,
                    std::uint32_t min_support, std::size_t k, bool directed, const std::string& what,
                    bool* tie_at_k = nullptr) {
  std::vector<std::vector<std::uint32_t>> got;
  for (const Refined_pattern& p : result.top) {
    got.push_back(plain_canonical(plain_of(p.pattern), directed));
    const auto found = all.find(got.back());
    ASSERT_NE(found, all.end()) << what << ": a pattern that no graph holds";
    EXPECT_EQ(p.graphs, found->second.graphs) << what;
    EXPECT_EQ(p.score, f.value(found->second.counts, totals)) << what;
  }
  EXPECT_EQ(got, best_forms(all, f, totals, min_support, k, directed, tie_at_k)) << what;
}

struct Function_case {
  const char* name;
};

class Refinement_against_brute_force : public ::testing::TestWithParam<bool> {};

TEST_P(Refinement_against_brute_force, best_k_equal_the_exhaustive_best_k) {
  const bool directed = GetParam();
  std::mt19937 rng(directed ? 11u : 7u);
  int ties = 0;  // cases where the k-th and the next pattern score alike
  for (int round = 0; round < 6; ++round) {
    const Classes classes = random_database(rng, directed, 7);
    const Refine_database db(classes, directed);
    const auto all = every_pattern(classes, directed);
    const auto totals = class_sizes(classes);
    for (const char* name : {"info_gain", "gini", "frequency", "norm_prb"}) {
      const auto f = make_good_pair_function(name);
      for (const std::uint32_t min_support : {1u, 3u}) {
        for (const std::size_t k : {std::size_t{3}, std::size_t{12}}) {
          const std::string what = std::string(name) + " round " + std::to_string(round) + " support " +
                                   std::to_string(min_support) + " k " + std::to_string(k);
          Refine_options options;
          options.min_support = min_support;
          options.top = k;
          const Refine_result pruned = refine(db, {}, *f, options);
          EXPECT_TRUE(pruned.proven) << what;
          bool tie = false;
          expect_matches(pruned, all, *f, totals, min_support, k, directed, what + " pruned", &tie);
          ties += tie ? 1 : 0;

          options.prune = false;
          const Refine_result full = refine(db, {}, *f, options);
          expect_matches(full, all, *f, totals, min_support, k, directed, what + " unpruned");
          EXPECT_LE(pruned.expanded, full.expanded) << what;

          // Lists of at most one or two occurrences: most containment is
          // decided by enumerating a pattern's maps in the graph, or matching
          // each extension, and lists are found again further down.
          options.prune = true;
          for (const std::uint32_t cap : {1u, 2u}) {
            options.occurrence_cap = cap;
            const Refine_result capped = refine(db, {}, *f, options);
            EXPECT_TRUE(capped.proven) << what << " cap " << cap;
            expect_matches(capped, all, *f, totals, min_support, k, directed,
                           what + " capped at " + std::to_string(cap));
          }
        }
      }
    }
  }
  EXPECT_GT(ties, 10) << "the cases should cut through ties at the k-th place";
}

// Every subpattern of one graph held by the same graphs: all score alike
// with the same support, so the canonical keys alone choose the best k,
// whatever the seeds and their order, pruned or not. A second class of
// complements (the same information gain, another support) mixes ties of
// score with different supports.
TEST_P(Refinement_against_brute_force, ties_are_broken_by_support_then_key_whatever_the_order) {
  const bool directed = GetParam();
  Classes classes(2);
  Input_graph ring;
  ring.nodes = {0, 1, 0, 1, 2, 0};
  for (std::uint32_t v = 0; v < 6; ++v) ring.links.push_back({v, (v + 1) % 6, v % 2});
  Input_graph half;
  half.nodes = {0, 1, 0};
  half.links = {{0, 1, 0}, {1, 2, 1}};
  classes[0] = {ring, ring, ring, half};
  classes[1] = {half, half, ring, ring};
  const Refine_database db(classes, directed);
  const auto all = every_pattern(classes, directed);
  const auto totals = class_sizes(classes);
  std::vector<Seed> seeds;
  for (const auto& [form, known] : all) seeds.push_back({refine_of(known.pattern), known.graphs});
  for (const char* name : {"info_gain", "frequency"}) {
    const auto f = make_good_pair_function(name);
    for (const std::size_t k : {std::size_t{1}, std::size_t{4}, std::size_t{9}}) {
      const std::string what = std::string(name) + " k " + std::to_string(k);
      bool tie = false;
      Refine_options options;
      options.top = k;
      expect_matches(refine(db, {}, *f, options), all, *f, totals, 1, k, directed, what, &tie);
      EXPECT_TRUE(tie) << what << ": the k-th place should be a tie";
      std::vector<Seed> shuffled = seeds;
      std::mt19937 rng(static_cast<std::uint32_t>(k));
      for (int round = 0; round < 3; ++round) {
        std::shuffle(shuffled.begin(), shuffled.end(), rng);
        shuffled.resize(std::min<std::size_t>(shuffled.size(), 2 + 3 * static_cast<std::size_t>(round)));
        expect_matches(refine(db, shuffled, *f, options), all, *f, totals, 1, k, directed, what + " seeded");
        shuffled = seeds;
      }
      options.prune = false;
      expect_matches(refine(db, {}, *f, options), all, *f, totals, 1, k, directed, what + " unpruned");
    }
  }
}

TEST_P(Refinement_against_brute_force, seeds_start_the_best_list_and_are_named) {
  const bool directed = GetParam();
  std::mt19937 rng(directed ? 5u : 3u);
  const Classes classes = random_database(rng, directed, 8);
  const Refine_database db(classes, directed);
  const auto all = every_pattern(classes, directed);
  const auto totals = class_sizes(classes);
  const auto f = make_good_pair_function("info_gain");
  // The seeds: the exhaustive best pattern and a few others, each given with a shuffled numbering.
  // Ranked in the reported order: the first of it is the best pattern.
  std::vector<std::pair<double, const Known*>> ranked;
  for (const auto& form : best_forms(all, *f, totals, 1, all.size(), directed)) {
    const Known& known = all.at(form);
    ranked.emplace_back(f->value(known.counts, totals), &known);
  }
  std::vector<Seed> seeds;
  for (std::size_t k = 0; k < ranked.size() && seeds.size() < 4; k += 1 + ranked.size() / 5) {
    const Plain& p = ranked[k].second->pattern;
    std::vector<std::uint32_t> perm(p.nodes.size());
    std::iota(perm.begin(), perm.end(), 0u);
    std::shuffle(perm.begin(), perm.end(), rng);
    Seed seed;
    seed.pattern.nodes.assign(p.nodes.size(), 0);
    for (std::size_t v = 0; v < p.nodes.size(); ++v) seed.pattern.nodes[perm[v]] = p.nodes[v];
    for (const auto& [a, b, l] : p.links) seed.pattern.links.push_back({perm[a], perm[b], l});
    seed.graphs = ranked[k].second->graphs;
    seeds.push_back(seed);
  }
  Refine_options options;
  options.top = 5;
  const Refine_result result = refine(db, seeds, *f, options);
  expect_matches(result, all, *f, totals, 1, 5, directed, "with seeds");
  ASSERT_FALSE(result.top.empty());
  EXPECT_EQ(result.top.front().seed, 0) << "the best pattern is the first seed";
  for (const Refined_pattern& p : result.top) {
    if (p.seed < 0) continue;
    EXPECT_EQ(plain_canonical(plain_of(p.pattern), directed),
              plain_canonical(plain_of(seeds[static_cast<std::size_t>(p.seed)].pattern), directed));
  }
}

INSTANTIATE_TEST_SUITE_P(Both_kinds, Refinement_against_brute_force, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "directed" : "undirected"; });

// Property: a pattern's bound is never below the score of any pattern one
// link larger (its extension), on the real lattice of random databases.
TEST(Refinement_bound, never_below_the_score_of_an_extension) {
  std::size_t checked = 0;
  for (const bool directed : {false, true}) {
    std::mt19937 rng(directed ? 23u : 29u);
    for (int round = 0; round < 3; ++round) {
      const Classes classes = random_database(rng, directed, 8);
      const auto all = every_pattern(classes, directed);
      const auto totals = class_sizes(classes);
      for (const char* name : {"info_gain", "gini", "frequency", "norm_prb"}) {
        const auto f = make_good_pair_function(name);
        for (const std::uint32_t min_support : {1u, 3u}) {
          const Score_bound scorer(*f, totals, min_support);
          for (const auto& [form, child] : all) {
            const auto support = std::accumulate(child.counts.begin(), child.counts.end(), 0u);
            if (support < min_support) continue;
            const double score = scorer.score(child.counts);
            // Every parent: the child without one of its links (and a node left bare).
            for (const auto& removed : child.pattern.links) {
              Plain parent = child.pattern;
              parent.links.erase(removed);
              if (parent.links.empty()) continue;
              std::vector<std::uint32_t> degree(parent.nodes.size(), 0);
              for (const auto& [a, b, l] : parent.links) ++degree[a], ++degree[b];
              Plain tidy;
              std::vector<std::uint32_t> position(parent.nodes.size());
              for (std::uint32_t v = 0; v < parent.nodes.size(); ++v) {
                if (degree[v] == 0) continue;
                position[v] = static_cast<std::uint32_t>(tidy.nodes.size());
                tidy.nodes.push_back(parent.nodes[v]);
              }
              for (const auto& [a, b, l] : parent.links) tidy.links.insert({position[a], position[b], l});
              const auto found = all.find(plain_canonical(tidy, directed));
              if (found == all.end()) continue;  // not connected
              EXPECT_GE(scorer.bound(found->second.counts), score) << name << " support " << min_support;
              ++checked;
            }
          }
        }
      }
    }
  }
  EXPECT_GT(checked, 1000u);
}

// Property: the bound of counts n is at least the score of every count
// vector below it that has the minimum support, exhaustively on small classes.
TEST(Refinement_bound, covers_every_subset_of_the_graphs) {
  for (const char* name : {"info_gain", "gini", "frequency", "norm_prb"}) {
    const auto f = make_good_pair_function(name);
    for (const std::vector<std::uint32_t>& totals :
         {std::vector<std::uint32_t>{7, 5}, std::vector<std::uint32_t>{4, 9}, std::vector<std::uint32_t>{3, 4, 5}}) {
      for (const std::uint32_t m : {1u, 3u, 6u}) {
        const Score_bound scorer(*f, totals, m);
        // Every n <= totals, and every x <= n with sum x >= m.
        std::vector<std::uint32_t> n(totals.size(), 0);
        const auto next = [](std::vector<std::uint32_t>& v, const std::vector<std::uint32_t>& top) {
          for (std::size_t i = 0; i < v.size(); ++i) {
            if (v[i] < top[i]) {
              ++v[i];
              return true;
            }
            v[i] = 0;
          }
          return false;
        };
        do {
          const double bound = scorer.bound(n);
          std::vector<std::uint32_t> x(n.size(), 0);
          do {
            if (std::accumulate(x.begin(), x.end(), 0u) < m) continue;
            ASSERT_GE(bound, scorer.score(x)) << name;
          } while (next(x, n));
        } while (next(n, totals));
      }
    }
  }
}

// The keys from murex's canonical labels tell isomorphic patterns apart
// from the others, self links and links both ways included.
TEST(Refinement_keys, equal_exactly_for_isomorphic_patterns) {
  for (const bool directed : {false, true}) {
    std::mt19937 rng(directed ? 31u : 37u);
    const Classes classes = random_database(rng, directed, 10);
    const auto all = every_pattern(classes, directed);
    Canonical_keys keys(directed);
    std::map<Pattern_key, std::vector<std::uint32_t>> first_form;
    for (const auto& [form, known] : all) {
      Refine_pattern r{known.pattern.nodes, {}};
      for (const auto& [a, b, l] : known.pattern.links) r.links.push_back({a, b, l});
      // A renumbered copy gets the same key.
      std::vector<std::uint32_t> perm(r.nodes.size());
      std::iota(perm.begin(), perm.end(), 0u);
      std::shuffle(perm.begin(), perm.end(), rng);
      Refine_pattern q{std::vector<std::uint32_t>(r.nodes.size()), {}};
      for (std::size_t v = 0; v < r.nodes.size(); ++v) q.nodes[perm[v]] = r.nodes[v];
      for (const Pattern_link& l : r.links) q.links.push_back({perm[l.from], perm[l.to], l.label});
      std::reverse(q.links.begin(), q.links.end());
      const Pattern_key key = keys.key(r);
      EXPECT_EQ(key, keys.key(q));
      const auto [at, inserted] = first_form.emplace(key, form);
      EXPECT_TRUE(inserted) << "two different patterns got one key";
    }
  }
}

}  // namespace
}  // namespace murex::refine

namespace murex::refine {
namespace {

// A hub: a centre with `leaves` leaves of one label, in each class.
Classes hubs(std::uint32_t leaves) {
  Classes classes(2);
  for (std::uint32_t c = 0; c < 2; ++c) {
    Input_graph g;
    g.nodes.push_back(0);
    for (std::uint32_t k = 0; k < leaves - c; ++k) {
      g.nodes.push_back(1);
      g.links.push_back({0, k + 1, 0});
    }
    classes[c].push_back(g);
  }
  return classes;
}

// Stars of identical leaves in hubs of 1,000: the occurrence lists of the
// hub would grow as the permutations of its leaves; they are capped, the
// stars matched instead, and the budget ends the search with the bound left.
TEST(Refinement_budget, hubs_end_with_the_remaining_bound) {
  const Refine_database db(hubs(1000), false);
  const auto f = make_good_pair_function("frequency");
  Refine_options options;
  options.top = 3;
  options.max_expanded = 12;
  const Refine_result result = refine(db, {}, *f, options);
  EXPECT_FALSE(result.proven);
  EXPECT_EQ(result.expanded, 12u);
  EXPECT_GT(result.capped, 0u);
  EXPECT_EQ(result.undetermined, 0u);
  ASSERT_EQ(result.top.size(), 3u);
  EXPECT_EQ(result.top.front().score, 1.0);  // every star so far is in both hubs
  EXPECT_GE(result.remaining_bound, result.top.back().score);
}

// A match that runs out of steps leaves the answer open: the pattern is not
// reported and the result is not proven.
TEST(Refinement_budget, undetermined_matches_are_never_guessed) {
  std::mt19937 rng(41);
  const Classes classes = random_database(rng, false, 8);
  const Refine_database db(classes, false);
  const auto all = every_pattern(classes, false);
  const auto f = make_good_pair_function("info_gain");
  Refine_options options;
  options.top = 50;
  options.occurrence_cap = 1;
  options.match_steps = 2;
  const Refine_result result = refine(db, {}, *f, options);
  EXPECT_GT(result.undetermined, 0u);
  EXPECT_FALSE(result.proven);
  for (const Refined_pattern& p : result.top) {
    const auto found = all.find(plain_canonical(plain_of(p.pattern), false));
    ASSERT_NE(found, all.end());
    EXPECT_EQ(p.graphs, found->second.graphs);
  }
}


// Shapes where one pattern grows from many parents (every path of a ring
// from either end, every star from any of its leaves, every chain from
// each of its sub-chains): every connected pattern is met, counted and
// reported exactly once.
Input_graph ring(std::uint32_t n) {
  Input_graph g{std::vector<std::uint32_t>(n, 0), {}};
  for (std::uint32_t v = 0; v < n; ++v) g.links.push_back({v, (v + 1) % n, 0});
  return g;
}
Input_graph star(std::uint32_t leaves) {
  Input_graph g{std::vector<std::uint32_t>(leaves + 1, 0), {}};
  for (std::uint32_t v = 1; v <= leaves; ++v) g.links.push_back({0, v, 0});
  return g;
}
Input_graph chain(std::uint32_t n) {
  Input_graph g{std::vector<std::uint32_t>(n, 0), {}};
  for (std::uint32_t v = 0; v + 1 < n; ++v) g.links.push_back({v, v + 1, 0});
  return g;
}

TEST(Refinement_shapes, symmetric_shapes_give_every_pattern_once) {
  Input_graph tailed = ring(5);  // a ring of five with a tail of two
  tailed.nodes.push_back(0);
  tailed.nodes.push_back(0);
  tailed.links.push_back({0, 5, 0});
  tailed.links.push_back({5, 6, 0});
  const Classes classes{{ring(6), star(5)}, {chain(7), tailed}};
  const auto f = make_good_pair_function("frequency");
  for (const bool directed : {false, true}) {
    const Refine_database db(classes, directed);
    const auto all = every_pattern(classes, directed);
    const auto totals = class_sizes(classes);
    const std::string what = directed ? "directed" : "undirected";
    Refine_options options;
    options.prune = false;
    options.top = all.size() + 5;
    const Refine_result every = refine(db, {}, *f, options);
    EXPECT_TRUE(every.proven) << what;
    EXPECT_EQ(every.top.size(), all.size()) << what;
    EXPECT_EQ(every.distinct, all.size()) << what << ": a pattern met twice or never";
    EXPECT_EQ(every.expanded, all.size()) << what << ": a pattern expanded twice or never";
    expect_matches(every, all, *f, totals, 1, options.top, directed, what + " unpruned");
    options.prune = true;
    options.top = 5;
    expect_matches(refine(db, {}, *f, options), all, *f, totals, 1, 5, directed, what + " pruned");
  }
}

// A chain of 60 identical nodes holds 59 patterns (its paths): each is
// expanded once, with one map per place and symmetry class, whatever the
// depth.
TEST(Refinement_shapes, deep_chains_expand_each_path_once) {
  const Classes classes{{chain(60)}, {chain(30)}};
  const auto f = make_good_pair_function("frequency");
  for (const bool directed : {false, true}) {
    const Refine_database db(classes, directed);
    Refine_options options;
    options.prune = false;
    options.top = 3;
    const Refine_result result = refine(db, {}, *f, options);
    EXPECT_TRUE(result.proven);
    EXPECT_EQ(result.distinct, 59u);
    EXPECT_EQ(result.expanded, 59u);
    ASSERT_EQ(result.top.size(), 3u);
    for (const Refined_pattern& p : result.top) EXPECT_EQ(p.pattern.links.size() + 1, p.pattern.nodes.size());
  }
}

}  // namespace
}  // namespace murex::refine

namespace murex::refine {
namespace {

// Shapes where one pattern has many codes (many ways to walk it, from many
// parents): every connected pattern must still be met and expanded exactly
// once, and the best k must be exact, pruned or not, directed or not.
struct Code_case {
  const char* name;
  Classes classes;
};

Input_graph complete(std::uint32_t n, std::uint32_t label) {
  Input_graph g{std::vector<std::uint32_t>(n, label), {}};
  for (std::uint32_t a = 0; a < n; ++a) {
    for (std::uint32_t b = a + 1; b < n; ++b) g.links.push_back({a, b, 0});
  }
  return g;
}

std::vector<Code_case> code_cases() {
  std::vector<Code_case> cases;
  // Self links of two labels on every node of a triangle, and two parallel
  // links (labels 0 and 1) between the same nodes.
  Input_graph looped = ring(3);
  for (std::uint32_t v = 0; v < 3; ++v) {
    looped.links.push_back({v, v, 0});
    looped.links.push_back({v, v, 1});
  }
  looped.links.push_back({0, 1, 1});
  Input_graph pair{{0, 0}, {{0, 1, 0}, {0, 1, 1}, {1, 1, 1}}};
  cases.push_back({"self and parallel links", {{looped}, {pair, ring(3)}}});
  // Complete graphs of identical nodes: every path and cycle within them
  // has a code from each of its automorphisms.
  Input_graph lesser = complete(4, 0);
  lesser.links.pop_back();
  cases.push_back({"complete graphs", {{complete(4, 0)}, {lesser, complete(3, 0)}}});
  // Links both ways between the same nodes (two links when directed, one
  // when not), in a cycle.
  Input_graph both{{0, 0, 1}, {{0, 1, 0}, {1, 0, 0}, {1, 2, 0}, {2, 1, 0}, {2, 0, 1}}};
  Input_graph one_way{{0, 0, 1}, {{0, 1, 0}, {1, 2, 0}, {2, 0, 1}}};
  cases.push_back({"links both ways", {{both}, {one_way}}});
  // Random graphs thick with self links and parallel links.
  std::mt19937 rng(5);
  Classes dense(2);
  for (auto& graphs : dense) {
    for (int k = 0; k < 4; ++k) {
      Input_graph g;
      const auto n = std::uniform_int_distribution<std::uint32_t>(2, 4)(rng);
      for (std::uint32_t v = 0; v < n; ++v) g.nodes.push_back(std::uniform_int_distribution<std::uint32_t>(0, 1)(rng));
      for (std::uint32_t v = 1; v < n; ++v) g.links.push_back({v, v - 1, 0});
      for (int e = 0; e < 4; ++e) {
        const auto a = std::uniform_int_distribution<std::uint32_t>(0, n - 1)(rng);
        const auto b = std::bernoulli_distribution(0.5)(rng) ? a : std::uniform_int_distribution<std::uint32_t>(0, n - 1)(rng);
        g.links.push_back({a, b, std::uniform_int_distribution<std::uint32_t>(0, 1)(rng)});
      }
      graphs.push_back(std::move(g));
    }
  }
  cases.push_back({"random, thick with self and parallel links", dense});
  return cases;
}

TEST(Refinement_codes, every_pattern_once_whatever_its_codes) {
  for (const Code_case& c : code_cases()) {
    for (const bool directed : {false, true}) {
      const Refine_database db(c.classes, directed);
      const auto all = every_pattern(c.classes, directed);
      const auto totals = class_sizes(c.classes);
      const std::string what = std::string(c.name) + (directed ? ", directed" : ", undirected");
      for (const char* name : {"frequency", "info_gain"}) {
        const auto f = make_good_pair_function(name);
        Refine_options options;
        options.prune = false;
        options.top = all.size() + 5;
        const Refine_result every = refine(db, {}, *f, options);
        EXPECT_TRUE(every.proven) << what;
        EXPECT_EQ(every.distinct, all.size()) << what << ": a pattern met twice or never";
        EXPECT_EQ(every.expanded, all.size()) << what << ": a pattern expanded twice or never";
        expect_matches(every, all, *f, totals, 1, options.top, directed, what + " unpruned " + name);
        options.prune = true;
        options.top = 4;
        for (const std::uint32_t cap : {512u, 1u}) {
          options.occurrence_cap = cap;
          expect_matches(refine(db, {}, *f, options), all, *f, totals, 1, 4, directed,
                         what + " pruned " + name + " cap " + std::to_string(cap));
        }
      }
    }
  }
}

// A star of 12 identical leaves: the whole star has more partial codes
// than the check of a code's minimality follows, so its code is taken
// unchecked; every star is still met, counted and reported once. (The whole
// star's lack of a 13th leaf is past the match budget: not proven.)
TEST(Refinement_codes, stars_too_symmetric_to_check_are_met_once) {
  const Classes classes{{star(12)}, {Input_graph{{1, 1}, {{0, 1, 0}}}}};
  const auto f = make_good_pair_function("frequency");
  for (const bool directed : {false, true}) {
    const Refine_database db(classes, directed);
    Refine_options options;
    options.prune = false;
    options.top = 40;
    const Refine_result result = refine(db, {}, *f, options);
    EXPECT_EQ(result.distinct, 13u);  // the stars and the other class's link
    EXPECT_EQ(result.expanded, 13u);
    ASSERT_EQ(result.top.size(), 13u);
    std::set<std::size_t> leaves;
    for (const Refined_pattern& p : result.top) {
      EXPECT_EQ(p.pattern.links.size() + 1, p.pattern.nodes.size());
      if (p.pattern.nodes[0] == 0) leaves.insert(p.pattern.links.size());
    }
    EXPECT_EQ(leaves.size(), 12u);
  }
}

}  // namespace
}  // namespace murex::refine
