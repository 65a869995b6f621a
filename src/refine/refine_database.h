#pragma once
// The graphs a refinement searches, in flat arrays: every node of every
// graph has one global number, its label, its links to other nodes (with
// their label and direction) and the labels of its links to itself.
//
// Containment is that of murex-report's exact support: links of a data
// graph that join the same two nodes the same way (either way, undirected)
// with the same label count once, and a pattern link is matched by any data
// link between the images of its ends with its label (in its direction,
// directed). Labels are numbers from 0; `Label_ids` turns names into them.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace murex::refine {

struct Input_link {
  std::uint32_t from = 0;  // 0-based nodes of the graph
  std::uint32_t to = 0;
  std::uint32_t label = 0;
};

struct Input_graph {
  std::vector<std::uint32_t> nodes;  // node label per node
  std::vector<Input_link> links;
};

// Names to numbers 0, 1, ... in order of first sight.
class Label_ids {
 public:
  std::uint32_t id(const std::string& name);
  // The number of `name`, or -1 when it was never seen.
  std::int64_t find(const std::string& name) const;
  const std::string& name(std::uint32_t id) const { return names_[id]; }
  std::size_t size() const { return names_.size(); }

 private:
  std::unordered_map<std::string, std::uint32_t> ids_;
  std::vector<std::string> names_;
};

// A link seen from one of its nodes.
struct Adjacent {
  std::uint32_t node;   // the other node (global number)
  std::uint32_t label;  // link label
  std::uint32_t way;    // 0: leaving this node (or undirected), 1: entering it
};

class Refine_database {
 public:
  // `classes[c]` holds the graphs of class c in file order. Throws
  // std::invalid_argument on a link to a node the graph does not have.
  Refine_database(const std::vector<std::vector<Input_graph>>& classes, bool directed);

  bool directed() const { return directed_; }
  std::size_t class_count() const { return class_sizes_.size(); }
  const std::vector<std::uint32_t>& class_sizes() const { return class_sizes_; }
  std::size_t graph_count() const { return graph_class_.size(); }
  std::uint32_t class_of(std::uint32_t graph) const { return graph_class_[graph]; }
  // 1-based number of the graph within its class file.
  std::uint32_t number_in_class(std::uint32_t graph) const { return graph_number_[graph]; }
  // The global number of graph `number` (1-based) of class `c`.
  std::uint32_t graph_of(std::uint32_t c, std::uint32_t number) const { return class_begin_[c] + number - 1; }

  std::uint32_t first_node(std::uint32_t graph) const { return graph_nodes_[graph]; }
  std::uint32_t end_node(std::uint32_t graph) const { return graph_nodes_[graph + 1]; }
  std::uint32_t label(std::uint32_t node) const { return node_label_[node]; }
  const Adjacent* adjacent_begin(std::uint32_t node) const { return adjacent_.data() + adjacent_begin_[node]; }
  const Adjacent* adjacent_end(std::uint32_t node) const { return adjacent_.data() + adjacent_begin_[node + 1]; }
  const std::uint32_t* self_begin(std::uint32_t node) const { return self_.data() + self_begin_[node]; }
  const std::uint32_t* self_end(std::uint32_t node) const { return self_.data() + self_begin_[node + 1]; }

  // A link from x to y (directed) or between them (undirected) with `label`.
  bool has_link(std::uint32_t x, std::uint32_t y, std::uint32_t label) const;
  bool has_self(std::uint32_t x, std::uint32_t label) const;

  std::uint32_t node_label_bound() const { return node_label_bound_; }  // labels are below it
  std::uint32_t link_label_bound() const { return link_label_bound_; }

 private:
  bool directed_;
  std::vector<std::uint32_t> class_sizes_;
  std::vector<std::uint32_t> class_begin_;
  std::vector<std::uint32_t> graph_class_;
  std::vector<std::uint32_t> graph_number_;
  std::vector<std::uint32_t> graph_nodes_;  // first node of each graph, one more entry ends the last
  std::vector<std::uint32_t> node_label_;
  std::vector<std::uint32_t> adjacent_begin_;
  std::vector<Adjacent> adjacent_;  // per node sorted by (node, label, way)
  std::vector<std::uint32_t> self_begin_;
  std::vector<std::uint32_t> self_;  // per node sorted, each once
  std::uint32_t node_label_bound_ = 0;
  std::uint32_t link_label_bound_ = 0;
};

}  // namespace murex::refine
