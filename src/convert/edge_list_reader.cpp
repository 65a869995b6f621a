/*
 * Parses edge-list text line by line through Text_lines, keeping one Graph_in_progress for each "#
 * graph" header, or a single graph under default_id when there is no header. Header lines switch
 * between node-label and link sections. Other lines add labels or links, and node_index names each
 * node the first time it appears and applies the labels given for every graph. A repeated link is
 * counted, not stored, and read_edge_list turns the count into one warning. When the input ends,
 * each unlabelled node becomes "-", or raises an error at the line that first named it if any node
 * in the file has a label.
 */
#include "convert/edge_list_reader.h"

#include <set>
#include <tuple>

#include "convert/text_lines.h"
#include "convert/tu_reader.h"

namespace murex::convert {
namespace {

// node_of maps a name to a node number. first_line and labelled are indexed by node number and
// grow with graph.nodes. links holds every link kept, with undirected ones stored smaller number
// first, so that repeats can be spotted.
struct Graph_in_progress {
  Converted_graph graph;
  std::map<std::string, std::size_t> node_of;
  std::vector<std::size_t> first_line;        // per node: the line naming it first
  std::vector<bool> labelled;                 // per node
  std::set<std::tuple<std::size_t, std::size_t, std::string>> links;
};

class Edge_list_parser {
 public:
  Edge_list_parser(std::istream& in, const std::string& source, const Edge_list_options& options)
      : lines_(in, source), options_(options) {}

  // repeats counts, across all graphs, each line whose link was already kept.
  std::vector<Converted_graph> parse(const std::string& default_id, std::size_t& repeats) {
    bool in_nodes = false;
    while (lines_.next()) {
      const auto tokens = space_separated(lines_.line());
      if (tokens.empty()) continue;
      // A first token starting with '#' makes the whole line a header or a comment; "#graph g1"
      // and "# graph g1" both yield the words {"graph", "g1"}.
      if (tokens[0][0] == '#') {
        // "# graph ID", "#graph ID": the words after the hash.
        std::vector<std::string> words = tokens;
        if (words[0] == "#") words.erase(words.begin());
        else words[0].erase(0, 1);
        if (!words.empty() && words[0] == "graph") {
          if (words.size() != 2) lines_.fail("expected \"# graph ID\", found \"" + lines_.line() + "\"");
          // Every "# graph" line opens a new graph, even when its id was used before, and the
          // section goes back to links.
          start(words[1]);
          in_nodes = false;
        } else if (words.size() == 1 && words[0] == "nodes") {
          in_nodes = true;
        } else if (words.size() == 1 && words[0] == "edges") {
          in_nodes = false;
        }
        continue;
      }
      // Data lines before any header go to a graph named default_id.
      if (graphs_.empty()) start(default_id);
      auto& current = graphs_.back();
      if (in_nodes) {
        if (tokens.size() != 2) lines_.fail("expected \"node label\", found \"" + lines_.line() + "\"");
        const std::size_t node = node_index(current, tokens[0]);
        // A node can be labelled only once, whether from a "# nodes" line or from the labels given
        // in the options.
        if (current.labelled[node]) lines_.fail("node " + tokens[0] + " has a label already");
        current.graph.nodes[node] = label_name(options_.names.node, tokens[1], lines_, "node label");
        current.labelled[node] = true;
        any_label_ = true;
        continue;
      }
      if (tokens.size() != 2 && tokens.size() != 3) {
        lines_.fail("expected \"source target [label]\", found \"" + lines_.line() + "\"");
      }
      const std::size_t a = node_index(current, tokens[0]);
      const std::size_t b = node_index(current, tokens[1]);
      const std::string label =
          tokens.size() == 3 ? label_name(options_.names.edge, tokens[2], lines_, "edge label") : std::string(unlabelled_link);
      // For an undirected graph the repeat key puts the smaller number first. So with x=0 and y=1,
      // "y x -" after "x y -" gives the same key (0,1,"-") and is a repeat. The link that is kept
      // is stored in the order it was written.
      const bool reversed = !options_.directed && b < a;
      if (!current.links.emplace(reversed ? b : a, reversed ? a : b, label).second) {
        ++repeats;
        continue;
      }
      current.graph.links.push_back({a, b, label});
    }
    // Input with no data and no header still yields one empty graph named default_id.
    if (graphs_.empty()) start(default_id);
    std::vector<Converted_graph> graphs;
    for (auto& pending : graphs_) {
      for (std::size_t node = 0; node < pending.graph.nodes.size(); ++node) {
        if (pending.labelled[node]) continue;
        if (any_label_) {
          throw Convert_error(lines_.source(), pending.first_line[node],
                              "node " + name_of(pending, node) + " of graph " + pending.graph.source_id +
                                  " has no label (other nodes have one)");
        }
        // The unlabelled-link text also serves as the label of an unlabelled node.
        pending.graph.nodes[node] = unlabelled_link;
      }
      graphs.push_back(std::move(pending.graph));
    }
    return graphs;
  }

