// Pair records: construction from units and from other pairs, the pattern
// order and equality, sizes, clones and print-outs.

#include <gtest/gtest.h>

#include "graph_fixture.h"

namespace murex::test {
namespace {

// One link of a pattern: direction 1 runs from end 1 to end 2.
struct Link_def {
  // Direction 0 runs from end 2 to end 1, as PairLinkPrintsFromItsEnds shows.
  int direction;
  std::int32_t from_attachment;
  std::int32_t to_attachment;
  const char* label;
};

// For a self pattern label2 is ignored and both ends take label1.
struct Pattern {
  const char* label1;
  const char* label2;
  bool self;
  std::vector<Link_def> links;
};

class PairTest : public ::testing::Test {
 protected:
  PairTest() {
    // Labels are made in alphabetical order, so node labels a, b, c and link labels x, y, z are
    // numbered 1 to 3, and the order cases can read label numbers from names.
    for (const char* name : {"a", "b", "c"}) env.nl(name);
    for (const char* name : {"x", "y", "z"}) env.ll(name);
  }

  // The pattern a unit with these links shows (a subgraph unit: its one link).
  Unit_pattern unit(const Pattern& p, bool one_link = false) {
    Unit_pattern pattern;
    pattern.start(env.nl(p.label1), env.nl(p.self ? p.label1 : p.label2), p.self);
    for (const Link_def& l : p.links) {
      // Each link is bound to this fixture's context, then given its direction, attachments and
      // label before insert_link places it.
      Pair_link link(&env.context);
      link.set_direction(static_cast<std::uint8_t>(l.direction));
      link.set_from_attachment(static_cast<std::uint32_t>(l.from_attachment));
      link.set_to_attachment(static_cast<std::uint32_t>(l.to_attachment));
      link.set_label(env.ll(l.label));
      pattern.insert_link(link);
      // A subgraph unit stops after the first listed link, so its pattern holds exactly one.
      if (one_link) break;
    }
    return pattern;
  }
  Unit_pattern ig_unit(const Pattern& p) { return unit(p); }
  Unit_pattern sg_unit(const Pattern& p) { return unit(p, true); }

