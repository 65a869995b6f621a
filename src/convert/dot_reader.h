#pragma once
// Reader of Graphviz DOT files, parsed by Graphviz's own library (cgraph):
//
// - every graph of the file is one graph (a file may hold several, one after
//   another), named by its name (an anonymous graph takes the file's name,
//   with its position in the file when the file holds several);
// - node labels come from the node attribute "label" (another with
//   node_attribute), link labels likewise from the edge attribute; "\N" in a
//   node label stands for the node's name, as Graphviz draws it; a link
//   without a label is labelled "-"; a node without one is labelled "-" when
//   no node of the file has a label, else it is an error naming the node;
// - "digraph" is directed, "graph" undirected; a file mixing the two is
//   refused; self-links and (outside "strict" graphs) parallel links are
//   kept; nodes of subgraphs belong to the graph, in the order the file
//   first names them.
//
// Syntax errors are the library's, with the line it gives.

#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "convert/convert_error.h"
#include "convert/converted_graph.h"
#include "convert/label_names.h"

namespace murex::convert {

struct Dot_options {
  std::optional<std::string> node_attribute;  // default "label"
  std::optional<std::string> edge_attribute;  // default "label"
  Label_name_set names;
};

using Dot_file = Directed_graph_file;

// Throws Convert_error naming the file (and the line for text that does not parse).
Dot_file read_dot_file(std::istream& in, const std::string& source, const std::string& default_id,
                       const Dot_options& options, const Warning_sink& warn);

}  // namespace murex::convert
