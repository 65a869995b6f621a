#pragma once
// The graphs of a murex data file as plain labelled graphs, read by murex's
// own rules: one node per line (a number, not read; the label; then the links
// from this node as N(L), N being the target's line within the graph and L
// the link label), an empty line between graphs (runs of empty lines
// separate like one, trailing ones add no graph). murex-report reads the
// class files of a finished run, which murex has read already, so the
// checks here only keep a damaged file from being misread.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace murex::report {

struct Labelled_link {
  std::uint32_t from = 0;  // 0-based node of the line that names the link
  std::uint32_t to = 0;    // 0-based target node
  std::string label;
};

struct Labelled_graph {
  std::vector<std::string> nodes;  // node labels, by line within the graph
  std::vector<Labelled_link> links;
};

// Throws Report_error naming `file` and the line of a link that does not parse
// or names a node the graph has no line for.
std::vector<Labelled_graph> parse_data_graphs(const std::string& text, const std::string& file);

std::vector<Labelled_graph> read_data_graphs(const std::filesystem::path& path);

}  // namespace murex::report