  Graph_env env;
};

// Resets the pair's link iteration and reads it to the end, so the pair is left exhausted.
std::vector<std::string> link_prints_of(Pair& pair) {
  std::vector<std::string> out;
  pair.reset_pair_links();
  while (Pair_link* l = pair.next_pair_link()) out.push_back(print_of(*l));
  return out;
}

TEST_F(PairTest, PairLinkPrintsFromItsEnds) {
  Pair_link link(&env.context);
  // A fresh link has direction 1 and both attachments 1. The from attachment prints at the end the
  // direction starts from, so after direction 0 the 2 moves to Node.2.
  EXPECT_EQ(link.get_direction(), 1);
  EXPECT_EQ(link.get_from_attachment(), 1u);
  EXPECT_EQ(link.get_to_attachment(), 1u);
  link.set_label(env.ll("z"));
  link.set_from_attachment(2);
  EXPECT_EQ(print_of(link), "Node.1(2)-z->Node.2(1)");
  link.set_direction(0);
  link.set_to_attachment(3);
  EXPECT_EQ(print_of(link), "Node.2(2)-z->Node.1(3)");
}

TEST_F(PairTest, InducedPairFromUnitHoldsEveryLinkDirectionOneFirst) {
  Pattern p{"a", "b", false, {{0, 1, 1, "x"}, {1, 2, 1, "y"}, {1, 1, 3, "z"}}};
  Pair_for_ig pair(ig_unit(p), &env.context);
  EXPECT_EQ(pair.get_node1_label(), env.nl("a"));
  EXPECT_EQ(pair.get_node2_label(), env.nl("b"));
  EXPECT_EQ(pair.is_self(), 0);
  // Links inserted as x, y, z come out z, y, x: direction 1 comes before direction 0, and among
  // direction 1 the smaller from attachment comes first.
  EXPECT_EQ(link_prints_of(pair),
            (std::vector<std::string>{"Node.1(1)-z->Node.2(3)", "Node.1(2)-y->Node.2(1)", "Node.2(1)-x->Node.1(1)"}));
  // Each link in the print is followed by the self flag, 0 here.
  EXPECT_EQ(print_of(pair), "a b Node.1(1)-z->Node.2(3) 0 Node.1(2)-y->Node.2(1) 0 Node.2(1)-x->Node.1(1) 0 ");
  EXPECT_EQ(pair.next_pair_link(), nullptr);
}

TEST_F(PairTest, SubgraphPairHoldsItsOneLink) {
  Pattern p{"a", "b", false, {{1, 2, 3, "z"}}};
  Pair_for_sg pair(sg_unit(p), &env.context);
  EXPECT_EQ(pair.get_node1_label(), env.nl("a"));
  EXPECT_EQ(pair.get_node2_label(), env.nl("b"));
  EXPECT_EQ(print_of(pair), "a b Node.1(2)-z->Node.2(3) 0 ");
  // Read once after reset, then null until the next reset.
  pair.reset_pair_links();
  ASSERT_NE(pair.next_pair_link(), nullptr);
  EXPECT_EQ(pair.next_pair_link(), nullptr);
  EXPECT_EQ(link_prints_of(pair), (std::vector<std::string>{"Node.1(2)-z->Node.2(3)"}));
}

TEST_F(PairTest, SelfFlagIsPrintedAfterEveryPairLink) {
  Pattern p{"c", "c", true, {{1, 1, 2, "x"}, {1, 2, 1, "y"}}};
  Pair_for_ig ig(ig_unit(p), &env.context);
  EXPECT_EQ(ig.is_self(), 1);
  // Both kinds print the self flag 1 after each link; the subgraph pair holds only "x", the first
  // link given.
  EXPECT_EQ(print_of(ig), "c c Node.1(1)-x->Node.2(2) 1 Node.1(2)-y->Node.2(1) 1 ");
  Pair_for_sg sg(sg_unit(p), &env.context);
  EXPECT_EQ(sg.is_self(), 1);
  EXPECT_EQ(print_of(sg), "c c Node.1(1)-x->Node.2(2) 1 ");
}

// The pattern order, as (first, second, expected sign of first against second).
struct Order_case {
  const char* name;
  Pattern first;
  Pattern second;
  int sign;
};

// A negative sign means first comes before second. less and equal are each checked both ways, and
// compare_patterns must agree with both.
void check_order(Pair& first, Pair& second, int sign) {
  EXPECT_EQ(first.less(second), sign < 0);
  EXPECT_EQ(second.less(first), sign > 0);
  EXPECT_EQ(first.equal(second), sign == 0);
  EXPECT_EQ(second.equal(first), sign == 0);
  EXPECT_EQ(compare_patterns(first, second) < 0, sign < 0);
  EXPECT_EQ(compare_patterns(first, second) > 0, sign > 0);
}

TEST_F(PairTest, InducedPairOrder) {
  // The cases give the keys in the order they decide. End 1 label number comes first, then end 2
  // label number and the number of links. The links follow position by position: direction 1
  // first, then from attachment, to attachment and label number. The self flag ranks a self pair
  // first, but only once the labels tie, and the order links were inserted in does not matter.
  const Order_case cases[] = {
      {"end 1 label", {"a", "c", false, {{1, 1, 1, "z"}}}, {"b", "a", false, {{1, 1, 1, "x"}}}, -1},
      {"end 2 label", {"b", "a", false, {{1, 1, 1, "z"}}}, {"b", "b", false, {{1, 1, 1, "x"}}}, -1},
      {"fewer links first, whatever the links", {"a", "b", false, {{0, 9, 9, "z"}}},
       {"a", "b", false, {{1, 1, 1, "x"}, {1, 1, 2, "x"}}}, -1},
      {"no links before one link", {"a", "b", false, {}}, {"a", "b", false, {{1, 1, 1, "x"}}}, -1},
      {"direction 1 first", {"a", "b", false, {{1, 5, 5, "z"}}}, {"a", "b", false, {{0, 1, 1, "x"}}}, -1},
      {"from_attachment", {"a", "b", false, {{1, 1, 9, "z"}}}, {"a", "b", false, {{1, 2, 1, "x"}}}, -1},
      {"to_attachment", {"a", "b", false, {{0, 3, 1, "z"}}}, {"a", "b", false, {{0, 3, 2, "x"}}}, -1},
      {"link label number", {"a", "b", false, {{1, 1, 1, "x"}}}, {"a", "b", false, {{1, 1, 1, "y"}}}, -1},
      {"second link decides", {"a", "b", false, {{1, 1, 1, "x"}, {0, 1, 1, "z"}}},
       {"a", "b", false, {{1, 1, 1, "x"}, {0, 1, 2, "x"}}}, -1},
      {"self pair first", {"a", "a", true, {{1, 1, 2, "x"}}}, {"a", "a", false, {{1, 1, 2, "x"}}}, -1},
      {"labels before self", {"a", "a", false, {{1, 1, 2, "x"}}}, {"b", "b", true, {{1, 1, 2, "x"}}}, -1},
      {"same pattern", {"a", "b", false, {{1, 1, 2, "x"}, {0, 1, 1, "y"}}},
       {"a", "b", false, {{0, 1, 1, "y"}, {1, 1, 2, "x"}}}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Pair_for_ig first(ig_unit(c.first), &env.context);
    Pair_for_ig second(ig_unit(c.second), &env.context);
    check_order(first, second, c.sign);
  }
}

TEST_F(PairTest, SubgraphPairOrder) {
  // Subgraph pairs hold one link, so there is no link count to compare and every link has
  // direction 1; the end labels, attachments, link label and self flag decide as for induced
  // pairs.
  const Order_case cases[] = {
      {"end 1 label", {"a", "c", false, {{1, 1, 1, "z"}}}, {"b", "a", false, {{1, 1, 1, "x"}}}, -1},
      {"end 2 label", {"b", "a", false, {{1, 1, 1, "z"}}}, {"b", "b", false, {{1, 1, 1, "x"}}}, -1},
      {"from_attachment", {"a", "b", false, {{1, 1, 9, "z"}}}, {"a", "b", false, {{1, 2, 1, "x"}}}, -1},
      {"to_attachment", {"a", "b", false, {{1, 3, 1, "z"}}}, {"a", "b", false, {{1, 3, 2, "x"}}}, -1},
      {"link label number", {"a", "b", false, {{1, 1, 1, "x"}}}, {"a", "b", false, {{1, 1, 1, "y"}}}, -1},
      {"self pair first", {"b", "b", true, {{1, 1, 1, "y"}}}, {"b", "b", false, {{1, 1, 1, "y"}}}, -1},
      {"same pattern", {"c", "a", false, {{1, 2, 1, "y"}}}, {"c", "a", false, {{1, 2, 1, "y"}}}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Pair_for_sg first(sg_unit(c.first), &env.context);
    Pair_for_sg second(sg_unit(c.second), &env.context);
    check_order(first, second, c.sign);
  }
}

TEST_F(PairTest, CopyFromAnotherPairKeepsThePattern) {
  Pattern p{"a", "b", false, {{0, 2, 1, "y"}, {1, 1, 1, "x"}}};
  Pair_for_ig original(ig_unit(p), &env.context);
  original.reset_pair_links();
  original.next_pair_link();  // a half-read iteration does not limit the copy
  // Copying through the base reference takes every link, keeps the context, and gives the copy
  // link objects of its own.
  Pair_for_ig copy(static_cast<Pair&>(original));
  EXPECT_TRUE(copy.equal(original));
  EXPECT_EQ(copy.get_context(), &env.context);
  EXPECT_EQ(print_of(copy), print_of(original));
  EXPECT_NE(copy.links()[0].get(), original.links()[0].get()) << "pair links are copied, not shared";

  // A subgraph pair copied from the induced pair keeps its first link in pattern order, "x" with
  // direction 1, not "y", which was inserted first.
  Pair_for_sg sg_copy(static_cast<Pair&>(original));
  EXPECT_EQ(print_of(sg_copy), "a b Node.1(1)-x->Node.2(1) 0 ") << "a subgraph copy keeps the first link only";

  Scoped_factory factory(Kind::directed_ig);
  // copy_pair of a directed_ig factory returns an induced pair equal to the original.
  auto made = factory.get().copy_pair(original);
  EXPECT_NE(dynamic_cast<Pair_for_ig*>(made.get()), nullptr);
  EXPECT_TRUE(made->equal(original));
}

TEST_F(PairTest, CloneCopiesThePatternForAnotherSearchContext) {
  Pattern p{"b", "c", false, {{1, 1, 2, "z"}, {0, 3, 1, "x"}}};
  Pair_for_ig ig(ig_unit(p), &env.context);
  Pair_for_sg sg(sg_unit(p), &env.context);

  Graph_env other;
  // The copies are built empty on another environment's context and filled by clone.
  Pair_for_ig ig_copy(&other.context);
  ig_copy.clone(ig);
  Pair_for_sg sg_copy(&other.context);
  sg_copy.clone(sg);

  EXPECT_EQ(ig_copy.get_context(), &other.context);
  EXPECT_EQ(ig_copy.get_node1_label(), env.nl("b")) << "the branches share their labels";
  EXPECT_EQ(ig_copy.get_node2_label(), env.nl("c"));
  EXPECT_EQ(print_of(ig_copy), print_of(ig));
  // The pattern prints the same, while the link objects are the copy's own.
  EXPECT_NE(ig_copy.links()[0].get(), ig.links()[0].get());
  // The subgraph clone holds the one link its source kept, "z".
  EXPECT_EQ(print_of(sg_copy), "b c Node.1(1)-z->Node.2(2) 0 ");

  Pattern self{"a", "a", true, {{1, 1, 1, "y"}}};
  Pair_for_ig self_pair(ig_unit(self), &env.context);
  Pair_for_ig self_copy(&other.context);
  self_copy.clone(self_pair);
  // clone carries the self flag over as well.
  EXPECT_EQ(self_copy.is_self(), 1);
}

TEST_F(PairTest, EmptyPairsAndSizes) {
  // Pairs built from a context alone have no end labels, no self flag and no links, for both
  // kinds.
  Pair_for_ig empty_ig(&env.context);
  Pair_for_sg empty_sg(&env.context);
  for (Pair* pair : {static_cast<Pair*>(&empty_ig), static_cast<Pair*>(&empty_sg)}) {
    EXPECT_EQ(pair->get_node1_label(), nullptr);
    EXPECT_EQ(pair->is_self(), 0);
    pair->reset_pair_links();
    EXPECT_EQ(pair->next_pair_link(), nullptr);
    EXPECT_TRUE(pair->links().empty());
  }

  // A chunk label of three inner nodes at end 1, a plain label at end 2.
  Chunk three;
  for (std::uint32_t k = 1; k <= 3; ++k) three.add_node(k, env.nl("a"));
  Node_label* chunk_label = env.node_labels.create("00001");
  // Setting a chunk on the new label makes it stand for the three-node chunk when sizes are taken
  // below.
  chunk_label->set_chunk(&three);

  Node_label* big = chunk_label;
  Node_label* plain = env.nl("b");
  const struct {
    const char* name;
    Node_label* end1;
    Node_label* end2;
    bool self;
    std::int32_t size;
  } cases[] = {
      {"two plain ends", plain, env.nl("c"), false, 2},
      {"plain self", plain, plain, true, 1},
      {"chunk and plain", big, plain, false, 4},
      {"plain and chunk", plain, big, false, 4},
      {"chunk self", big, big, true, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Unit_pattern unit;
    unit.start(c.end1, c.end2, c.self);
    unit.add_link(1, 1, 1, env.ll("x"));
    // size adds what each end stands for, 1 for a plain label and the inner node count 3 for a
    // chunk label, and counts a self pair's end once. That gives 1+1=2, 3+1=4, plain self 1 and
    // chunk self 3, and both pair kinds agree.
    EXPECT_EQ(Pair_for_sg(unit, &env.context).size(), c.size);
    EXPECT_EQ(Pair_for_ig(unit, &env.context).size(), c.size);
  }
}

}  // namespace
}  // namespace murex::test
