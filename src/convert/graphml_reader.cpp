/*
 * Reads GraphML into Converted_graphs, using Boost.PropertyTree for the file's outline and
 * Boost.Graph's read_graphml for each graph. The text is first scanned for nesting depth, so the
 * recursive XML parser never gets a deeply nested document. Key and graph elements are gathered
 * from the root. Each graph is checked for its edgedefault, duplicate or nested nodes, hyperedges
 * and edges to undeclared nodes. It is then written out as a one-graph document with all the
 * file's keys and read again into a Collected_graph. A second pass, run once it is known whether
 * any node in the file has a label, checks and renames node and link labels.
 */
#include "convert/graphml_reader.h"

#include <boost/graph/graphml.hpp>
#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

#include "convert/tu_reader.h"

namespace murex::convert {
namespace {

namespace pt = boost::property_tree;

// Receives one graph from read_graphml: nodes and links by number, and the
// values of the two label keys.
class Collected_graph : public boost::mutate_graph {
 public:
  // The keys are the attr.name values whose properties are kept as labels; properties under any
  // other name are ignored.
  Collected_graph(bool directed, std::string node_key, std::string edge_key)
      : directed_(directed), node_key_(std::move(node_key)), edge_key_(std::move(edge_key)) {}

  bool is_directed() const override { return directed_; }
  // Vertices are numbered from 0 in the order the reader adds them, and that number is the handle
  // the reader passes back.
  boost::any do_add_vertex() override {
    node_labels_.emplace_back();
    return boost::any(node_labels_.size() - 1);
  }
  // Every edge is accepted, parallel ones included. The handles cast here are the numbers
  // do_add_vertex returned.
  std::pair<boost::any, bool> do_add_edge(boost::any source, boost::any target) override {
    links_.push_back({boost::any_cast<std::size_t>(source), boost::any_cast<std::size_t>(target), std::nullopt});
    return {boost::any(links_.size() - 1), true};
  }
  void set_graph_property(const std::string&, const std::string&, const std::string&) override {}
  void set_vertex_property(const std::string& name, boost::any vertex, const std::string& value,
                           const std::string&) override {
    // A property under the node key becomes the label of that vertex; a vertex without it keeps
    // nullopt.
    if (name == node_key_) node_labels_[boost::any_cast<std::size_t>(vertex)] = value;
  }
  void set_edge_property(const std::string& name, boost::any edge, const std::string& value,
                         const std::string&) override {
    if (name == edge_key_) links_[boost::any_cast<std::size_t>(edge)].label = value;
  }

  struct Link {
    std::size_t from;
    std::size_t to;
    std::optional<std::string> label;
  };
  const std::vector<std::optional<std::string>>& node_labels() const { return node_labels_; }
  const std::vector<Link>& links() const { return links_; }

