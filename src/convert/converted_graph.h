#pragma once
// One graph as a reader produced it, before it is written as murex data:
// labelled nodes, labelled links between them (undirected, or from `from` to
// `to` in a directed conversion; a link may join a node to itself), its class
// and where it came from.

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "convert/molecule_typing.h"

namespace murex::convert {

struct Converted_link {
  std::size_t from;  // 0-based node indices into Converted_graph::nodes
  std::size_t to;
  std::string label;
};

struct Converted_graph {
  std::vector<std::string> nodes;  // node labels; node k is written on line k + 1
  std::vector<Converted_link> links;
  std::string class_value;
  std::size_t source_index = 0;  // 1-based position (or TU graph id) in the source
  std::string source_id;         // its identity in the source (gSpan id, title, TU id)
};

// The graphs read from a source, in source order, and the order of their
// classes: class_order[k] becomes murex's class k. Values absent from
// class_order are not allowed.
struct Conversion {
  std::string source;  // names the input in warnings
  std::vector<Converted_graph> graphs;
  std::vector<std::string> class_order;
  // What a class value stands for when it is not the value itself as read
  // (a range of a field's values, say "ACTIVITY < 7" for below_7); written to
  // the class table.
  std::map<std::string, std::string> class_origin;
  bool directed = false;  // the links have a direction: murex runs with -d 1
  std::optional<Molecule_typing> typing;  // molecules: how they were read (typing.tsv)
};

// The distinct class values of `graphs` in ascending order: numerically when
// every value is a decimal number, otherwise byte by byte.
std::vector<std::string> ascending_class_values(const std::vector<Converted_graph>& graphs);

// The graphs of a file whose format says whether they are directed
// (GraphML's edgedefault, DOT's digraph).
struct Directed_graph_file {
  std::vector<Converted_graph> graphs;  // source_index: position in the file from 1
  bool directed = false;                // every graph of the file is directed (else none is)
};

}  // namespace murex::convert
