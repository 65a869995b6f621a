// Data graphs: node slots and node count, links and units per graph kind,
// unit orientation, print-out, label counts, and copies that later
// rewrites leave apart.

#include <gtest/gtest.h>

#include <typeinfo>

#include "graph_fixture.h"

namespace murex::test {
namespace {

// Every loop over this array runs its checks once for each of the four kinds: directed or
// undirected, crossed with induced-subgraph or subgraph counting.
const Kind all_kinds[] = {Kind::directed_ig, Kind::directed_sg, Kind::undirected_ig, Kind::undirected_sg};

// The node count follows the greatest node number added, not the number of distinct nodes, and the
// slots are one more than that. After nodes 5 and 3 the count is 5 and the slots 6, and adding
// node 1 after node 7 shrinks neither.
TEST(GraphNodes, AddNodeGrowsTheSlotsAndSetsTheNodeCount) {
  Graph_env env;
  Directed_graph_for_sg graph(1);
  EXPECT_EQ(graph.get_node_count(), 0);
  EXPECT_EQ(graph.node_slots(), 0u);
  const struct {
    std::uint32_t k;
    const char* label;  // null: no label
    std::int32_t node_count;
    std::size_t slots;
  } steps[] = {
      {5, "a", 5, 6}, {3, "b", 5, 6}, {5, "c", 5, 6}, {7, nullptr, 7, 8}, {1, "a", 7, 8}, {7, "d", 7, 8},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(::testing::Message() << "add_node " << step.k);
    // A step with no label passes a null label, so node 7 is first created unlabelled.
    graph.add_node(step.k, step.label != nullptr ? env.nl(step.label) : nullptr);
    EXPECT_EQ(graph.get_node_count(), step.node_count);
    EXPECT_EQ(graph.node_slots(), step.slots);
  }
  // Numbers below the greatest that were never added get slots but no label.
  for (std::int32_t k : {2, 4, 6}) EXPECT_EQ(graph.label_of(k), nullptr) << k;
  // Node 5 kept its first label; node 7, created unlabelled, took the later one.
  EXPECT_EQ(graph.label_of(5), env.nl("a"));
  EXPECT_EQ(graph.label_of(3), env.nl("b"));
  EXPECT_EQ(graph.label_of(7), env.nl("d"));
  // count_labels tallies node labels over the graph's nodes: "a" counts 2 from nodes 5 and 1, "c"
  // counts 0 because node 5 kept "a", and "d" counts 1 for node 7.
  graph.count_labels();
  EXPECT_EQ(env.nl("a")->get_count(), 2);
  EXPECT_EQ(env.nl("c")->get_count(), 0);
  EXPECT_EQ(env.nl("d")->get_count(), 1);
}

// Graph number 4 passes through make_graph unchanged, and each kind derives from exactly one of
// the two unit families: induced kinds from Data_graph_for_ig, subgraph kinds from
// Data_graph_for_sg.
TEST(GraphNodes, EachKindKeepsItsUnitKind) {
  for (Kind kind : all_kinds) {
    SCOPED_TRACE(kind_name(kind));
    auto graph = make_graph(kind, 4);
    EXPECT_EQ(graph->get_graph_number(), 4);
    EXPECT_EQ(dynamic_cast<Data_graph_for_ig*>(graph.get()) != nullptr, is_induced(kind));
    EXPECT_EQ(dynamic_cast<Data_graph_for_sg*>(graph.get()) != nullptr, !is_induced(kind));
  }
}

// Links read between the same nodes: one unit per link in subgraph mode; in
// induced-subgraph mode one unit per node pair, refusing a parallel link.
TEST(GraphLinks, AddLinkGroupsLinksByCountingMode) {
  for (Kind kind : all_kinds) {
    SCOPED_TRACE(kind_name(kind));
    // A fresh environment per kind keeps the link label counts of one kind from adding to the
    // next.
    Graph_env env;
    auto graph = make_graph(kind, 1);
    // Nodes 1, 2 and 3 get the node labels "a", "b" and "c", built from the node number.
    for (std::uint32_t k = 1; k <= 3; ++k) graph->add_node(k, env.nl(std::string(1, static_cast<char>('a' + k - 1))));
    const bool ig = is_induced(kind);
    const struct {
      std::int32_t i, j;
      const char* label;
      bool added_ig;
    } links[] = {
        {1, 2, "p", true}, {2, 1, "q", true}, {1, 2, "r", false}, {2, 1, "q", false},
        {1, 3, "p", true}, {3, 3, "s", true}, {3, 3, "s", false},
    };
    for (const auto& l : links) {
      SCOPED_TRACE(::testing::Message() << l.i << "->" << l.j << " " << l.label);
      // Subgraph kinds accept every link. Induced kinds refuse a second link in the same direction
      // between the same nodes with the same attachments, whatever its label. So "r" after "p" on
      // 1->2 and the repeated "q" and "s" are refused, while "q" on 2->1 is kept beside "p" on
      // 1->2.
      EXPECT_EQ(graph->add_link(l.i, l.j, env.ll(l.label)), ig ? l.added_ig : true);
    }
    // Units are normalized before they are read or their labels counted, as in each test below.
    graph->normalize_units();
    graph->count_labels();
    std::vector<std::string> units;
    for (std::size_t u = 0; u < graph->unit_count(); ++u) units.push_back(unit_print(*graph, u));
    if (ig) {
      EXPECT_EQ(graph->unit_count(), 3u);
      // Node pair 1-2 holds "p" and "q" in one unit, printed with the link from node 1 first; pair
      // 1-3 and the self-link on node 3 each hold one link.
      EXPECT_EQ(units, (std::vector<std::string>{"1(1)-p->2(1) 2(1)-q->1(1) ", "1(1)-p->3(1) ", "3(1)-s->3(1) "}));
      EXPECT_EQ(env.ll("r")->get_count(), 0) << "a refused link is not counted";
      // Only the first "q" and the first "s" were kept, so each counts once.
      EXPECT_EQ(env.ll("q")->get_count(), 1);
      EXPECT_EQ(env.ll("s")->get_count(), 1);
    } else {
      // Seven add_link calls give seven units, duplicates included, which is why "q" and "s" count
      // twice.
      EXPECT_EQ(graph->unit_count(), 7u);
      EXPECT_EQ(units, (std::vector<std::string>{"1(1)-p->2(1) ", "2(1)-q->1(1) ", "1(1)-r->2(1) ", "2(1)-q->1(1) ",
                                                 "1(1)-p->3(1) ", "3(1)-s->3(1) ", "3(1)-s->3(1) "}));
      EXPECT_EQ(env.ll("q")->get_count(), 2);
      EXPECT_EQ(env.ll("s")->get_count(), 2);
    }
  }
}

// Links given as 2->1 and then 1->2 end in one unit whose node 1 is node 1, because label "a" is
// smaller than "b". So "y" (1->2) is its one forward link and prints first, and "x" is its one
// backward link.
TEST(GraphLinks, LinksBothWaysFormOneTwoLinkUnitInInducedMode) {
  for (Kind kind : {Kind::directed_ig, Kind::undirected_ig}) {
    SCOPED_TRACE(kind_name(kind));
    Graph_env env;
    auto graph = make_graph(kind, 1);
    graph->add_node(1, env.nl("a"));
    graph->add_node(2, env.nl("b"));
    EXPECT_TRUE(graph->add_link(2, 1, env.ll("x")));
    EXPECT_TRUE(graph->add_link(1, 2, env.ll("y")));
    graph->normalize_units();
    ASSERT_EQ(graph->unit_count(), 1u);
    // The cast holds because this loop runs the induced kinds only.
    const auto& ig = static_cast<const Data_graph_for_ig&>(*graph);
    EXPECT_EQ(ig.unit_at(0).node1, 1u);
    EXPECT_EQ(ig.forward_of(0).size(), 1u);
    EXPECT_EQ(ig.backward_of(0).size(), 1u);
    EXPECT_EQ(unit_print(*graph, 0), "1(1)-y->2(1) 2(1)-x->1(1) ");
  }
}

TEST(GraphUnits, NormalizeUnitsAndOrderUnitsPerKind) {
  for (Kind kind : all_kinds) {
    SCOPED_TRACE(kind_name(kind));
    Graph_env env;
    auto graph = make_graph(kind, 1);
    graph->add_node(1, env.nl("a"));
    graph->add_node(2, env.nl("b"));
    graph->add_node(3, env.nl("c"));
    // Both links leave node 2, one toward the smaller label "a" and one toward the greater label
    // "c", so the two modes differ only in the first unit.
    graph->add_link(2, 1, env.ll("x"));
    graph->add_link(2, 3, env.ll("y"));
    graph->normalize_units();
    ASSERT_EQ(graph->unit_count(), 2u);
    // Induced-subgraph units put the smaller label at node 1; subgraph units the node their link leaves.
    EXPECT_EQ(pattern_of(*graph, 0).get_node1_label(), env.nl(is_induced(kind) ? "a" : "b"));
    // The second unit's node 1 holds "b" in both modes: "b" is smaller than "c", and the link "y"
    // leaves node 2.
    EXPECT_EQ(pattern_of(*graph, 1).get_node1_label(), env.nl("b"));
    graph->order_units();
    // Undirected graphs run every link from the smaller to the greater label; directed ones keep it.
    EXPECT_EQ(link_prints(*graph),
              (std::vector<std::string>{is_directed(kind) ? "2(1)-x->1(1)" : "1(1)-x->2(1)", "2(1)-y->3(1)"}));
  }
}

// Node lines come first, in node order, then one line per unit whose links each end in a space.
TEST(GraphPrint, WritesNodeLinesThenUnitLines) {
  Graph_env env;
  Directed_graph_for_sg sg(1);
  sg.add_node(1, env.nl("x"));
  sg.add_node(2, env.nl("y"));
  sg.add_link(1, 2, env.ll("z"));
  // The subgraph graph prints as expected without a call to normalize_units.
  EXPECT_EQ(print_of(sg), "1 1 x\n2 2 y\n1(1)-z->2(1) \n");

  Directed_graph_for_ig ig(2);
  ig.add_node(1, env.nl("x"));
  ig.add_node(2, env.nl("y"));
  ig.add_node(3, env.nl("x"));
  // Labels "x" < "y" make node 1 the node 1 of the 1-2 unit, so forward link "z" prints before
  // backward link "w"; the 3->1 link forms a unit of its own.
  ig.add_link(2, 1, env.ll("w"));
  ig.add_link(1, 2, env.ll("z"));
  ig.add_link(3, 1, env.ll("z"));
  ig.normalize_units();
  EXPECT_EQ(print_of(ig), "1 1 x\n2 2 y\n3 3 x\n1(1)-z->2(1) 2(1)-w->1(1) \n3(1)-z->1(1) \n");
}

// A copy reproduces the graph exactly, with the same labels (branches share
// them); rewriting the copy leaves the original as it was, and the other way
// round.
TEST(GraphCopy, CopiesStayApartWhenEitherIsRewritten) {
  for (Kind kind : all_kinds) {
    SCOPED_TRACE(kind_name(kind));
    // The factory of the current kind makes the pairs that chunk_pair rewrites with.
    Scoped_factory factory(kind);
    Graph_env env;
    auto source = make_graph(kind, 6);
    const char* labels[] = {"a", "b", "c", "d"};
    for (std::uint32_t k = 1; k <= 4; ++k) source->add_node(k, env.nl(labels[k - 1]));
    source->add_link(1, 2, env.ll("p"));
    source->add_link(2, 3, env.ll("q"));
    source->add_link(4, 3, env.ll("r"));
    source->add_link(3, 4, env.ll("s"));
    source->normalize_units();
    source->order_units();
    // A pair built from the first unit's pattern and chunked under a new label leaves the
    // four-node source with a node count of 3 before it is copied.
    auto first = factory.get().create_pair(pattern_of(*source, 0), &env.context);
    source->chunk_pair(env.context, 0, *first, env.node_labels.create("00001"));
    // The shared context is cleared after every chunk_pair, before the graphs are read again.
    env.context.clear_changes();
    ASSERT_EQ(source->get_node_count(), 3);

    // The copy keeps the source's graph number, node count, slots and dynamic type, and prints the
    // same.
    auto copy = source->copy();
    EXPECT_EQ(copy->get_graph_number(), 6);
    EXPECT_EQ(copy->get_node_count(), 3);
    EXPECT_EQ(copy->node_slots(), source->node_slots());
    EXPECT_EQ(typeid(*copy), typeid(*source));
    const std::string before = print_of(*source);
    EXPECT_EQ(print_of(*copy), before);
    // Labels compare by pointer: copy and source hold the same label objects.
    for (std::int32_t k = 1; k <= 4; ++k) EXPECT_EQ(copy->label_of(k), source->label_of(k));

    // Rewriting the copy changes the copy only.
    auto second = factory.get().create_pair(pattern_of(*copy, 0), &env.context);
    // Chunking the copy under "00002" takes its node count from 3 to 2, while the source still
    // prints as before.
    copy->chunk_pair(env.context, 0, *second, env.node_labels.create("00002"));
    env.context.clear_changes();
    EXPECT_EQ(print_of(*source), before);
    EXPECT_NE(print_of(*copy), before);
    EXPECT_EQ(copy->get_node_count(), 2);

    // And the other way round.
    const std::string rewritten = print_of(*copy);
    // The same pair chunked into the source under "00003" leaves the copy's print unchanged.
    source->chunk_pair(env.context, 0, *second, env.node_labels.create("00003"));
    env.context.clear_changes();
    EXPECT_EQ(print_of(*copy), rewritten);
  }
}

}  // namespace
}  // namespace murex::test
