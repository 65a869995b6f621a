// Labels, label tables, nodes and links: numbering, counts and print-outs.

#include <gtest/gtest.h>

#include "graph_fixture.h"

namespace murex::test {
namespace {

// Numbers start at 1 and follow first appearance. A name found again returns its entry without
// growing the table, and names that differ in case or by a trailing space get entries of their
// own: "c" is 3 and "C " is 4 beside "C" at 1. label_at(number) returns the same pointer.
TEST(LabelTable, FindOrCreateNumbersNamesInOrderOfFirstAppearance) {
  Graph_env env;
  // name looked up, expected number, expected size afterwards
  const struct {
    const char* name;
    std::int32_t number;
    std::int32_t size;
  } steps[] = {
      {"C", 1, 1}, {"O", 2, 2}, {"C", 1, 2}, {"c", 3, 3}, {"C ", 4, 4}, {"O", 2, 4}, {"", 5, 5}, {"", 5, 5},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(std::string("name '") + step.name + "'");
    Link_label* label = env.link_labels.find_or_create(step.name);
    EXPECT_EQ(label->get_number(), step.number);
    EXPECT_EQ(label->get_name(), step.name);
    EXPECT_EQ(env.link_labels.get_size(), step.size);
    EXPECT_EQ(env.link_labels.label_at(step.number), label);
  }
}

TEST(LabelTable, CreateAlwaysAddsAnEntryAndFindKeepsTheFirst) {
  Graph_env env;
  Node_label* first = env.node_labels.find_or_create("x");
  // create appends a new entry even for a name already present, numbered after it with zero count
  // and no chunk, while find_or_create keeps returning the first.
  Node_label* again = env.node_labels.create("x");
  EXPECT_NE(again, first);
  EXPECT_EQ(again->get_number(), 2);
  EXPECT_EQ(env.node_labels.get_size(), 2);
  EXPECT_EQ(again->get_count(), 0);
  EXPECT_EQ(again->get_chunk(), nullptr);
  EXPECT_EQ(env.node_labels.find_or_create("x"), first);
  EXPECT_EQ(env.node_labels.create("00001")->get_number(), 3);
  EXPECT_EQ(env.node_labels.get_size(), 3);
}

TEST(LabelTable, PrintWritesEveryEntryThenABlankLine) {
  Graph_env env;
  // An empty table prints only the closing blank line; each entry prints as its number, name and
  // count.
  EXPECT_EQ(print_of(env.node_labels), "\n");
  env.nl("x")->increase_count(12);
  env.nl("y")->increase_count(3);
  EXPECT_EQ(print_of(env.node_labels), " 1 x 12\n 2 y 3\n\n");
  EXPECT_EQ(print_of(*env.nl("x")), "1 x 12");
  // Counts are not clamped at zero: 3 minus 5 prints as -2.
  env.nl("y")->decrease_count(5);
  EXPECT_EQ(print_of(*env.nl("y")), "2 y -2");
}

// A cloned branch holds the very labels of its source; the labels each
// branch makes afterwards are its own, numbered after the shared ones.
TEST(LabelTable, CloneSharesTheEntries) {
  Graph_env source;
  Node_label* x = source.nl("x");
  Node_label* y = source.nl("y");
  Chunk chunk;
  y->set_chunk(&chunk);

  Node_label_table copy;
  // clone_from gives the copy the source's label objects themselves. Afterwards each table numbers
  // its own new entries from 3, so the two "00001" labels are distinct objects with equal numbers.
  copy.clone_from(source.node_labels);
  ASSERT_EQ(copy.get_size(), 2);
  EXPECT_EQ(copy.label_at(1), x);
  EXPECT_EQ(copy.label_at(2), y);
  EXPECT_EQ(copy.find_or_create("y"), y);
  Node_label* own = copy.create("00001");
  EXPECT_EQ(own->get_number(), 3);
  Node_label* theirs = source.node_labels.create("00001");
  EXPECT_EQ(theirs->get_number(), 3);
  EXPECT_NE(own, theirs);
  EXPECT_EQ(copy.get_size(), 3);
  EXPECT_EQ(source.node_labels.get_size(), 3);
  EXPECT_EQ(print_of(copy), " 1 x 0\n 2 y 0\n 3 00001 0\n\n");
}

TEST(SearchContext, PlaceholderLabelIsNumberZeroWithEmptyName) {
  Graph_env env;
  const Node_label* placeholder = env.context.placeholder_label();
  ASSERT_NE(placeholder, nullptr);
  // The placeholder has number 0 and no chunk and is not an entry of the node label table; a fresh
  // context has no owner and zero totals.
  EXPECT_EQ(placeholder->get_number(), 0);
  EXPECT_EQ(placeholder->get_name(), "");
  EXPECT_EQ(placeholder->get_chunk(), nullptr);
  EXPECT_EQ(env.context.get_owner(), nullptr);
  EXPECT_EQ(env.context.get_total_node_number(), 0);
  EXPECT_EQ(env.context.get_total_unit_number(), 0);
  EXPECT_EQ(env.node_labels.get_size(), 0);
}

TEST(NodeLabelCount, ChunkNodesNeverCount) {
  Graph_env env;
  Node_label* a = env.nl("a");
  Node_label* b = env.nl("b");
  // Building a Node or relabelling it leaves both label counts at zero.
  Node node(3, a);
  EXPECT_EQ(node.get_number(), 3);
  EXPECT_EQ(node.get_label(), a);
  node.set_label(b);
  EXPECT_EQ(node.get_label(), b);
  EXPECT_EQ(a->get_count(), 0);
  EXPECT_EQ(b->get_count(), 0);
}

TEST(Link, PrintAndReverse) {
  Graph_env env;
  // The braces fill from, to, from attachment, to attachment and label, in that order.
  Link link{3, 5, 1, 1, env.ll("bond")};
  EXPECT_EQ(print_of(link), "3(1)-bond->5(1)");
  link.to_attachment = 2;
  EXPECT_EQ(print_of(link), "3(1)-bond->5(2)");
  // reverse swaps the ends together with their attachments, so 3(1)->5(2) becomes 5(2)->3(1).
  link.reverse();
  EXPECT_EQ(print_of(link), "5(2)-bond->3(1)");
  EXPECT_EQ(link.from, 5u);
  EXPECT_EQ(link.to, 3u);
}

}  // namespace
}  // namespace murex::test
