// Units of the data graphs (their links as the graph keeps them, normalize,
// ordering, the pattern a unit shows) and the chunk unit kind.

#include <gtest/gtest.h>

#include "graph/unit_for_chunk.h"
#include "graph_fixture.h"

namespace murex::test {
namespace {

using MyCl::Unit_for_chunk;

// A link of a unit written relative to the unit's ends.
struct Link_def {
  bool from_node1;  // true: node 1 -> node 2
  std::int32_t from_attachment;
  std::int32_t to_attachment;
  const char* label;
};

class UnitTest : public ::testing::Test {
 protected:
  // Node labels a..h get numbers 1..8.
  UnitTest() {
    for (const char* name : {"a", "b", "c", "d", "e", "f", "g", "h"}) env.nl(name);
    for (const char* name : {"p", "q", "r"}) env.ll(name);
  }

  // A graph of two nodes labelled with the given numbers and one unit
  // between them made of `links`; node 1 is the node the first link names
  // first.
  std::shared_ptr<Data_graph> graph(Kind kind, std::int32_t label1, std::int32_t label2,
                                    const std::vector<Link_def>& links) {
    auto g = make_graph(kind, 1);
    g->add_node(1, env.node_labels.label_at(label1));
    g->add_node(2, env.node_labels.label_at(label2));
    if (!links.empty() && !links.front().from_node1) {
      // The unit's node 1 is the `from` of its first link: start with a link from node 1.
      ADD_FAILURE() << "write the first link from node 1";
    }
    for (const Link_def& l : links) {
      added.push_back(l.from_node1 ? g->add_link(1, 2, env.ll(l.label), l.from_attachment, l.to_attachment)
                                   : g->add_link(2, 1, env.ll(l.label), l.from_attachment, l.to_attachment));
    }
    return g;
  }

