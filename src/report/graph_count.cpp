#include "report/graph_count.h"

#include "report/text_lines.h"

namespace murex::report {

std::size_t count_graphs(const std::string& text) {
  std::size_t graphs = 1;
  bool ended = false;  // the current graph was ended by a blank line
  // The lines as split_lines makes them, looked at in place: a line is
  // empty when it is "" or "\r" before its line feed.
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    // (A last line without a line feed is never empty: start < text.size().)
    const bool empty = end != std::string::npos && (end == start || (end == start + 1 && text[start] == '\r'));
    if (empty) {
      ended = true;
    } else if (ended) {
      ++graphs;
      ended = false;
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return graphs;
}

std::size_t count_graphs_in_file(const std::filesystem::path& path) { return count_graphs(read_whole_file(path)); }

}  // namespace murex::report
