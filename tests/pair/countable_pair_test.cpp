// Countable pairs: the pattern of a reported unit, its occurrences, the
// pattern order that merges them, and the clone that is not supported.

#include <gtest/gtest.h>

#include <functional>
#include <regex>

#include "graph/graph_fixture.h"
#include "pair/countable_pair.h"

namespace murex::test {
namespace {

class CountablePairTest : public ::testing::Test {
 protected:
  CountablePairTest() {
    for (const char* name : {"a", "b"}) env.nl(name);
    for (const char* name : {"x", "y"}) env.ll(name);
  }

  // Nodes 1 (a), 2 (b) and 3 (a) of a small graph.
  static constexpr int a1 = 1;
  static constexpr int b2 = 2;
  static constexpr int a3 = 3;

  struct Link_in {
    int from;
    int to;
    const char* label;
    std::int32_t from_attachment = 1;
    std::int32_t to_attachment = 1;
  };

  std::shared_ptr<Data_graph> graph_of(Kind kind, const std::vector<Link_in>& links) {
    auto graph = make_graph(kind, 9);
    graph->add_node(1, env.nl("a"));
    graph->add_node(2, env.nl("b"));
    graph->add_node(3, env.nl("a"));
    for (const Link_in& l : links) graph->add_link(l.from, l.to, env.ll(l.label), l.from_attachment, l.to_attachment);
    graph->normalize_units();
    return graph;
  }

  // The pattern of the induced-subgraph unit the links make (they join two
  // nodes), normalized as the reader leaves it.
  Unit_pattern ig(const std::vector<Link_in>& links) { return pattern_of(*graph_of(Kind::directed_ig, links), 0); }
  // The pattern of the subgraph unit of one link.
  Unit_pattern sg(const Link_in& link) { return pattern_of(*graph_of(Kind::directed_sg, {link}), 0); }

  static std::string pattern(const Pair& p) {
    std::ostringstream out;
    print_pair_pattern(out, p);
    return out.str();
  }