 private:
  bool directed_;
  std::string node_key_;
  std::string edge_key_;
  std::vector<std::optional<std::string>> node_labels_;
  std::vector<Link> links_;
};

// Returns the attribute's value, or "" when it is absent. The path uses '/' as its separator so
// that names containing '.', such as "attr.name", are not split.
std::string attribute(const pt::ptree& element, const char* name) {
  return element.get<std::string>(pt::ptree::path_type(std::string("<xmlattr>/") + name, '/'), "");
}

// Whether a <key> with attr.name `name` applies to `what` ("node" or "edge").
bool has_key(const std::vector<const pt::ptree*>& keys, const std::string& name, const std::string& what) {
  for (const pt::ptree* key : keys) {
    const std::string applies = attribute(*key, "for");
    // A key declared for "all" applies to nodes and edges alike.
    if (attribute(*key, "attr.name") == name && (applies == what || applies == "all")) return true;
  }
  return false;
}

std::string renamed(const Label_names* names, const std::string& value, const std::string& source,
                    const std::string& graph, const char* what) {
  if (names == nullptr) return value;
  auto name = names->name_of(value);
  if (!name) throw Convert_error(source, 0, "graph " + graph + ": " + what + " " + value + " has no name in " + names->source());
  return *name;
}

// The deepest nesting of elements in `text` (comments, CDATA sections,
// processing instructions and declarations skipped), counted no further than
// `limit` + 1: the XML parser descends recursively, so a deeper document
// would exhaust the stack.
std::size_t element_depth(const std::string& text, std::size_t limit) {
  std::size_t depth = 0;
  std::size_t deepest = 0;
  std::size_t at = 0;
  // Moves `at` past the next `end`, or to the end of the text when there is none, so an unclosed
  // comment ends the scan.
  const auto skip_past = [&](const char* end) {
    const std::size_t found = text.find(end, at);
    at = found == std::string::npos ? text.size() : found + std::strlen(end);
  };
  while ((at = text.find('<', at)) != std::string::npos) {
    if (text.compare(at, 4, "<!--") == 0) {
      skip_past("-->");
    } else if (text.compare(at, 9, "<![CDATA[") == 0) {
      skip_past("]]>");
    } else if (text.compare(at, 2, "<?") == 0) {
      skip_past("?>");
    } else if (text.compare(at, 2, "<!") == 0) {
      skip_past(">");
    } else if (text.compare(at, 2, "</") == 0) {
      // The depth never drops below 0, so a stray closing tag cannot wrap it around.
      if (depth > 0) --depth;
      skip_past(">");
    } else {
      // A start tag: its end is the first ">" outside quoted attribute values.
      char quote = 0;
      // Quote state is tracked so that a '>' inside an attribute value does not end the tag.
      std::size_t k = at + 1;
      for (; k < text.size(); ++k) {
        const char c = text[k];
        if (quote != 0) {
          if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
          quote = c;
        } else if (c == '>') {
          break;
        }
      }
      // A tag ending in "/>" does not deepen; a tag left unterminated counts as an opening.
      // Example: "<a><b/><c>" gives a deepest nesting of 2.
      const bool empty_element = k < text.size() && text[k - 1] == '/';
      if (!empty_element) deepest = std::max(deepest, ++depth);
      // Stops as soon as the limit is passed, so the result never exceeds limit + 1.
      if (deepest > limit) return deepest;
      at = k;
    }
  }
  return deepest;
}

// Far more than GraphML needs (graphml, graph, node, data, and some markup
// inside data values).
constexpr std::size_t deepest_nesting = 256;

}  // namespace

Graphml_file read_graphml_file(std::istream& in, const std::string& source, const std::string& default_id,
                               const Graphml_options& options, const Warning_sink&) {
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw Convert_error(source, 0, "read error");
  if (element_depth(text, deepest_nesting) > deepest_nesting) {
    throw Convert_error(source, 0, "elements nested more than " + std::to_string(deepest_nesting) + " deep");
  }
  pt::ptree tree;
  try {
    std::istringstream xml(text);
    pt::read_xml(xml, tree);
  } catch (const pt::xml_parser_error& error) {
    // The parser's error carries the line number, which passes into the Convert_error.
    throw Convert_error(source, error.line(), "XML does not parse: " + error.message());
  }
  const auto root = tree.get_child_optional("graphml");
  if (!root) throw Convert_error(source, 0, "not GraphML (no <graphml> element)");

  std::vector<const pt::ptree*> keys;
  std::vector<const pt::ptree*> graph_elements;
  // Only direct children of <graphml> are taken as keys and graphs.
  for (const auto& [name, child] : *root) {
    if (name == "key") keys.push_back(&child);
    if (name == "graph") graph_elements.push_back(&child);
  }
  if (graph_elements.empty()) throw Convert_error(source, 0, "no <graph> element");
  const std::string node_key = options.node_key.value_or("label");
  const std::string edge_key = options.edge_key.value_or("label");
  // Only a key named in the options must be declared. Without a "label" key the default simply
  // finds no labels.
  if (options.node_key && !has_key(keys, node_key, "node")) {
    throw Convert_error(source, 0, "no node <key> with attr.name=\"" + node_key + "\"");
  }
  if (options.edge_key && !has_key(keys, edge_key, "edge")) {
    throw Convert_error(source, 0, "no edge <key> with attr.name=\"" + edge_key + "\"");
  }

  Graphml_file file;
  // Empty until the first graph, which then fixes the direction for the file.
  std::optional<bool> directed;
  bool any_label = false;
  std::vector<std::vector<std::string>> node_ids;  // per graph, in declaration order
  std::vector<Collected_graph> collected;
  for (std::size_t g = 0; g < graph_elements.size(); ++g) {
    const pt::ptree& element = *graph_elements[g];
    std::string id = attribute(element, "id");
    // Example: in a file with two graphs, an id-less second graph gets default_id + "#2".
    if (id.empty()) id = graph_elements.size() == 1 ? default_id : default_id + "#" + std::to_string(g + 1);
    const std::string edge_default = attribute(element, "edgedefault");
    // A missing edgedefault reads as "" and is refused here as well.
    if (edge_default != "directed" && edge_default != "undirected") {
      throw Convert_error(source, 0, "graph " + id + ": edgedefault must be \"directed\" or \"undirected\", not \"" +
                                         edge_default + "\"");
    }
    const bool graph_directed = edge_default == "directed";
    if (directed && *directed != graph_directed) {
      throw Convert_error(source, 0, "graph " + id + " is " + edge_default + ", an earlier graph is not");
    }
    directed = graph_directed;

    // The outline Boost's reader does not check: declared nodes, nothing nested.
    std::set<std::string> declared;
    // Node ids are kept in declaration order, which is the order the reader numbers them in.
    node_ids.emplace_back();
    for (const auto& [name, child] : element) {
      if (name == "node") {
        const std::string node = attribute(child, "id");
        if (!declared.insert(node).second) throw Convert_error(source, 0, "graph " + id + ": node " + node + " declared twice");
        if (child.count("graph") != 0) throw Convert_error(source, 0, "graph " + id + ": nested graphs are not read");
        node_ids.back().push_back(node);
      } else if (name == "hyperedge") {
        throw Convert_error(source, 0, "graph " + id + ": hyperedges are not read");
      }
    }
    // A separate pass after all nodes are known, because an edge may come before the nodes it
    // names.
    for (const auto& [name, child] : element) {
      if (name != "edge") continue;
      for (const char* end : {"source", "target"}) {
        const std::string node = attribute(child, end);
        if (declared.count(node) == 0) {
          throw Convert_error(source, 0, "graph " + id + ": an edge names the undeclared node \"" + node + "\"");
        }
      }
    }

    // Boost.Graph reads this graph alone, with the file's keys.
    pt::ptree single;
    // Copying the file's keys lets the reread graph resolve the same data keys as the original.
    pt::ptree& single_root = single.add_child("graphml", pt::ptree());
    for (const pt::ptree* key : keys) single_root.add_child("key", *key);
    single_root.add_child("graph", element);
    std::ostringstream text;
    pt::write_xml(text, single);
    std::istringstream reread(text.str());
    collected.emplace_back(graph_directed, node_key, edge_key);
    try {
      // Reads graph 0 of the one-graph document, which is this graph.
      boost::read_graphml(reread, collected.back(), 0);
    } catch (const boost::directed_graph_error&) {
      throw Convert_error(source, 0, "graph " + id + ": directed edges in an undirected graph");
    } catch (const boost::undirected_graph_error&) {
      throw Convert_error(source, 0, "graph " + id + ": undirected edges in a directed graph");
    } catch (const boost::parse_error& error) {
      throw Convert_error(source, 0, "graph " + id + ": " + error.error);
    } catch (const pt::ptree_error& error) {
      throw Convert_error(source, 0, "graph " + id + ": " + error.what());
    }
    // Labels are matched to ids by number, so the counts must agree.
    if (collected.back().node_labels().size() != node_ids.back().size()) {
      throw Convert_error(source, 0, "graph " + id + ": Boost.Graph read " +
                                         std::to_string(collected.back().node_labels().size()) + " nodes, " +
                                         std::to_string(node_ids.back().size()) + " declared");
    }
    // any_label is set across every graph before any node is checked.
    for (const auto& label : collected.back().node_labels()) any_label = any_label || label.has_value();
    Converted_graph graph;
    graph.source_id = id;
    graph.source_index = g + 1;
    file.graphs.push_back(std::move(graph));
  }

  for (std::size_t g = 0; g < file.graphs.size(); ++g) {
    Converted_graph& graph = file.graphs[g];
    const auto& labels = collected[g].node_labels();
    for (std::size_t k = 0; k < labels.size(); ++k) {
      // An unlabelled node is an error only when some node in the file has a label; otherwise it
      // becomes "-".
      if (!labels[k] && any_label) {
        throw Convert_error(source, 0, "graph " + graph.source_id + ": node " + node_ids[g][k] +
                                           " has no \"" + node_key + "\" (other nodes have one)");
      }
      graph.nodes.push_back(labels[k] ? renamed(options.names.node, *labels[k], source, graph.source_id, "node label")
                                      : std::string(unlabelled_link));
    }
    for (const auto& link : collected[g].links()) {
      graph.links.push_back({link.from, link.to,
                             link.label ? renamed(options.names.edge, *link.label, source, graph.source_id, "edge label")
                                        : std::string(unlabelled_link)});
    }
  }
  // Every graph sets `directed`, so this holds the direction all the graphs share.
  file.directed = directed.value_or(false);
  return file;
}

}  // namespace murex::convert
