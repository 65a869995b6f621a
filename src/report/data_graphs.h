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
#include <istream>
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

// The same rules one graph at a time, for files too large to hold.
class Data_graph_reader {
 public:
  // `in` must outlive the reader; `file` names it in errors.
  Data_graph_reader(std::istream& in, std::string file);
  // The next graph into `graph`; false when there is none left. Throws
  // Report_error as parse_data_graphs does, or when the stream fails.
  bool next(Labelled_graph& graph);

 private:
  void finish_links();

  std::istream& in_;
  std::string file_;
  std::size_t line_number_ = 0;
  bool ended_ = false;  // the current graph was ended by an empty line
  bool done_ = false;
  Labelled_graph current_;
  struct Pending {
    std::uint32_t from;
    std::int64_t to;
    std::string label;
    std::size_t line;
  };
  std::vector<Pending> pending_;
};

}  // namespace murex::report
