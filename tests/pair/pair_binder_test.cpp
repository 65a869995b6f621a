// Pair types: pair records, occurrence counts per class and graph (by graph
// number), the print-out and the copy for another branch.

#include <gtest/gtest.h>

#include <algorithm>

#include <random>

#include "pair/pair_binder.h"
#include "graph/graph_fixture.h"
#include "pair/countable_pair.h"

namespace murex::test {
namespace {

// Every pair type here is of a context of two classes (Graph_env).
class PairBinderTest : public ::testing::Test {
 protected:
  // Occurrences are keyed by the graph number itself, so graph maps a number to that same number.
  static std::int32_t graph(std::int32_t number) { return number; }

  // What the registry does when it counts one occurrence.
  static void count(Pair_binder& binder, std::int32_t g, std::int32_t class_index) {
    // add_occurrence returns the entry for the graph and whether it was newly inserted. A new
    // entry starts at count 1 and an existing one is left unchanged, so the count is raised only
    // when nothing was inserted.
    auto [at, inserted] = binder.add_occurrence(g, class_index);
    if (!inserted) ++at->second;
  }

  // Copies one class's entries as (graph number, count) pairs in the binder's iteration order,
  // which is ascending graph number.
  static std::vector<std::pair<std::int32_t, std::int32_t>> entries(const Pair_binder& binder, std::int32_t c) {
    std::vector<std::pair<std::int32_t, std::int32_t>> out;
    for (const auto& [g, n] : binder.occurrences_of(c)) out.emplace_back(g, n);
    return out;
  }

  // A subgraph pair record x -z-> y.
  std::unique_ptr<Pair> record() {
    Unit_pattern unit;
    unit.start(env.nl("x"), env.nl("y"), false);
    unit.add_link(1, 1, 1, env.ll("z"));
    return std::make_unique<Pair_for_sg>(unit, &env.context);
  }