  Graph_env env;
  static constexpr std::int32_t g = 4;
  static constexpr std::int32_t h = 8;
};

// The three links are given in the order y from a to b, x from b to a, and x from a to b. The
// third has the same attachments (2, 1) as the first, so the unit keeps only the first of them.
// The expected print-out lists the direction-1 link before the direction-0 one.
TEST_F(CountablePairTest, InducedPatternHoldsEveryLinkDirectionOneFirst) {
  Countable_pair_for_ig p(ig({{a1, b2, "y", 2, 1}, {b2, a1, "x"}, {a1, b2, "x", 2, 1}}), g, 1, &env.context);
  EXPECT_EQ(pattern(p), "a b Node.1(2)-y->Node.2(1) 0 Node.2(1)-x->Node.1(1) 0 ")
      << "the unit already refused the second link with key (2, 1)";
  // The constructor's last three arguments become the one occurrence: class index 1 in graph g,
  // together with the context pointer.
  ASSERT_EQ(p.occurrences().size(), 1u);
  EXPECT_EQ(p.occurrences()[0].class_index, 1);
  EXPECT_EQ(p.occurrences()[0].graph_number, g);
  EXPECT_EQ(p.get_context(), &env.context);
  // Link iteration runs in pattern order, direction 1 then 0. After the last link every call
  // returns nullptr until the next reset starts again from the first link.
  p.reset_pair_links();
  EXPECT_EQ(p.next_pair_link()->get_direction(), 1);
  EXPECT_EQ(p.next_pair_link()->get_direction(), 0);
  EXPECT_EQ(p.next_pair_link(), nullptr);
  EXPECT_EQ(p.next_pair_link(), nullptr);
  p.reset_pair_links();
  EXPECT_NE(p.next_pair_link(), nullptr);
}

// The link runs from b2 to a1 at attachments 3 and 2, so node1 gets the link's source label b and
// node2 its target label a.
TEST_F(CountablePairTest, SubgraphPatternStartsWhereTheLinkLeaves) {
  Countable_pair_for_sg p(sg({b2, a1, "x", 3, 2}), h, 0, &env.context);
  EXPECT_EQ(p.get_node1_label(), env.nl("b"));
  EXPECT_EQ(p.get_node2_label(), env.nl("a"));
  EXPECT_EQ(pattern(p), "b a Node.1(3)-x->Node.2(2) 0 ");
  // Readable once right after construction and once after every reset.
  Pair_link* link = p.next_pair_link();
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->get_direction(), 1);
  EXPECT_EQ(p.next_pair_link(), nullptr);
  p.reset_pair_links();
  // After the reset the same Pair_link object comes back, not a copy.
  EXPECT_EQ(p.next_pair_link(), link);
  EXPECT_EQ(p.next_pair_link(), nullptr);
}

// The self flag depends on both ends being one node, not on equal labels: a1 to a1 is self, while
// a1 to a3 has the same labels and is not. In both kinds the self pair orders before the other
// one.
TEST_F(CountablePairTest, SelfFlagFollowsNodeIdentity) {
  Countable_pair_for_ig ig_self(ig({{a1, a1, "x", 1, 2}}), g, 0, &env.context);
  Countable_pair_for_ig ig_two(ig({{a1, a3, "x", 1, 2}}), g, 0, &env.context);
  EXPECT_EQ(ig_self.is_self(), 1);
  EXPECT_EQ(ig_two.is_self(), 0) << "same labels, different nodes";
  EXPECT_TRUE(ig_self.less(ig_two));
  EXPECT_FALSE(ig_two.less(ig_self));
  EXPECT_FALSE(ig_self.equal(ig_two));

  Countable_pair_for_sg sg_self(sg({a1, a1, "x"}), g, 0, &env.context);
  Countable_pair_for_sg sg_two(sg({a1, a3, "x"}), g, 0, &env.context);
  EXPECT_EQ(sg_self.is_self(), 1);
  EXPECT_EQ(sg_two.is_self(), 0);
  EXPECT_TRUE(sg_self.less(sg_two));
  EXPECT_FALSE(sg_two.less(sg_self));
}

// Each case pairs two link lists with the expected sign: -1 means first orders before second, and
// 0 means the patterns are equal.
TEST_F(CountablePairTest, InducedOrderLooksAtLabelsLinkCountLinksThenSelf) {
  const struct {
    const char* name;
    std::vector<Link_in> first;
    std::vector<Link_in> second;
    int sign;
  } cases[] = {
      {"fewer links first, whatever the links", {{a1, b2, "x"}, {b2, a1, "y", 9, 9}},
       {{a1, b2, "x"}, {a1, b2, "x", 1, 2}, {a1, b2, "y", 3, 3}}, -1},
      {"one link turned around", {{a1, b2, "x"}, {a1, b2, "y", 2, 1}}, {{a1, b2, "x"}, {b2, a1, "y", 2, 1}}, -1},
      {"end labels before links", {{a1, b2, "y", 5, 5}}, {{b2, a1, "x"}}, -1},
      {"link label number", {{a1, b2, "x"}}, {{a1, b2, "y"}}, -1},
      {"same pattern in other nodes", {{a1, b2, "x", 2, 1}}, {{a3, b2, "x", 2, 1}}, 0},
  };
  // Each case is checked in both directions and for equality. The second pair is built with
  // another graph (h) and class (1), so the order can only depend on the pattern and never on the
  // occurrences.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Countable_pair_for_ig first(ig(c.first), g, 0, &env.context);
    Countable_pair_for_ig second(ig(c.second), h, 1, &env.context);
    EXPECT_EQ(first.less(second), c.sign < 0);
    EXPECT_EQ(second.less(first), c.sign > 0);
    EXPECT_EQ(first.equal(second), c.sign == 0);
    // A pair record of the same unit is the same pattern.
    Pair_for_ig record(ig(c.first), &env.context);
    // A plain Pair_for_ig built from the same unit compares equal in both directions, so countable
    // pairs and pair records share one pattern order.
    EXPECT_TRUE(record.equal(first));
    EXPECT_TRUE(first.equal(record));
  }
}

