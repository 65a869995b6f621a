// The good-pair list: entries made from pair types, merging of graph sets
// across records (and branches), the key order, and the exact bytes of
// good_pair.out.

#include "eval/good_pair_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <cstdint>
#include <deque>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "eval/good_pair_evaluation.h"
#include "pair/pair_binder.h"
#include "pair/search_context.h"
#include "run/factories.h"

namespace murex {
namespace {

// A pattern and the graphs it was seen in: graphs[i] lists (graph number,
// occurrence count) for class i.
struct Pattern {
  // Label numbers of the pattern's nodes, in order.
  std::vector<std::int32_t> labels;
  Code code;
  // Indexed by class; each pair gives a graph number and the occurrence count set for it.
  std::vector<std::vector<std::pair<std::int32_t, std::int32_t>>> graphs;
};

class Good_pairs : public ::testing::Test {
 protected:
  // Two classes of ten graphs each.
  void SetUp() override { Good_pair_evaluation_holder::instance().set_graph_counts({10, 10}); }

  void TearDown() override {
    binders_.clear();
    labels_.clear();
    // Both singletons are released, so each test starts with an empty list and no installed
    // function.
    Good_pair_list::release();
    Good_pair_evaluation_holder::release();
  }

  // Every call builds its own labels and graphs, as a separate branch would.
  Pair_binder& pair_type(const Pattern& pattern) {
    // Every call builds fresh binders and label objects. Records of the same pattern therefore
    // share no pointers, so entries must be matched by label numbers and code.
    binders_.push_back(std::make_unique<Pair_binder>(&context_));
    Pair_binder& binder = *binders_.back();
    for (const std::int32_t number : pattern.labels) {
      labels_.push_back(std::make_unique<Node_label>(number, "n" + std::to_string(number)));
      binder.node_labels().push_back(labels_.back().get());
    }
    binder.code() = pattern.code;
    for (std::size_t i = 0; i < pattern.graphs.size(); ++i) {
      for (const auto& [number, count] : pattern.graphs[i]) {
        // The count set here is dropped by the entry; only graph numbers are kept.
        binder.add_occurrence(number, static_cast<std::int32_t>(i)).first->second = count;
      }
    }
    return binder;
  }

  static void install(std::unique_ptr<Good_pair_evaluation_function> function, double threshold) {
    Good_pair_evaluation_holder::instance().set_function(std::move(function));
    Good_pair_evaluation_holder::instance().set_threshold(threshold);
  }

  static std::string written() {
    std::ostringstream out;
    Good_pair_list::instance().write(out);
    return out.str();
  }