  Graph_env env;
};

TEST_F(PairBinderTest, AddOccurrenceInsertsOnceAndReportsTheEntryAfterwards) {
  Pair_binder binder(&env.context);
  // The binder takes its number of classes, two, from the context.
  EXPECT_EQ(binder.class_count(), 2u);
  auto [first, inserted] = binder.add_occurrence(graph(3), 0);
  EXPECT_TRUE(inserted);
  EXPECT_EQ(first->first, graph(3));
  EXPECT_EQ(first->second, 1);
  auto [second, again] = binder.add_occurrence(graph(3), 0);
  EXPECT_FALSE(again);
  // The second call finds the same entry and leaves its count at 1.
  EXPECT_EQ(second, first);
  EXPECT_EQ(second->second, 1) << "the caller raises the count";
  ++second->second;
  EXPECT_EQ(entries(binder, 0), (std::vector<std::pair<std::int32_t, std::int32_t>>{{3, 2}}));
  EXPECT_TRUE(binder.occurrences_of(1).empty());
  EXPECT_TRUE(binder.add_occurrence(graph(3), 1).second) << "classes are counted apart";
}

// remove_occurrence lowers a count and drops the entry at zero. It returns true only when no class
// has any entry left. Tracing the steps from class 0 {3:2, 7:1} and class 1 {1:1}: graph 3 goes to
// 1 and then away, emptying class 1 still leaves 7 in class 0, and removing 7 empties both, giving
// true.
TEST_F(PairBinderTest, RemoveOccurrenceTellsWhenThePairTypeOccursNowhere) {
  Pair_binder binder(&env.context);
  count(binder, graph(3), 0);
  count(binder, graph(3), 0);
  count(binder, graph(7), 0);
  count(binder, graph(1), 1);
  const struct {
    std::int32_t number, class_index;
    bool nowhere;
    std::vector<std::pair<std::int32_t, std::int32_t>> class0, class1;
  } steps[] = {
      {3, 0, false, {{3, 1}, {7, 1}}, {{1, 1}}},
      {3, 0, false, {{7, 1}}, {{1, 1}}},
      {1, 1, false, {{7, 1}}, {}},
      {7, 0, true, {}, {}},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(::testing::Message() << "remove graph " << step.number << " of class " << step.class_index);
    EXPECT_EQ(binder.remove_occurrence(graph(step.number), step.class_index), step.nowhere);
    EXPECT_EQ(entries(binder, 0), step.class0);
    EXPECT_EQ(entries(binder, 1), step.class1);
  }
  // Occurring again and vanishing again is reported again.
  count(binder, graph(9), 1);
  EXPECT_TRUE(binder.remove_occurrence(graph(9), 1));
}

TEST_F(PairBinderTest, RemovingABatchMatchesRemovingOneAtATime) {
  // Random counts and random batches (repeats, absent graphs, both classes):
  // the batch leaves the same entries and tells "nowhere" exactly when one
  // removal at a time would have told it somewhere in the batch.
  std::mt19937 random(3);
  const std::int32_t numbers[] = {1, 3, 7, 9};
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE(round);
    Pair_binder batch(&env.context);
    Pair_binder single(&env.context);
    for (int k = 0; k < 6; ++k) {
      const std::int32_t g = graph(numbers[random() % 4]);
      const auto c = static_cast<std::int32_t>(random() % 2);
      count(batch, g, c);
      count(single, g, c);
    }
    std::vector<Occurrence> removals;
    const int n = 1 + static_cast<int>(random() % 8);
    for (int k = 0; k < n; ++k) {
      // An Occurrence is {class_index, graph_number}. Removals may repeat and may name graphs that
      // were never counted.
      removals.push_back({static_cast<std::int32_t>(random() % 2), graph(numbers[random() % 4])});
    }
    // The reference stops at the first removal that reports "nowhere". By then both classes are
    // empty, so the batch's later removals cannot leave different entries.
    bool nowhere = false;
    for (const Occurrence& o : removals) {
      if (single.remove_occurrence(o.graph_number, o.class_index)) {
        nowhere = true;
        break;
      }
    }
    EXPECT_EQ(batch.remove_occurrences(removals), nowhere);
    EXPECT_EQ(entries(batch, 0), entries(single, 0));
    EXPECT_EQ(entries(batch, 1), entries(single, 1));
  }
}

TEST_F(PairBinderTest, AddingABatchMatchesAddingOneAtATime) {
  // Random existing entries and random sorted batches with repeats: the batch
  // leaves the same counts and names exactly the graphs that were new, in
  // ascending order, whether they land before, among or after the others.
  std::mt19937 random(5);
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    Pair_binder batch(&env.context);
    Pair_binder single(&env.context);
    const int present = static_cast<int>(random() % 6);
    for (int k = 0; k < present; ++k) {
      const auto g = static_cast<std::int32_t>(1 + random() % 20);
      count(batch, g, 0);
      count(single, g, 0);
    }
    std::vector<std::int32_t> graphs;
    const int n = 1 + static_cast<int>(random() % 10);
    for (int k = 0; k < n; ++k) graphs.push_back(static_cast<std::int32_t>(1 + random() % 20));
    // The batch is handed in ascending order and may hold repeats. The reference adds the same
    // graphs one at a time and records the ones that were inserted.
    std::sort(graphs.begin(), graphs.end());
    std::vector<std::int32_t> added_one_at_a_time;
    for (const std::int32_t g : graphs) {
      auto [at, inserted] = single.add_occurrence(g, 0);
      if (inserted) {
        added_one_at_a_time.push_back(g);
      } else {
        ++at->second;
      }
    }
    std::vector<std::int32_t> added;
    // For example, with graph 5 present and graphs {2, 5, 5, 9}, added becomes {2, 9}, and the
    // counts end as 2:1, 5:3 and 9:1.
    batch.add_occurrences(0, graphs, added);
    EXPECT_EQ(added, added_one_at_a_time);
    EXPECT_EQ(entries(batch, 0), entries(single, 0));
    // Removing everything again tells "nowhere" for both, so the batch
    // counted the class as occupied.
    std::vector<Occurrence> all;
    // One removal is built per counted occurrence. Removing them all must return true, and that
    // only holds if the batch marked class 0 as occupied even when every graph in it was new.
    for (const auto& [g, c] : entries(single, 0)) {
      for (std::int32_t k = 0; k < c; ++k) all.push_back({0, g});
    }
    EXPECT_TRUE(batch.remove_occurrences(all));
  }
}

TEST_F(PairBinderTest, OccurrencesIterateByAscendingGraphNumber) {
  Pair_binder binder(&env.context);
  // Graphs are counted in the order 7, 1, 9, 3, and 9 is counted twice, yet iteration comes back
  // ascending.
  for (std::int32_t number : {7, 1, 9, 3}) count(binder, graph(number), 0);
  count(binder, graph(9), 0);
  EXPECT_EQ(entries(binder, 0), (std::vector<std::pair<std::int32_t, std::int32_t>>{{1, 1}, {3, 1}, {7, 1}, {9, 2}}));
}

