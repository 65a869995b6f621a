#include "report/data_graphs.h"

#include <sstream>
#include <string_view>
#include <utility>

#include "report/report_error.h"
#include "report/text_lines.h"
#include "text/integers.h"
#include "text/lines.h"

namespace murex::report {
Data_graph_reader::Data_graph_reader(std::istream& in, std::string file) : in_(in), file_(std::move(file)) {}

void Data_graph_reader::finish_links() {
  for (Pending& link : pending_) {
    if (link.to < 1 || static_cast<std::size_t>(link.to) > current_.nodes.size()) {
      throw Report_error(file_, link.line, "a link names node " + std::to_string(link.to) +
                                               ", which has no line in its graph");
    }
    current_.links.push_back({link.from, static_cast<std::uint32_t>(link.to - 1), std::move(link.label)});
  }
  pending_.clear();
}

bool Data_graph_reader::next(Labelled_graph& graph) {
  if (done_) return false;
  std::string line;
  while (read_line(in_, line)) {
    ++line_number_;
    if (line.empty()) {
      if (ended_) continue;
      // The graph is whole at its first empty line.
      finish_links();
      ended_ = true;
      graph = std::move(current_);
      current_ = Labelled_graph();
      return true;
    }
    ended_ = false;
    // A line of blanks only has no tokens: a node with an empty label, as murex reads it.
    // The tokens are views into the line, taken one at a time.
    const std::string_view text(line);
    std::size_t at = 0;
    const auto next_token = [&]() -> std::string_view {
      while (at < text.size() && is_blank(text[at])) ++at;
      const std::size_t start = at;
      while (at < text.size() && !is_blank(text[at])) ++at;
      return text.substr(start, at - start);
    };
    const auto node = static_cast<std::uint32_t>(current_.nodes.size());
    next_token();  // the node's number, not read
    current_.nodes.emplace_back(next_token());
    for (std::string_view token = next_token(); !token.empty(); token = next_token()) {
      const std::size_t open = token.find('(');
      const std::size_t close = open == std::string_view::npos ? std::string_view::npos : token.find(')', open + 1);
      // The target as murex reads it: an optional sign, then the leading
      // digits. murex ends the run at a target below 1, so a minus here is a
      // damaged link, not a node number.
      const Leading_integer target = leading_integer(token.substr(0, open));
      if (close == std::string_view::npos || close == open + 1 || target.digits == 0 || target.negative) {
        throw Report_error(file_, line_number_, "cannot read the link \"" + std::string(token) + "\"");
      }
      pending_.push_back({node, target.value, std::string(token.substr(open + 1, close - open - 1)), line_number_});
    }
  }
  if (in_.bad()) throw Report_error(file_, "cannot be read");
  done_ = true;
  // Trailing empty lines add no graph; a file without lines is one graph without nodes.
  if (ended_) return false;
  finish_links();
  graph = std::move(current_);
  return true;
}

std::vector<Labelled_graph> parse_data_graphs(const std::string& text, const std::string& file) {
  std::istringstream in(text);
  Data_graph_reader reader(in, file);
  std::vector<Labelled_graph> graphs;
  Labelled_graph graph;
  while (reader.next(graph)) graphs.push_back(std::move(graph));
  return graphs;
}

std::vector<Labelled_graph> read_data_graphs(const std::filesystem::path& path) {
  return parse_data_graphs(read_whole_file(path), path.string());
}

}  // namespace murex::report