  // Two classes, matching the two graph counts given to the holder.
  Search_context context_{nullptr, 2};
  std::vector<std::unique_ptr<Node_label>> labels_;
  std::vector<std::unique_ptr<Pair_binder>> binders_;
};

using Graph_sets = std::vector<std::vector<std::int32_t>>;

TEST_F(Good_pairs, EntryKeepsLabelNumbersCodeAndGraphNumbersButNotCounts) {
  // Graph numbers come out sorted ({7, 4, 1} gives 1, 4, 7), the counts 2, 1 and 9 are dropped,
  // and class 1 stays an empty list.
  const Good_pair entry(pair_type({{3, 5}, {0, 2, 0}, {{{7, 2}, {1, 1}, {4, 9}}, {}}}));
  EXPECT_EQ(entry.node_labels(), (std::vector<std::int32_t>{3, 5}));
  EXPECT_EQ(entry.code(), (Code{0, 2, 0}));
  EXPECT_EQ(entry.graph_numbers(), (Graph_sets{{1, 4, 7}, {}}));
}

TEST_F(Good_pairs, RecordsOfOnePatternMergeTheirGraphs) {
  const Pattern first = {{3, 5}, {0, 2, 0}, {{{3, 1}}, {}}};
  const Pattern later = {{3, 5}, {0, 2, 0}, {{{5, 1}}, {{2, 4}}}};
  // Re-recording graphs 3, 5 and 2, which are already held, must add nothing. The merge is a set
  // union: {3} ∪ {5} ∪ {3, 5} = {3, 5} and {} ∪ {2} ∪ {2} = {2}.
  const Pattern again = {{3, 5}, {0, 2, 0}, {{{3, 2}, {5, 1}}, {{2, 1}}}};
  Good_pair_list& list = Good_pair_list::instance();
  list.record(pair_type(first));
  list.record(pair_type(later));
  list.record(pair_type(again));
  ASSERT_EQ(list.good_pairs().size(), 1u);
  EXPECT_EQ(list.good_pairs().begin()->graph_numbers(), (Graph_sets{{3, 5}, {2}}));
}

TEST_F(Good_pairs, RecordingOneGainedGraphMergesLikeAWholeRecord) {
  Good_pair_list& list = Good_pair_list::instance();
  Pair_binder& one_graph = pair_type({{3, 5}, {0, 2, 0}, {{{3, 1}}, {}}});
  // This overload adds a single graph of one class (class 0, graph 3) to the entry for the
  // binder's pattern.
  list.record(one_graph, 0, 3);
  Pair_binder& two_graphs = pair_type({{3, 5}, {0, 2, 0}, {{{3, 1}}, {{2, 1}}}});
  list.record(two_graphs, 1, 2);
  // Recording the same graph a second time must not duplicate it.
  list.record(two_graphs, 1, 2);
  list.record(pair_type({{3, 5}, {0, 2, 0}, {{{5, 1}}, {}}}));
  ASSERT_EQ(list.good_pairs().size(), 1u);
  EXPECT_EQ(list.good_pairs().begin()->graph_numbers(), (Graph_sets{{3, 5}, {2}}));
}

TEST_F(Good_pairs, RecordingGainedGraphsInABatchMergesLikeOneAtATime) {
  // Batches small and large against the entry's list (both ways of finding
  // the absent graphs), landing before, among and after the graphs it has.
  std::mt19937 random(11);
  // The fixed seed makes the 200 rounds repeat identically. Even rounds add batches of 1 to 3
  // graphs and odd rounds up to 40, out of graph numbers 1 to 60.
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE(round);
    // Each round starts from an empty list, so the single entry holds only this round's graphs.
    Good_pair_list::release();
    std::set<std::int32_t> start;
    const int present = 1 + static_cast<int>(random() % 30);
    for (int k = 0; k < present; ++k) start.insert(static_cast<std::int32_t>(1 + random() % 60));
    std::vector<std::pair<std::int32_t, std::int32_t>> counts;
    for (const std::int32_t g : start) counts.emplace_back(g, 1);
    Pair_binder& binder = pair_type({{3, 5}, {0, 2, 0}, {counts, {}}});
    Good_pair_list& list = Good_pair_list::instance();
    list.record(binder);
    std::set<std::int32_t> gained;
    const int n = 1 + static_cast<int>(random() % (round % 2 == 0 ? 3 : 40));
    for (int k = 0; k < n; ++k) gained.insert(static_cast<std::int32_t>(1 + random() % 60));
    const std::vector<std::int32_t> batch(gained.begin(), gained.end());
    list.record(binder, 0, batch);
    std::vector<std::int32_t> expected;
    // The expected list is the sorted union of the starting graphs and the batch, with no repeats.
    std::set_union(start.begin(), start.end(), gained.begin(), gained.end(), std::back_inserter(expected));
    ASSERT_EQ(list.good_pairs().size(), 1u);
    EXPECT_EQ(list.good_pairs().begin()->graph_numbers()[0], expected);
  }
}

TEST_F(Good_pairs, EntriesAreKeptInKeyOrder) {
  const Pattern e_placeholder = {{0, 4}, {0, 1, 0}, {{{1, 1}}, {}}};
  const Pattern e_high_code = {{1, 2}, {0x80000000u, 0, 0}, {{{1, 1}}, {}}};  // negative as a signed entry
  const Pattern e_code1 = {{1, 2}, {0, 1, 0}, {{{1, 1}}, {}}};
  const Pattern e_code2 = {{1, 2}, {0, 2, 0}, {{{1, 1}}, {}}};
  const Pattern e_label3 = {{1, 3}, {0, 0, 0}, {{{1, 1}}, {}}};
  const Pattern e_big_labels = {{9, 9}, {0, 5, 0}, {{{1, 1}}, {}}};
  const Pattern e_three_nodes = {{1, 1, 1}, {1, 0, 0, 1, 0, 0}, {{{1, 1}}, {}}};
  // The patterns are recorded in a scrambled order, so the resulting order can only come from the
  // key.
  for (const Pattern* p : {&e_three_nodes, &e_big_labels, &e_code2, &e_label3, &e_code1, &e_placeholder, &e_high_code}) {
    Good_pair_list::instance().record(pair_type(*p));
  }
  // Going by this order, fewer nodes come first: {9, 9} precedes {1, 1, 1}. Next come label
  // numbers: {1, 2} precedes {1, 3} whatever the codes. Last comes the code read as signed, so
  // 0x80000000 sorts before 0.
  std::vector<const Pattern*> expected = {&e_placeholder, &e_high_code, &e_code1,      &e_code2,
                                          &e_label3,      &e_big_labels, &e_three_nodes};
  const auto& entries = Good_pair_list::instance().good_pairs();
  ASSERT_EQ(entries.size(), expected.size());
  std::size_t k = 0;
  for (const Good_pair& entry : entries) {
    EXPECT_EQ(entry.node_labels(), expected[k]->labels) << "entry " << k;
    EXPECT_EQ(entry.code(), expected[k]->code) << "entry " << k;
    ++k;
  }
}

TEST_F(Good_pairs, WriteGivesAcceptedEntriesInKeyOrder) {
  // norm_prb: 0.4 / 0.5 = 0.8 (equal to the threshold), 0.5 and 1.
  install(std::make_unique<Norm_prb>(), 0.8);
  Good_pair_list& list = Good_pair_list::instance();
  // The class fractions are 0 and 0.1, so Norm_prb is 1.
  list.record(pair_type({{2, 2, 3}, {1, 0, 0, 2, 0, 0}, {{}, {{4, 1}}}}));
  // Norm_prb is 0.1 / 0.2 = 0.5, below 0.8, so this entry is left out of the output.
  list.record(pair_type({{3, 6}, {0, 1, 0}, {{{1, 1}}, {{1, 1}}}}));
  list.record(pair_type({{3, 5}, {0, 2, 0}, {{{7, 1}, {1, 3}, {4, 1}, {9, 1}}, {{2, 1}}}}));
  // The heading is followed by one block per accepted entry: labels, then code, then one indented
  // line per class, then the value and a blank line. Every number is followed by a space. An empty
  // class prints as four spaces alone. The two-node entry comes before the three-node one.
  EXPECT_EQ(written(),
            "Good_pairs \n"
            "3 5 \n"
            "0 2 0 \n"
            "    1 4 7 9 \n"
            "    2 \n"
            "evaluation= 0.8\n"
            "\n"
            "2 2 3 \n"
            "1 0 0 2 0 0 \n"
            "    \n"
            "    4 \n"
            "evaluation= 1\n"
            "\n");
}

TEST_F(Good_pairs, WritePrintsValuesWithSixSignificantDigits) {
  install(std::make_unique<Info_gain>(), 0.0);
  // The fractions are 4/10 and 1/10, the same as the evaluation test's case, whose information
  // gain is 0.0913050304…
  Good_pair_list::instance().record(pair_type({{1, 2}, {0, 1, 0}, {{{1, 1}, {2, 1}, {3, 1}, {4, 1}}, {{10, 1}}}}));
  EXPECT_EQ(written(), "Good_pairs \n1 2 \n0 1 0 \n    1 2 3 4 \n    10 \nevaluation= 0.091305\n\n");
}

TEST_F(Good_pairs, WriteGivesOnlyTheHeadingWhenNothingIsAccepted) {
  install(std::make_unique<Good_pair_frequency>(), 0.5);
  // An empty list still writes its heading.
  EXPECT_EQ(written(), "Good_pairs \n");
  Good_pair_list::instance().record(pair_type({{1, 2}, {0, 1, 0}, {{{1, 1}}, {{1, 1}}}}));
  // The frequencies are 2/20 = 0.1 and 3/20 = 0.15, both below 0.5, so nothing follows the
  // heading.
  Good_pair_list::instance().record(pair_type({{1, 3}, {0, 1, 0}, {{{1, 1}, {2, 1}}, {{3, 1}}}}));
  EXPECT_EQ(written(), "Good_pairs \n");
}

TEST_F(Good_pairs, ReleaseStartsAnEmptyList) {
  Good_pair_list::instance().record(pair_type({{1, 2}, {0, 1, 0}, {{{1, 1}}, {}}}));
  ASSERT_EQ(Good_pair_list::instance().good_pairs().size(), 1u);
  // After release, `instance()` gives a new list holding none of the earlier entries.
  Good_pair_list::release();
  EXPECT_TRUE(Good_pair_list::instance().good_pairs().empty());
}

}  // namespace
}  // namespace murex
