// The canonical label value: key order, code comparison, printed form and
// value semantics.

#include "canonical/canonical_label.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "label_test_patterns.h"

namespace murex {
namespace {

using label_test::Label_tables;

// Tests the canonical label value. The fixture builds labels from node label numbers looked up in
// shared tables, so two labels made from equal numbers point at the same entries. The order it
// checks compares node count first, then node label numbers position by position, then code
// entries as unsigned numbers. lab_cmp returns the difference at the first unequal index and ends
// the run when the lengths differ. Printing writes each name and entry followed by a blank. Copies
// and assignments keep their contents after the source changes or is destroyed, and the shell
// index functions place each link as the layout comment describes.
class Canonical_label_test : public ::testing::Test {
 protected:
  // The code is assigned whole after the node labels are pushed, so whatever code the default
  // label held is replaced rather than extended.
  Canonical_label make(const std::vector<int>& node_label_numbers, const Code& code) {
    Canonical_label label;
    for (const int number : node_label_numbers) label.node_labels().push_back(tables.node_label(number));
    label.code() = code;
    return label;
  }

  // Labels hold Node_label pointers into these tables, so the tables must outlive every label that
  // make returns.
  Label_tables tables;
};

struct Order_case {
  const char* name;
  std::vector<int> a_labels;
  Code a_code;
  std::vector<int> b_labels;
  Code b_code;
  int expected;  // -1: a before b, 0: same key, +1: b before a
};

TEST_F(Canonical_label_test, CanonicalLessFollowsNodeCountThenNodeLabelsThenCode) {
  // Code lengths follow from the node count: directed codes have n squared entries, such as 1 for
  // one node and 4 for two, and undirected codes have n(n+1)/2, such as 3 for two nodes and 6 for
  // three.
  const std::vector<Order_case> cases = {
      {"fewer nodes first despite larger labels and code", {6}, {8}, {1, 1}, {0, 0, 0, 0}, -1},
      {"fewer nodes first, undirected code lengths", {5, 5}, {7, 7, 7}, {1, 1, 1}, {0, 0, 0, 0, 0, 0}, -1},
      {"first differing node label number decides", {1, 2}, {0, 8, 8, 0}, {1, 3}, {0, 1, 0, 0}, -1},
      {"earlier node label outranks later one", {2, 1}, {0, 0, 0, 0}, {1, 6}, {0, 8, 8, 0}, +1},
      {"code decides when node labels are equal", {1, 1}, {0, 2, 0, 0}, {1, 1}, {0, 3, 0, 0}, -1},
      {"only the last code entry differs", {1, 2, 3}, {0, 1, 0, 2, 0, 0}, {1, 2, 3}, {0, 1, 0, 2, 0, 1}, -1},
      {"first code difference wins over later ones", {1, 1}, {0, 5, 0, 0}, {1, 1}, {0, 4, 9, 9}, +1},
      {"no link sorts before any link label", {1, 1}, {0, 0, 1, 0}, {1, 1}, {0, 1, 0, 0}, -1},
      {"code entries compare as unsigned numbers", {1}, {1}, {1}, {0x80000000u}, -1},
      {"equal keys", {1, 2}, {0, 3, 1, 0}, {1, 2}, {0, 3, 1, 0}, 0},
      {"single node with and without self link", {4}, {0}, {4}, {2}, -1},
  };
  // Each case is checked in both directions, for irreflexivity, and through the functor with both
  // values and pointers.
  for (const Order_case& c : cases) {
    SCOPED_TRACE(c.name);
    const Canonical_label a = make(c.a_labels, c.a_code);
    const Canonical_label b = make(c.b_labels, c.b_code);
    EXPECT_EQ(canonical_less(a, b), c.expected < 0);
    EXPECT_EQ(canonical_less(b, a), c.expected > 0);
    EXPECT_FALSE(canonical_less(a, a));
    EXPECT_EQ(Canonical_less{}(a, b), c.expected < 0);
    EXPECT_EQ(Canonical_less{}(&b, &a), c.expected > 0);
  }
}

TEST_F(Canonical_label_test, CanonicalLessComparesLabelNumbersNotLabelEntries) {
  // A cloned search state holds its own label entries with the same numbers;
  // labels made of either table must be the same key.
  Node_label_table other_table;
  other_table.create("renamed");
  Node_label* other_first = other_table.create("other");
  // The entry created second gets number 2, so it matches tables.node_label(2) by number while
  // being a different object.
  ASSERT_EQ(other_first->get_number(), 2);

  Canonical_label a = make({2, 2}, {0, 1, 0, 0});
  Canonical_label b;
  b.node_labels() = {other_first, other_first};
  b.code() = {0, 1, 0, 0};
  // If neither label is less than the other, they are equivalent keys, even though their pointers
  // differ.
  EXPECT_FALSE(canonical_less(a, b));
  EXPECT_FALSE(canonical_less(b, a));
}

struct Cmp_case {
  const char* name;
  Code a;
  Code b;
  std::int32_t expected;
};

// For example, {5,0,0} against {2,9,9} gives 5-2=3 at index 0, and the later 9s are never looked
// at; swapping the arguments negates the result.
TEST(Lab_cmp, ZeroOnEqualCodesElseDifferenceAtFirstDifferingIndex) {
  const std::vector<Cmp_case> cases = {
      {"empty codes", {}, {}, 0},
      {"equal codes", {0, 3, 0, 2, 1, 0}, {0, 3, 0, 2, 1, 0}, 0},
      {"difference at the first index", {5, 0, 0}, {2, 9, 9}, 3},
      {"difference in the middle", {0, 3, 0, 1, 7, 0}, {0, 3, 0, 4, 0, 0}, -3},
      {"difference at the last index", {1, 1, 1, 1}, {1, 1, 1, 6}, -5},
      {"no link is below any link label", {0, 0, 0}, {0, 1, 0}, -1},
      {"larger label gives positive result", {0, 7, 0}, {0, 0, 0}, 7},
  };
  for (const Cmp_case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(lab_cmp(c.a, c.b), c.expected);
    EXPECT_EQ(lab_cmp(c.b, c.a), -c.expected);
    EXPECT_EQ(lab_cmp(c.a, c.a), 0);
    EXPECT_EQ(lab_cmp(c.b, c.b), 0);
  }
}

// The message ends with a bell character and a newline. Even an empty code against a one-entry
// code exits with status 1.
TEST(Lab_cmpDeathTest, CodesOfDifferentLengthsEndTheRun) {
  const Code three = {0, 1, 0};
  const Code four = {0, 1, 0, 0};
  EXPECT_EXIT(lab_cmp(three, four), ::testing::ExitedWithCode(1),
              ::testing::Eq(std::string("lab_cmp obj1.size()!=obj2.size()\a\n")));
  EXPECT_EXIT(lab_cmp(Code{}, Code{0}), ::testing::ExitedWithCode(1),
              ::testing::Eq(std::string("lab_cmp obj1.size()!=obj2.size()\a\n")));
}

// Names are printed first, then a newline, then the entries in unsigned decimal, so an empty label
// prints just two newlines.
TEST_F(Canonical_label_test, PrintWritesNodeLabelNamesThenCodeEntriesEachFollowedByABlank) {
  Node_label_table named;
  Node_label* x = named.create("x");
  Node_label* y = named.create("y");
  struct Print_case {
    const char* name;
    std::vector<Node_label*> labels;
    Code code;
    std::string expected;
  };
  const std::vector<Print_case> cases = {
      {"empty label", {}, {}, "\n\n"},
      {"directed link from position 1 to 2", {x, y}, {0, 2, 0, 0}, "x y \n0 2 0 0 \n"},
      {"self link on one node", {y}, {12}, "y \n12 \n"},
      {"multi-digit entries in decimal", {x, x, y}, {0, 10, 0, 255, 4294967295u, 0},
       "x x y \n0 10 0 255 4294967295 0 \n"},
  };
  for (const Print_case& c : cases) {
    SCOPED_TRACE(c.name);
    Canonical_label label;
    label.node_labels() = c.labels;
    label.code() = c.code;
    std::ostringstream out;
    label.print(out);
    EXPECT_EQ(out.str(), c.expected);
  }
}

TEST_F(Canonical_label_test, ValueSemantics) {
  const Canonical_label empty;
  EXPECT_EQ(empty.node_count(), 0u);
  EXPECT_TRUE(empty.code().empty());

  // The source is held on the heap so that reset can destroy it after the copies are taken.
  auto source = std::make_unique<Canonical_label>(make({1, 3, 3}, {0, 2, 0, 0, 1, 0}));
  EXPECT_EQ(source->node_count(), 3u);
  const Canonical_label copy(*source);
  Canonical_label assigned = make({6}, {1});
  assigned = *source;
  // This and the next line change only the source, so the copy and the assigned label must still
  // hold the original {1,3,3} and code.
  source->code().set(1, 7);
  source->node_labels()[0] = tables.node_label(5);
  source.reset();
  for (const Canonical_label* label : {&copy, static_cast<const Canonical_label*>(&assigned)}) {
    EXPECT_EQ(label_test::label_numbers(*label), (std::vector<int>{1, 3, 3}));
    EXPECT_EQ(label->code(), (Code{0, 2, 0, 0, 1, 0}));
    EXPECT_EQ(label->node_labels()[1], tables.node_label(3));
  }
  // The label entries outlive every label that pointed to them, untouched.
  EXPECT_EQ(tables.node_label(3)->get_name(), "n3");
  // Building, copying and destroying labels leaves the entry's count at 0.
  EXPECT_EQ(tables.node_label(3)->get_count(), 0);
}

struct Index_case {
  std::size_t i;
  std::size_t j;
  std::size_t directed;
  std::size_t undirected;
};

// Directed shell k starts at (k-1)^2. For example, for 3→2, shell 3 starts at 4, with 1→3 at 4 and
// 2→3 at 5, then 3→1 at 6 and 3→2 at 7. Undirected shell k starts at k(k-1)/2, so (2,3) is 3+1=4,
// and (3,1) equals (1,3), which is 3.
TEST(Canonical_label_layout, ShellIndexesFollowTheShellOrder) {
  // Shell k lists the links from positions 1..k-1 to k, then from k to 1..k
  // (directed), or positions 1..k paired with k (undirected).
  const std::vector<Index_case> cases = {
      {1, 1, 0, 0}, {1, 2, 1, 1}, {2, 1, 2, 1}, {2, 2, 3, 2}, {1, 3, 4, 3}, {2, 3, 5, 4},
      {3, 1, 6, 3}, {3, 2, 7, 4}, {3, 3, 8, 5}, {1, 4, 9, 6}, {4, 4, 15, 9}, {4, 2, 13, 7},
  };
  for (const Index_case& c : cases) {
    // The trace names the pair as i->j so a failing case can be identified among the rows.
    SCOPED_TRACE(::testing::Message() << c.i << "->" << c.j);
    EXPECT_EQ(directed_shell_index(c.i, c.j), c.directed);
    EXPECT_EQ(undirected_shell_index(c.i, c.j), c.undirected);
  }
}

}  // namespace
}  // namespace murex
