#pragma once
// Reader of GraphML files. The XML is parsed with Boost.PropertyTree (the
// parser Boost.Graph's GraphML reader is built on), each <graph> element is
// then read by Boost.Graph's read_graphml into plain nodes and links:
//
// - every <graph> child of <graphml> is one graph, named by its id (a file's
//   only graph without an id takes the file's name);
// - node labels come from the node data key whose attr.name is "label"
//   (another with node_key), link labels likewise from the edge data key; a
//   missing value is "-" ... unless some node of the file has a label, then a
//   node without one is an error;
// - edgedefault="directed" or "undirected" (required, as GraphML says) tells
//   the direction; a graph mixing directed and undirected edges is refused;
// - self-links and parallel links are kept; an edge naming an undeclared node,
//   nested graphs and hyperedges are errors;
// - a document with elements nested more than 256 deep is refused before it
//   is parsed (the XML parser descends recursively).

#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "convert/convert_error.h"
#include "convert/converted_graph.h"
#include "convert/label_names.h"

namespace murex::convert {

struct Graphml_options {
  std::optional<std::string> node_key;  // attr.name of the node labels; default "label" (may be absent)
  std::optional<std::string> edge_key;  // attr.name of the link labels; default "label" (may be absent)
  Label_name_set names;
};

using Graphml_file = Directed_graph_file;

// Throws Convert_error naming the file (and the line for XML that does not parse).
Graphml_file read_graphml_file(std::istream& in, const std::string& source, const std::string& default_id,
                               const Graphml_options& options, const Warning_sink& warn);

}  // namespace murex::convert
