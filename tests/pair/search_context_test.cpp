// The search context's record of one chunking step: countable pairs merged
// by pattern, two independent sets, and clearing between steps.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>

#include "graph/graph_fixture.h"
#include "pair/countable_pair.h"

namespace murex::test {
namespace {

// Fixture for one directed subgraph database: graph g yields three units and graph h one, and
// their unit patterns are kept so each test can report them to the context in any order and any
// number of times.
class SearchContextTest : public ::testing::Test {
 protected:
  SearchContextTest() {
    // Graph g: 1 a -> 2 b, 3 a -> 4 b, 1 a -> 5 c. Graph h: 1 a -> 2 b.
    g->add_node(1, env.nl("a"));
    g->add_node(2, env.nl("b"));
    g->add_node(3, env.nl("a"));
    g->add_node(4, env.nl("b"));
    g->add_node(5, env.nl("c"));
    g->add_link(1, 2, env.ll("p"));
    g->add_link(3, 4, env.ll("p"));
    g->add_link(1, 5, env.ll("p"));
    h->add_node(1, env.nl("a"));
    h->add_node(2, env.nl("b"));
    h->add_link(1, 2, env.ll("p"));
    // In unit order g_units holds 1->2 (a b), 3->4 (a b) and 1->5 (a c), so entries 0 and 1 share
    // one pattern; the tests below rely on that.
    for (std::size_t u = 0; u < g->unit_count(); ++u) g_units.push_back(pattern_of(*g, u));
    h_unit = pattern_of(*h, 0);
  }

  // A countable pair reduced to its printed pattern and its (class, graph number) occurrences in
  // stored order, so whole sets can be compared with the defaulted ==.
  struct Seen {
    std::string pattern;
    std::vector<std::pair<std::int32_t, std::int32_t>> occurrences;  // class, graph number
    bool operator==(const Seen&) const = default;
  };

  // Resets the cursor before draining it, since the cursor keeps its place and gives null after
  // the last pair until the next reset.
  std::vector<Seen> created() {
    std::vector<Seen> out;
    env.context.reset_created();
    while (Countable_pair* p = env.context.next_created()) out.push_back(seen(*p));
    return out;
  }
  std::vector<Seen> destroyed() {
    std::vector<Seen> out;
    env.context.reset_destroyed();
    while (Countable_pair* p = env.context.next_destroyed()) out.push_back(seen(*p));
    return out;
  }
  // The pattern print has no node numbers of the data graph, so units at different nodes with the
  // same labels print alike.
  static Seen seen(const Countable_pair& p) {
    Seen s;
    std::ostringstream pattern;
    print_pair_pattern(pattern, p);
    s.pattern = pattern.str();
    for (const Occurrence& o : p.occurrences()) s.occurrences.emplace_back(o.class_index, o.graph_number);
    return s;
  }

