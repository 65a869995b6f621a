#include "report/data_graphs.h"

#include <string_view>

#include "report/report_error.h"
#include "report/text_lines.h"
#include "text/integers.h"
#include "text/lines.h"

namespace murex::report {
namespace {

struct Pending {
  std::uint32_t from;
  std::int64_t to;
  std::string label;
  std::size_t line;
};

}  // namespace

std::vector<Labelled_graph> parse_data_graphs(const std::string& text, const std::string& file) {
  std::vector<Labelled_graph> graphs(1);
  std::vector<Pending> pending;
  std::size_t line_number = 0;
  bool ended = false;  // the current graph was ended by an empty line

  const auto finish = [&] {
    Labelled_graph& graph = graphs.back();
    for (Pending& link : pending) {
      if (link.to < 1 || static_cast<std::size_t>(link.to) > graph.nodes.size()) {
        throw Report_error(file, link.line, "a link names node " + std::to_string(link.to) +
                                                ", which has no line in its graph");
      }
      graph.links.push_back({link.from, static_cast<std::uint32_t>(link.to - 1), std::move(link.label)});
    }
    pending.clear();
  };

  for (const std::string& line : split_lines(text)) {
    ++line_number;
    if (line.empty()) {
      if (!ended) finish();
      ended = true;
      continue;
    }
    if (ended) {
      graphs.emplace_back();
      ended = false;
    }
    // A line of blanks only has no tokens: a node with an empty label, as murex reads it.
    const std::vector<std::string> tokens = blank_separated(line);
    Labelled_graph& graph = graphs.back();
    const auto node = static_cast<std::uint32_t>(graph.nodes.size());
    graph.nodes.push_back(tokens.size() > 1 ? tokens[1] : std::string());
    for (std::size_t t = 2; t < tokens.size(); ++t) {
      const std::string& token = tokens[t];
      const std::size_t open = token.find('(');
      const std::size_t close = open == std::string::npos ? std::string::npos : token.find(')', open + 1);
      // The target as murex reads it: an optional sign, then the leading
      // digits. murex ends the run at a target below 1, so a minus here is a
      // damaged link, not a node number.
      const Leading_integer target = leading_integer(std::string_view(token).substr(0, open));
      if (close == std::string::npos || close == open + 1 || target.digits == 0 || target.negative) {
        throw Report_error(file, line_number, "cannot read the link \"" + token + "\"");
      }
      pending.push_back({node, target.value, token.substr(open + 1, close - open - 1), line_number});
    }
  }
  if (!ended) finish();
  return graphs;
}

std::vector<Labelled_graph> read_data_graphs(const std::filesystem::path& path) {
  return parse_data_graphs(read_whole_file(path), path.string());
}

}  // namespace murex::report
