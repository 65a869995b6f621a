#pragma once
// Reader of edge lists, the plain form program graphs (call graphs, control-
// flow graphs) are often kept in:
//
//   # graph ID        starts a graph named ID (a file without one is one graph)
//   # nodes           the lines below are "node label" lines
//   # edges           the lines below are "source target [label]" lines (the default)
//   # anything else   a comment
//   source target [label]
//   node label
//
// Node names are any tokens without white space; nodes are numbered in the
// order they are first named within their graph. A link without a label is
// labelled "-". A node without a label (from a "# nodes" section or from the
// labels given for every graph) is labelled "-" when no node of the file has
// a label, else it is an error naming the line where the node first appears.
// Self-links are kept. A link repeated with the same label (in undirected
// graphs also in the other direction) is kept once, with one warning per file.

#include <istream>
#include <map>
#include <string>
#include <vector>

#include "convert/convert_error.h"
#include "convert/converted_graph.h"
#include "convert/label_names.h"

namespace murex::convert {

struct Edge_list_options {
  bool directed = false;
  const std::map<std::string, std::string>* node_labels = nullptr;  // for every graph, may be null
  Label_name_set names;
};

// The graphs of one file in file order (source_id: the "# graph" id, or
// `default_id` for a file without one; source_index: position from 1 within
// the file). Throws Convert_error naming the file and line.
std::vector<Converted_graph> read_edge_list(std::istream& in, const std::string& source, const std::string& default_id,
                                            const Edge_list_options& options, const Warning_sink& warn);

// A file of "node label" lines (blank lines and "#" lines skipped). Throws Convert_error.
std::map<std::string, std::string> read_node_labels(std::istream& in, const std::string& source);

}  // namespace murex::convert