 private:
  // source_index is read after the emplace, so it is the graph's position counting from 1.
  void start(const std::string& id) {
    graphs_.emplace_back();
    graphs_.back().graph.source_id = id;
    graphs_.back().graph.source_index = graphs_.size();
  }

  // Adds the node the first time it is seen, with its label from the given labels if there is one.
  // It records the current line for any later missing-label error.
  std::size_t node_index(Graph_in_progress& current, const std::string& name) {
    const auto [found, added] = current.node_of.emplace(name, current.graph.nodes.size());
    if (added) {
      std::string label;
      bool labelled = false;
      if (options_.node_labels != nullptr) {
        const auto given = options_.node_labels->find(name);
        if (given != options_.node_labels->end()) {
          label = label_name(options_.names.node, given->second, lines_, "node label");
          labelled = true;
          any_label_ = true;
        }
      }
      current.graph.nodes.push_back(label);
      current.labelled.push_back(labelled);
      current.first_line.push_back(lines_.number());
    }
    return found->second;
  }

  // Searches node_of by number; the name is used only in error messages.
  static std::string name_of(const Graph_in_progress& pending, std::size_t node) {
    for (const auto& [name, index] : pending.node_of) {
      if (index == node) return name;
    }
    return std::to_string(node + 1);
  }

  Text_lines lines_;
  const Edge_list_options& options_;
  std::vector<Graph_in_progress> graphs_;
  // Starts true when a non-empty labels map is given, so a node missing from the map is an error.
  // Example: with map {a: X}, the line "a b" makes b an error at that line. This relies on
  // options_ being declared above, because members are initialized in declaration order.
  bool any_label_ = options_.node_labels != nullptr && !options_.node_labels->empty();
};

}  // namespace

std::vector<Converted_graph> read_edge_list(std::istream& in, const std::string& source, const std::string& default_id,
                                            const Edge_list_options& options, const Warning_sink& warn) {
  std::size_t repeats = 0;
  auto graphs = Edge_list_parser(in, source, options).parse(default_id, repeats);
  // Checked after parsing, because the reader stops the same way at end of input and on a failure.
  if (in.bad()) throw Convert_error(source, 0, "read error");
  if (repeats != 0) {
    // Example: "g.txt: 3 repeated link(s) kept once".
    warn(source + ": " + std::to_string(repeats) + " repeated link(s) kept once" +
         (options.directed ? "" : " (undirected: a b and b a are one link)"));
  }
  return graphs;
}

std::map<std::string, std::string> read_node_labels(std::istream& in, const std::string& source) {
  Text_lines lines(in, source);
  std::map<std::string, std::string> labels;
  while (lines.next()) {
    const auto tokens = space_separated(lines.line());
    if (tokens.empty() || tokens[0][0] == '#') continue;
    if (tokens.size() != 2) lines.fail("expected \"node label\", found \"" + lines.line() + "\"");
    // A second label for the same node is refused and not overwritten.
    if (!labels.emplace(tokens[0], tokens[1]).second) lines.fail("node " + tokens[0] + " has a label already");
  }
  if (in.bad()) throw Convert_error(source, 0, "read error");
  // A labels file holding no labels is an error.
  if (labels.empty()) throw Convert_error(source, 0, "no node labels");
  return labels;
}

}  // namespace murex::convert