  // Declared first so it is constructed before env and the graphs, which are made with the
  // directed subgraph kind.
  Scoped_factory factory{Kind::directed_sg};
  Graph_env env;
  std::shared_ptr<Data_graph> g = make_graph(Kind::directed_sg, 1);
  std::shared_ptr<Data_graph> h = make_graph(Kind::directed_sg, 2);
  std::vector<Unit_pattern> g_units;
  Unit_pattern h_unit;
};

// Four reports fold into two countable pairs: a-b gets (0,1) twice and (1,2) once, in report
// order, while a-c keeps its single occurrence. The size stays 2 after the third and fourth
// reports because those reports only add occurrences.
TEST_F(SearchContextTest, RecordMergesUnitsOfOnePatternAndKeepsReportOrder) {
  const std::string ab = "a b Node.1(1)-p->Node.2(1) 0 ";
  const std::string ac = "a c Node.1(1)-p->Node.2(1) 0 ";
  env.context.record_created(0, 1, g_units[2]);  // a-c first: the set orders by pattern
  env.context.record_created(0, 1, g_units[0]);
  EXPECT_EQ(env.context.created_size(), 2u);
  env.context.record_created(0, 1, g_units[1]);
  env.context.record_created(1, 2, h_unit);
  EXPECT_EQ(env.context.created_size(), 2u);
  EXPECT_EQ(created(), (std::vector<Seen>{
                           {ab, {{0, 1}, {0, 1}, {1, 2}}},
                           {ac, {{0, 1}}},
                       }));
  EXPECT_EQ(env.context.destroyed_size(), 0u);
  EXPECT_TRUE(destroyed().empty());
  // Reading again gives the same; after the last one, null until the next reset.
  env.context.reset_created();
  EXPECT_NE(env.context.next_created(), nullptr);
  EXPECT_NE(env.context.next_created(), nullptr);
  EXPECT_EQ(env.context.next_created(), nullptr);
  EXPECT_EQ(env.context.next_created(), nullptr);
}

// The same unit reported as destroyed and as created lands in both sets. The destroyed a-b pair
// merges graph 1 of class 0 with graph 2 of class 1.
TEST_F(SearchContextTest, CreatedAndDestroyedAreIndependent) {
  env.context.record_destroyed(0, 1, g_units[0]);
  env.context.record_created(0, 1, g_units[0]);
  env.context.record_destroyed(1, 2, h_unit);
  const std::string ab = "a b Node.1(1)-p->Node.2(1) 0 ";
  EXPECT_EQ(destroyed(), (std::vector<Seen>{{ab, {{0, 1}, {1, 2}}}}));
  EXPECT_EQ(created(), (std::vector<Seen>{{ab, {{0, 1}}}}));
  env.context.reset_created();
  env.context.reset_destroyed();
  EXPECT_NE(env.context.next_created(), env.context.next_destroyed()) << "one countable pair in each set";
}

// Clearing mid-read, with the created cursor already moved, still leaves both sets empty. A new
// record after that starts a fresh set.
TEST_F(SearchContextTest, ClearChangesEmptiesBothSets) {
  env.context.record_destroyed(0, 1, g_units[0]);
  env.context.record_created(0, 1, g_units[1]);
  env.context.record_created(0, 1, g_units[2]);
  env.context.reset_created();
  env.context.next_created();
  env.context.clear_changes();
  EXPECT_EQ(env.context.created_size(), 0u);
  EXPECT_EQ(env.context.destroyed_size(), 0u);
  env.context.reset_created();
  EXPECT_EQ(env.context.next_created(), nullptr);
  env.context.reset_destroyed();
  EXPECT_EQ(env.context.next_destroyed(), nullptr);
  // The next step starts from nothing.
  env.context.record_created(0, 1, g_units[0]);
  EXPECT_EQ(created(), (std::vector<Seen>{{"a b Node.1(1)-p->Node.2(1) 0 ", {{0, 1}}}}));
}

// In the induced kind, 1<->2 with both links forms one unit and 3->4 keeps only its p link. These
// are two patterns that differ in direction, so they stay two countable pairs.
TEST(SearchContextInduced, UnitsDifferingInOneDirectionAreTwoPatterns) {
  Scoped_factory factory(Kind::directed_ig);
  Graph_env env;
  auto g = make_graph(Kind::directed_ig, 1);
  for (std::uint32_t k : {1u, 3u}) g->add_node(k, env.nl("a"));
  for (std::uint32_t k : {2u, 4u}) g->add_node(k, env.nl("b"));
  g->add_link(1, 2, env.ll("p"));
  g->add_link(2, 1, env.ll("p"));
  g->add_link(3, 4, env.ll("p"));
  g->add_link(3, 4, env.ll("q"));  // parallel: refused
  g->normalize_units();
  for (std::size_t u = 0; u < g->unit_count(); ++u) env.context.record_destroyed(0, 1, pattern_of(*g, u));
  EXPECT_EQ(env.context.destroyed_size(), 2u);
  env.context.reset_destroyed();
  Countable_pair* first = env.context.next_destroyed();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->links().size(), 1u) << "the pattern with fewer links comes first";
}

}  // namespace
}  // namespace murex::test

namespace murex::test {
namespace {

// 144 label pairs (n0..n11 by n0..n11), each reported 1 + (a*7+b)%3 times. For example, a=1, b=2
// gives 9%3=0, so one report. The fixed seed keeps the shuffle repeatable.
TEST(SearchContextMany, ManyPatternsInRandomOrderAreMergedAndReadInPatternOrder) {
  // Enough distinct patterns to outgrow the first lookup table several times,
  // each reported a known number of times in shuffled order.
  Scoped_factory factory(Kind::directed_sg);
  Graph_env env;
  auto g = make_graph(Kind::directed_sg, 1);
  std::uint32_t next = 1;
  std::map<std::string, std::size_t> expected;  // pattern print -> reports
  for (int a = 0; a < 12; ++a) {
    for (int b = 0; b < 12; ++b) {
      const std::size_t reports = 1 + static_cast<std::size_t>((a * 7 + b) % 3);
      for (std::size_t r = 0; r < reports; ++r) {
        g->add_node(next, env.nl("n" + std::to_string(a)));
        g->add_node(next + 1, env.nl("n" + std::to_string(b)));
        g->add_link(static_cast<std::int32_t>(next), static_cast<std::int32_t>(next + 1), env.ll("p"));
        next += 2;
      }
    }
  }
  std::vector<Unit_pattern> units;
  for (std::size_t u = 0; u < g->unit_count(); ++u) units.push_back(pattern_of(*g, u));
  std::mt19937 random(1);
  std::shuffle(units.begin(), units.end(), random);
  for (const Unit_pattern& u : units) {
    env.context.record_created(0, 1, u);
    std::ostringstream print;
    // A standalone countable pair built from the same unit gives the print under which the context
    // should merge that report.
    Countable_pair_for_sg probe(u, 1, 0, &env.context);
    print_pair_pattern(print, probe);
    ++expected[print.str()];
  }
  ASSERT_EQ(env.context.created_size(), expected.size());
  std::map<std::string, std::size_t> seen;
  const Countable_pair* previous = nullptr;
  env.context.reset_created();
  while (const Countable_pair* p = env.context.next_created()) {
    if (previous != nullptr) {
      // Strict order also proves that no pattern was split into two countable pairs, since equal
      // neighbours would compare 0.
      EXPECT_LT(compare_patterns(*previous, *p), 0);
    }
    std::ostringstream print;
    print_pair_pattern(print, *p);
    seen[print.str()] += p->occurrences().size();
    previous = p;
  }
  // Summing occurrence counts per print checks that no report was lost or filed under another
  // pattern.
  EXPECT_EQ(seen, expected);
}

}  // namespace
}  // namespace murex::test
