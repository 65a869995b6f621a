/*
 * Checks containment of a labelled pattern in a labelled graph in two independent ways, so a test
 * can compare them. vf2_holds builds two Boost graphs with boost_graph and asks holds whether
 * Boost's VF2 finds a subgraph monomorphism under label-set inclusion. plan_finds runs Match_plan
 * on the same graphs. When Match_plan reports a map, plan_finds checks that map directly with
 * is_map. Pattern links arrive 1-based as Pattern_link and are shifted to 0-based node indices
 * before any Boost graph is built.
 */
#include "vf2_reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <utility>

#include "report/exact_support.h"
#include "report/subgraph_matcher.h"

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/vf2_sub_graph_iso.hpp>

namespace murex::report::test {
namespace {

// The label must match exactly; self holds the labels of a node's self links, kept sorted so that
// std::includes can test inclusion.
struct Vertex {
  std::string label;
  std::vector<std::string> self;  // sorted, each once
};
// Holds the labels of every link joining the same two nodes; in an undirected graph, links in both
// directions end up here.
struct Edge {
  std::vector<std::string> labels;  // sorted, each once
};

using Directed_graph = boost::adjacency_list<boost::vecS, boost::vecS, boost::bidirectionalS, Vertex, Edge>;
using Undirected_graph = boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS, Vertex, Edge>;

// Keeps the vector sorted without repeats: inserting "y" into {"x","z"} gives {"x","y","z"}, and
// inserting "x" again leaves it unchanged.
void insert_sorted(std::vector<std::string>& set, const std::string& value) {
  const auto at = std::lower_bound(set.begin(), set.end(), value);
  if (at == set.end() || *at != value) set.insert(at, value);
}

// With vecS, vertex i is nodes[i], so link ends are 0-based indices into nodes.
template <class G>
G boost_graph(const std::vector<std::string>& nodes, const std::vector<std::pair<std::pair<std::size_t, std::size_t>, std::string>>& links,
              bool directed) {
  G g;
  for (const std::string& label : nodes) boost::add_vertex(Vertex{label, {}}, g);
  // Gathers the labels per node pair first so each pair gets one Boost edge carrying a label set,
  // not one parallel edge per link.
  std::map<std::pair<std::size_t, std::size_t>, std::vector<std::string>> between;
  for (const auto& [ends, label] : links) {
    auto key = ends;
    if (key.first == key.second) {
      insert_sorted(g[key.first].self, label);
      continue;
    }
    // Undirected links (3,1) and (1,3) both become key (1,3) and merge; directed ones stay two
    // edges.
    if (!directed && key.first > key.second) std::swap(key.first, key.second);
    insert_sorted(between[key], label);
  }
  for (auto& [key, labels] : between) boost::add_edge(key.first, key.second, Edge{std::move(labels)}, g);
  return g;
}

// Returns true once VF2 finds an injective map of small's vertices into large. Each small edge
// must land on a large edge whose label set includes its own; extra large edges are allowed.
template <class G>
bool holds(const G& large, const G& small) {
  bool found = false;
  // Returning false stops the search after the first mapping; found records that one existed.
  const auto on_match = [&found](const auto&, const auto&) {
    found = true;
    return false;
  };
  const auto same_vertex = [&](auto a, auto b) {
    const Vertex& x = small[a];
    const Vertex& y = large[b];
    return x.label == y.label && std::includes(y.self.begin(), y.self.end(), x.self.begin(), x.self.end());
  };
  const auto same_edge = [&](auto a, auto b) {
    const auto& x = small[a].labels;
    const auto& y = large[b].labels;
    return std::includes(y.begin(), y.end(), x.begin(), x.end());
  };
  // vertex_order_by_mult(small) is the vertex order Boost requires for the pattern graph.
  boost::vf2_subgraph_mono(small, large, on_match, boost::vertex_order_by_mult(small),
                           boost::edges_equivalent(same_edge).vertices_equivalent(same_vertex));
  return found;
}

template <class G>
bool holds_as(const Labelled_graph& graph, const std::vector<std::string>& nodes, const std::vector<Pattern_link>& links,
              bool directed) {
  std::vector<std::pair<std::pair<std::size_t, std::size_t>, std::string>> graph_links;
  for (const Labelled_link& link : graph.links) graph_links.push_back({{link.from, link.to}, link.label});
  std::vector<std::pair<std::pair<std::size_t, std::size_t>, std::string>> pattern_links;
  // Pattern ends are 1-based, so a link from 1 to 2 becomes the pair (0,1).
  for (const Pattern_link& link : links) pattern_links.push_back({{link.from - 1, link.to - 1}, link.label});
  return holds(boost_graph<G>(graph.nodes, graph_links, directed), boost_graph<G>(nodes, pattern_links, directed));
}

}  // namespace

bool vf2_holds(const Labelled_graph& graph, const std::vector<std::string>& nodes,
               const std::vector<Pattern_link>& links, bool directed) {
  // Returns early when the pattern has more nodes than the graph, since no injective map is
  // possible.
  if (nodes.size() > graph.nodes.size()) return false;
  return directed ? holds_as<Directed_graph>(graph, nodes, links, true)
                  : holds_as<Undirected_graph>(graph, nodes, links, false);
}

bool vf2_holds(const Labelled_graph& graph, const Labelled_graph& pattern, bool directed) {
  std::vector<Pattern_link> links;
  // Shifts 0-based ends up by one, because the other overload subtracts one again; the third field
  // is 0 and plays no part in holds_as.
  for (const Labelled_link& link : pattern.links) links.push_back({link.from + 1, link.to + 1, 0, link.label});
  return vf2_holds(graph, pattern.nodes, links, directed);
}

Pattern pattern_of(const Labelled_graph& graph) {
  Pattern pattern;
  pattern.nodes = graph.nodes;
  for (const Labelled_link& link : graph.links) pattern.links.push_back({link.from + 1, link.to + 1, 0, link.label});
  return pattern;
}

// Expects map to hold one graph node per pattern node, in pattern order.
bool is_map(const Labelled_graph& graph, const Labelled_graph& pattern, const std::vector<std::uint32_t>& map,
            bool directed) {
  std::set<std::tuple<std::uint32_t, std::uint32_t, std::string>> present;
  for (const Labelled_link& link : graph.links) {
    present.insert({link.from, link.to, link.label});
    // Undirected links are recorded both ways, so a pattern link matches in either direction.
    if (!directed) present.insert({link.to, link.from, link.label});
  }
  // Duplicates collapse in the set: map {0,2,0} gives a set of size 2, not 3, so the map is not
  // injective.
  if (std::set<std::uint32_t>(map.begin(), map.end()).size() != map.size()) return false;
  for (std::size_t v = 0; v < map.size(); ++v) {
    if (map[v] >= graph.nodes.size() || graph.nodes[map[v]] != pattern.nodes[v]) return false;
  }
  for (const Labelled_link& link : pattern.links) {
    // A pattern link needs a graph link with the same label between the mapped ends.
    if (present.count({map[link.from], map[link.to], link.label}) == 0) return false;
  }
  return true;
}

bool plan_finds(const Labelled_graph& graph, const Labelled_graph& pattern, bool directed, const std::string& where) {
  // One Label_ids for both graphs, with graph names registered first, so a name gets the same id
  // in target and pattern; pattern-only names get ids too.
  Label_ids ids;
  for (const std::string& name : graph.nodes) ids.node(name);
  for (const Labelled_link& link : graph.links) ids.link(link.label);
  for (const std::string& name : pattern.nodes) ids.node(name);
  for (const Labelled_link& link : pattern.links) ids.link(link.label);
  const Flat_graph target = flat_graph_of(graph, ids, directed);
  std::vector<int> labels;
  for (const std::string& name : pattern.nodes) labels.push_back(ids.find_node(name));
  std::vector<Id_link> links;
  for (const Labelled_link& link : pattern.links) links.push_back({link.from, link.to, ids.find_link(link.label)});
  // The plan is built with a function that returns 1 for every argument.
  const Match_plan plan(Flat_graph(labels, links, directed), [](int) { return std::size_t{1}; });
  std::vector<std::uint32_t> map(pattern.nodes.size());
  // The && short-circuits, so find runs, and writes into map, only when may_hold passes.
  const bool holds = plan.may_hold(target) && plan.find(target, 0, map.data()) == Containment::present;
  if (holds) {
    // Only a reported map is checked; where names the case in the failure.
    EXPECT_TRUE(is_map(graph, pattern, map, directed)) << where;
  }
  return holds;
}

}  // namespace murex::report::test