  Graph_env env;
  std::vector<bool> added;
};

TEST_F(UnitTest, InducedUnitSortsLinksBySideAndKeyAndDropsDuplicateKeys) {
  auto g = graph(Kind::directed_ig, 1, 2,
                 {{true, 2, 1, "p"},
                  {false, 1, 1, "q"},
                  {true, 1, 3, "p"},
                  {true, 1, 2, "p"},
                  // Same key as a forward link already held, even with another label: refused.
                  {true, 1, 2, "r"},
                  {true, 2, 1, "p"},
                  // The key is per side: the same key from node 2 is a new backward link.
                  {false, 1, 2, "r"}});
  EXPECT_EQ(added, (std::vector<bool>{true, true, true, true, false, false, true}));
  g->normalize_units();
  ASSERT_EQ(g->unit_count(), 1u);
  EXPECT_EQ(unit_print(*g, 0), "1(1)-p->2(2) 1(1)-p->2(3) 1(2)-p->2(1) 2(1)-q->1(1) 2(1)-r->1(2) ");
  g->count_labels();
  EXPECT_EQ(env.ll("p")->get_count(), 3);
  EXPECT_EQ(env.ll("q")->get_count(), 1);
  EXPECT_EQ(env.ll("r")->get_count(), 1) << "refused links are not counted";
  EXPECT_EQ(env.nl("a")->get_count(), 1);
}

TEST_F(UnitTest, InducedPatternShowsForwardLinksThenBackwardLinks) {
  const struct {
    const char* name;
    std::vector<Link_def> links;
    std::string pattern;
  } cases[] = {
      {"forward only", {{true, 2, 1, "q"}, {true, 1, 1, "p"}}, "a b Node.1(1)-p->Node.2(1) 0 Node.1(2)-q->Node.2(1) 0 "},
      {"both", {{true, 1, 1, "p"}, {false, 1, 2, "r"}, {false, 1, 1, "q"}},
       "a b Node.1(1)-p->Node.2(1) 0 Node.2(1)-q->Node.1(1) 0 Node.2(1)-r->Node.1(2) 0 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto g = graph(Kind::directed_ig, 1, 2, c.links);
    g->normalize_units();
    Scoped_factory factory(Kind::directed_ig);
    EXPECT_EQ(print_of(*factory.get().create_pair(pattern_of(*g, 0), &env.context)), c.pattern);
  }
}

TEST_F(UnitTest, InducedNormalizePutsTheEndThatComesFirstAtNode1) {
  const struct {
    const char* name;
    std::int32_t label1, label2;
    std::vector<Link_def> links;
    bool swaps;
  } cases[] = {
      {"node 1 has the greater label", 4, 2, {{true, 1, 1, "p"}}, true},
      {"node 1 has the smaller label", 2, 4, {{true, 1, 1, "p"}, {false, 1, 1, "p"}}, false},
      {"equal labels, more forward links", 3, 3, {{true, 1, 1, "p"}, {true, 2, 1, "p"}, {false, 1, 1, "p"}}, true},
      {"equal labels, fewer forward links", 3, 3, {{true, 9, 9, "r"}, {false, 1, 1, "p"}, {false, 2, 1, "p"}}, false},
      {"forward from_attachment greater", 3, 3, {{true, 2, 1, "p"}, {false, 1, 5, "r"}}, true},
      {"forward from_attachment smaller", 3, 3, {{true, 1, 5, "r"}, {false, 2, 1, "p"}}, false},
      {"forward to_attachment greater", 3, 3, {{true, 1, 3, "p"}, {false, 1, 2, "r"}}, true},
      {"forward label number greater", 3, 3, {{true, 1, 1, "q"}, {false, 1, 1, "p"}}, true},
      {"forward label number smaller", 3, 3, {{true, 1, 1, "p"}, {false, 1, 1, "q"}}, false},
      {"second position decides", 3, 3,
       {{true, 1, 1, "p"}, {true, 2, 2, "q"}, {false, 1, 1, "p"}, {false, 2, 2, "p"}}, true},
      {"all equal", 3, 3, {{true, 1, 2, "p"}, {false, 1, 2, "p"}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto g = graph(Kind::directed_ig, c.label1, c.label2, c.links);
    const auto& built = static_cast<const Data_graph_for_ig&>(*g);
    g->normalize_units();
    const MyCl::Unit_for_ig& unit = built.unit_at(0);
    EXPECT_EQ(unit.node1, c.swaps ? 2u : 1u);
    EXPECT_EQ(unit.node2, c.swaps ? 1u : 2u);
    // Normalizing twice changes nothing more.
    const std::string once = unit_print(*g, 0);
    g->normalize_units();
    EXPECT_EQ(unit_print(*g, 0), once);
  }
}

TEST_F(UnitTest, InducedOrderingTurnsEveryLinkOneWay) {
  const struct {
    const char* name;
    std::int32_t label1, label2;
    std::vector<Link_def> links;
    std::string print;
  } cases[] = {
      // Node labels 2 and 1: normalizing makes node 2 (label 1) node 1, so
      // the links from it are forward and the others turn round into them.
      {"backward reversed into forward", 2, 1, {{true, 1, 3, "p"}, {true, 2, 1, "q"}}, "2(1)-q->1(2) 2(3)-p->1(1) "},
      {"reversed link meets a forward link of the same key: the forward one is dropped", 1, 2,
       {{true, 2, 1, "q"}, {false, 1, 2, "p"}}, "1(2)-p->2(1) "},
      {"in order, backward empty: unchanged", 1, 2, {{true, 1, 1, "p"}}, "1(1)-p->2(1) "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto g = graph(Kind::undirected_ig, c.label1, c.label2, c.links);
    g->normalize_units();
    g->order_units();
    EXPECT_EQ(unit_print(*g, 0), c.print);
    g->count_labels();
    EXPECT_EQ(env.ll("p")->get_count() + env.ll("q")->get_count(), static_cast<std::int32_t>(link_prints(*g).size()))
        << "a dropped link is not counted";
    for (const char* name : {"p", "q"}) env.ll(name)->decrease_count(env.ll(name)->get_count());
  }
}

TEST_F(UnitTest, DirectedInducedGraphsAreNotOrdered) {
  auto g = graph(Kind::directed_ig, 1, 2, {{true, 1, 1, "p"}, {false, 1, 1, "q"}});
  g->normalize_units();
  g->order_units();
  EXPECT_EQ(unit_print(*g, 0), "1(1)-p->2(1) 2(1)-q->1(1) ");
}

TEST_F(UnitTest, SubgraphOrderingReversesTheLinkOfTheGreaterLabel) {
  const struct {
    std::int32_t label1, label2;
    bool reversed;
  } cases[] = {{7, 3, true}, {3, 7, false}, {5, 5, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.label1 << " vs " << c.label2);
    auto g = graph(Kind::undirected_sg, c.label1, c.label2, {{true, 1, 4, "p"}});
    g->normalize_units();
    g->order_units();
    EXPECT_EQ(unit_print(*g, 0), c.reversed ? "2(4)-p->1(1) " : "1(1)-p->2(4) ");
    // The pattern's end 1 is the node the link leaves.
    const Unit_pattern pattern = pattern_of(*g, 0);
    EXPECT_EQ(pattern.get_node1_label()->get_number(), c.reversed ? c.label2 : c.label1);
  }
}

TEST_F(UnitTest, SubgraphUnitsAreOneLinkEach) {
  auto g = graph(Kind::directed_sg, 1, 2, {{true, 1, 1, "p"}, {true, 1, 1, "p"}, {false, 1, 1, "q"}});
  EXPECT_EQ(added, (std::vector<bool>{true, true, true})) << "no link of a subgraph unit is refused";
  g->normalize_units();
  EXPECT_EQ(link_prints(*g), (std::vector<std::string>{"1(1)-p->2(1)", "1(1)-p->2(1)", "2(1)-q->1(1)"}));
  const Unit_pattern back = pattern_of(*g, 2);
  EXPECT_EQ(back.get_node1_label(), env.nl("b"));
  ASSERT_EQ(back.links().size(), 1u);
  EXPECT_EQ(back.links()[0].get_direction(), 1);
}

TEST_F(UnitTest, ChunkUnitPrintsItsLabel) {
  Chunk chunk;
  chunk.add_node(1, env.nl("a"));
  chunk.add_node(2, env.nl("b"));
  Unit_for_chunk unit;
  unit.set_node1(chunk.node_at(2));
  unit.set_node2(chunk.node_at(1));
  unit.set_label(env.ll("q"));
  EXPECT_EQ(print_of(unit), "2-q->1");
}

}  // namespace
}  // namespace murex::test