// Ownership of each record moves into the binder, and the raw pointers taken beforehand stay
// valid. Iteration follows insertion order, returns nullptr at the end, and after a reset starts
// again from the first record. On an empty binder the first call already returns nullptr.
TEST_F(PairBinderTest, PairRecordsAreKeptInOrder) {
  Pair_binder binder(&env.context);
  binder.reset_pair_records();
  EXPECT_EQ(binder.next_pair_record(), nullptr);
  auto one = record();
  auto two = record();
  Pair* first = one.get();
  Pair* second = two.get();
  binder.add_pair_record(std::move(one));
  binder.add_pair_record(std::move(two));
  binder.reset_pair_records();
  EXPECT_EQ(binder.next_pair_record(), first);
  EXPECT_EQ(binder.next_pair_record(), second);
  EXPECT_EQ(binder.next_pair_record(), nullptr);
  binder.reset_pair_records();
  EXPECT_EQ(binder.next_pair_record(), first);
}

// The print-out has these lines in order: node labels, code, one line per record, one indented
// "graph(count) " line per class, class totals, then the two eval values. The totals count
// distinct graphs: graphs 3 and 7 give "2 graphs" although there are three occurrences. A fresh
// binder prints empty lines and zeros.
TEST_F(PairBinderTest, PrintWritesLabelCodeRecordsOccurrencesAndValues) {
  Pair_binder fresh(&env.context);
  EXPECT_EQ(print_of(fresh),
            "\n\n    \n    \nClass 0 = 0 graphs, Class 1 = 0 graphs\nEval (Chunk) = 0,  Eval (Good_pair) = 0\n");

  Pair_binder binder(&env.context);
  Canonical_label label;
  label.node_labels() = {env.nl("x"), env.nl("y")};
  label.code() = {1};
  binder.set_canonical_label(label);
  binder.add_pair_record(record());
  count(binder, graph(7), 0);
  count(binder, graph(3), 0);
  count(binder, graph(3), 0);
  EXPECT_EQ(print_of(binder),
            "x y \n"
            "1 \n"
            "x y Node.1(1)-z->Node.2(1) 0 \n"
            "    3(2) 7(1) \n"
            "    \n"
            "Class 0 = 2 graphs, Class 1 = 0 graphs\n"
            "Eval (Chunk) = 0,  Eval (Good_pair) = 0\n");
}

// clone_from keeps the copy's own context and copies the label and code. It shares the records by
// pointer and copies the per-class occurrence entries.
TEST_F(PairBinderTest, CloneSharesRecordsAndCopiesOccurrences) {
  Scoped_factory factory(Kind::directed_sg);
  Pair_binder source(&env.context);
  Canonical_label label;
  label.node_labels() = {env.nl("y"), env.nl("x")};
  label.code() = {0, 1};
  source.set_canonical_label(label);
  source.add_pair_record(record());
  count(source, graph(7), 0);
  count(source, graph(7), 0);
  count(source, graph(1), 1);

  Graph_env other;
  Pair_binder copy(&other.context);
  copy.clone_from(source);
  EXPECT_EQ(copy.get_context(), &other.context);
  // The labels compared are the first env's own Node_label pointers, not those of other.
  EXPECT_EQ(copy.node_labels(), label.node_labels()) << "the branches share their labels";
  EXPECT_EQ(copy.code(), label.code());
  ASSERT_EQ(copy.pair_records().size(), 1u);
  EXPECT_EQ(copy.pair_records()[0].get(), source.pair_records()[0].get()) << "records never change once added";
  EXPECT_EQ(copy.pair_records()[0]->get_node1_label(), env.nl("x"));
  EXPECT_EQ(copy.pair_records()[0]->links()[0]->get_label(), env.ll("z"));
  EXPECT_EQ(print_of(copy), print_of(source));
  for (std::int32_t c = 0; c < 2; ++c) EXPECT_EQ(entries(copy, c), entries(source, c));
  // The copy keeps track of its own classes: it occurs nowhere once both are gone.
  EXPECT_FALSE(copy.remove_occurrence(graph(7), 0));
  EXPECT_FALSE(copy.remove_occurrence(graph(7), 0));
  EXPECT_TRUE(copy.remove_occurrence(graph(1), 1));
  EXPECT_EQ(entries(source, 0), (std::vector<std::pair<std::int32_t, std::int32_t>>{{7, 2}}));
}

}  // namespace
}  // namespace murex::test
