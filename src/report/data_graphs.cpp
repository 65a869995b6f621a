#include "report/data_graphs.h"

#include <cctype>

#include "report/report_error.h"
#include "report/text_lines.h"

namespace murex::report {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The tokens of a line: runs of characters other than blanks and tabs. A line
// of blanks only has one empty token, as murex reads it (a node with an empty label).
std::vector<std::string> tokens_of(const std::string& line) {
  std::vector<std::string> tokens;
  std::size_t k = 0;
  while (k < line.size()) {
    while (k < line.size() && is_blank(line[k])) ++k;
    const std::size_t start = k;
    while (k < line.size() && !is_blank(line[k])) ++k;
    if (k > start) tokens.push_back(line.substr(start, k - start));
  }
  return tokens;
}

struct Pending {
  std::uint32_t from;
  long long to;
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
    const std::vector<std::string> tokens = tokens_of(line);
    Labelled_graph& graph = graphs.back();
    const auto node = static_cast<std::uint32_t>(graph.nodes.size());
    graph.nodes.push_back(tokens.size() > 1 ? tokens[1] : std::string());
    for (std::size_t t = 2; t < tokens.size(); ++t) {
      const std::string& token = tokens[t];
      const std::size_t open = token.find('(');
      const std::size_t close = open == std::string::npos ? std::string::npos : token.find(')', open + 1);
      // The target as murex reads it: an optional sign, then the leading digits.
      std::size_t k = token[0] == '+' ? 1 : 0;
      long long target = 0;
      const std::size_t first_digit = k;
      for (; k < open && k < token.size() && std::isdigit(static_cast<unsigned char>(token[k])); ++k) {
        if (target < (1LL << 40)) target = target * 10 + (token[k] - '0');
      }
      if (close == std::string::npos || close == open + 1 || k == first_digit) {
        throw Report_error(file, line_number, "cannot read the link \"" + token + "\"");
      }
      pending.push_back({node, target, token.substr(open + 1, close - open - 1), line_number});
    }
  }
  if (!ended) finish();
  return graphs;
}

std::vector<Labelled_graph> read_data_graphs(const std::filesystem::path& path) {
  return parse_data_graphs(read_whole_file(path), path.string());
}

}  // namespace murex::report