// p and r have the same pattern in different graphs and classes, and q's pattern uses node a3.
TEST_F(CountablePairTest, AppendOccurrencesCopiesTheOtherListInOrder) {
  Countable_pair_for_sg p(sg({a1, b2, "x"}), g, 0, &env.context);
  Countable_pair_for_sg q(sg({a3, b2, "x"}), g, 0, &env.context);
  Countable_pair_for_sg r(sg({a1, b2, "x"}), h, 1, &env.context);
  // q is appended to first, so its list already holds r's occurrence when p takes it. This gives p
  // three entries: its own, then q's two.
  q.append_occurrences(r);
  p.append_occurrences(q);
  const auto as_list = [](const Countable_pair& c) {
    std::vector<std::pair<std::int32_t, std::int32_t>> out;
    for (const Occurrence& o : c.occurrences()) out.emplace_back(o.class_index, o.graph_number);
    return out;
  };
  using List = std::vector<std::pair<std::int32_t, std::int32_t>>;
  // Appending copies the entries: q and r keep their own lists unchanged.
  EXPECT_EQ(as_list(p), (List{{0, g}, {0, g}, {1, h}}));
  EXPECT_EQ(as_list(q), (List{{0, g}, {1, h}})) << "the other pair keeps its list";
  EXPECT_EQ(as_list(r), (List{{1, h}}));
  // print_of writes the pattern first, then one "class(graph) " per occurrence; g and h appear as
  // 4 and 8.
  const std::string printed = print_of(p);
  EXPECT_EQ(printed.rfind("a b Node.1(1)-x->Node.2(1) 0 ", 0), 0u) << printed;
  // Then one "class(graph) " per occurrence, in order.
  EXPECT_TRUE(std::regex_match(printed.substr(std::string("a b Node.1(1)-x->Node.2(1) 0 ").size()),
                               std::regex(R"(0\(4\) 0\(4\) 1\(8\) )")))
      << printed;
}

// For each of the four kinds, the factory's countable pair is a Countable_pair_for_ig exactly when
// the kind is induced, and a Countable_pair_for_sg otherwise. It carries the single occurrence it
// was given.
TEST_F(CountablePairTest, FactoriesMakeTheCountableKindOfTheirMode) {
  for (Kind kind : {Kind::directed_ig, Kind::directed_sg, Kind::undirected_ig, Kind::undirected_sg}) {
    SCOPED_TRACE(kind_name(kind));
    const Unit_pattern unit = is_induced(kind) ? ig({{a1, b2, "x"}}) : sg({a1, b2, "x"});
    auto made = make_factory(kind)->create_countable_pair(unit, g, 1, &env.context);
    EXPECT_EQ(dynamic_cast<Countable_pair_for_ig*>(made.get()) != nullptr, is_induced(kind));
    EXPECT_EQ(dynamic_cast<Countable_pair_for_sg*>(made.get()) != nullptr, !is_induced(kind));
    EXPECT_EQ(made->occurrences().size(), 1u);
    EXPECT_EQ(made->occurrences()[0].class_index, 1);
  }
}

using CountablePairDeathTest = CountablePairTest;

// clone on either kind ends the process with exit code 1 and a fixed message ending in a bell and
// a newline. stdout_to_stderr routes stdout to stderr so that EXPECT_EXIT, which matches stderr,
// sees the message.
TEST_F(CountablePairDeathTest, CloneIsAPlaceholder) {
  Countable_pair_for_ig ig_pair(ig({{a1, b2, "x"}}), g, 0, &env.context);
  Countable_pair_for_sg sg_pair(sg({a1, b2, "x"}), g, 0, &env.context);
  EXPECT_EXIT((stdout_to_stderr(), ig_pair.clone(ig_pair)), ::testing::ExitedWithCode(1),
              "^Mada Countable_pair_for_ig::clone\\. ha jissou site masen\\.\a\n$");
  EXPECT_EXIT((stdout_to_stderr(), sg_pair.clone(sg_pair)), ::testing::ExitedWithCode(1),
              "^Mada Countable_pair_for_sg::clone\\. ha jissou site masen\\.\a\n$");
}

}  // namespace
}  // namespace murex::test
