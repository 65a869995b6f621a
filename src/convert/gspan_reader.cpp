/*
 * Reads gSpan text line by line into Converted_graph records, then attaches classes to them from a
 * separate class file. Gspan_parser treats the last element of graphs_ as the graph being built.
 * It keeps a map from that graph's node ids to node indices, and it collects the "e" lines seen so
 * far. finish() turns those pending edges into links when a "t" line, the "t # -1" line or the end
 * of input closes the graph. read_gspan adds stream and empty-file checks to the parser, and
 * assign_gspan_classes is then called on its result to match class lines by position or by "t #"
 * id.
 */
#include "convert/gspan_reader.h"

#include <map>
#include <optional>

#include "convert/text_lines.h"
#include "convert/tu_reader.h"

namespace murex::convert {
namespace {

// An edge held until its graph closes; it keeps the raw node ids and its own line number so an
// unknown-node error points at the "e" line, not at the line that closed the graph.
struct Pending_edge {
  std::string a;
  std::string b;
  std::string label;
  std::size_t line;
};

class Gspan_parser {
 public:
  Gspan_parser(std::istream& in, const std::string& source, const Label_name_set& names)
      : lines_(in, source), names_(names) {}

  std::vector<Converted_graph> parse() {
    while (lines_.next()) {
      const auto tokens = space_separated(lines_.line());
      if (tokens.empty()) continue;
      if (tokens[0] == "t") {
        if (tokens.size() < 3 || tokens[1] != "#") lines_.fail("expected \"t # id\", found \"" + lines_.line() + "\"");
        // Resolves the previous graph's edges before node_of_ is cleared for the next one; running
        // it before the "-1" test also closes the last graph when "t # -1" ends the file, leaving
        // the call after the loop with nothing pending.
        finish();
        if (tokens[2] == "-1") break;
        graphs_.emplace_back();
        // Set after emplace_back, so the first graph gets 1, the second 2, and so on.
        graphs_.back().source_index = graphs_.size();
        graphs_.back().source_id = tokens[2];
        // Node ids belong to one graph, so every graph may reuse "0", "1", ... .
        node_of_.clear();
        continue;
      }
      if (tokens[0] == "v") {
        if (tokens.size() != 3) lines_.fail("expected \"v id label\", found \"" + lines_.line() + "\"");
        auto& graph = current();
        // The index is the node count before the push: a graph whose lines are "v 7 C" then "v 3
        // N" maps "7" to 0 and "3" to 1; a repeated id fails the emplace.
        if (!node_of_.emplace(tokens[1], graph.nodes.size()).second) lines_.fail("node " + tokens[1] + " given twice");
        graph.nodes.push_back(label_name(names_.node, tokens[2], lines_, "node label"));
        continue;
      }
      if (tokens[0] == "e") {
        if (tokens.size() != 3 && tokens.size() != 4) {
          lines_.fail("expected \"e a b label\", found \"" + lines_.line() + "\"");
        }
        // Called only for its check that a "t" line came first; the graph itself is reached in
        // finish().
        current();
        // "e 0 1" gets unlabelled_link; "e 0 1 5" gets 5, or its name when names_.edge is set.
        const std::string label =
            tokens.size() == 4 ? label_name(names_.edge, tokens[3], lines_, "edge label") : std::string(unlabelled_link);
        pending_.push_back({tokens[1], tokens[2], label, lines_.number()});
        continue;
      }
      lines_.fail("line does not parse: \"" + lines_.line() + "\"");
    }
    finish();
    return std::move(graphs_);
  }

 private:
  // Fails the current line when a "v" or "e" line comes before any graph has started.
  Converted_graph& current() {
    if (graphs_.empty()) lines_.fail("node or edge before the first \"t #\" line");
    return graphs_.back();
  }

  // Links may name nodes given later in the graph, so they are resolved at its end.
  void finish() {
    // pending_ is filled only after current() has passed, so graphs_.back() exists whenever this
    // loop runs.
    for (const auto& edge : pending_) {
      const auto a = node_of_.find(edge.a);
      const auto b = node_of_.find(edge.b);
      if (a == node_of_.end() || b == node_of_.end()) {
        // Names the first endpoint that is unknown, checking a before b.
        throw Convert_error(lines_.source(), edge.line,
                            "edge to unknown node " + (a == node_of_.end() ? edge.a : edge.b) + " of graph " +
                                graphs_.back().source_id);
      }
      graphs_.back().links.push_back({a->second, b->second, edge.label});
    }
    pending_.clear();
  }

  Text_lines lines_;
  const Label_name_set& names_;
  std::vector<Converted_graph> graphs_;
  std::map<std::string, std::size_t> node_of_;
  std::vector<Pending_edge> pending_;
};

}  // namespace

std::vector<Converted_graph> read_gspan(std::istream& in, const std::string& source, const Label_name_set& names,
                                        const Warning_sink& /*warn*/) {
  // The warning sink is not used by this format.
  auto graphs = Gspan_parser(in, source, names).parse();
  // The parser stops at the end of input or on a read failure alike; bad() tells the two apart.
  if (in.bad()) throw Convert_error(source, 0, "read error");
  if (graphs.empty()) throw Convert_error(source, 0, "no graphs (no \"t # id\" line)");
  return graphs;
}

// The first non-blank line fixes the mode for the whole file: one token means positional classes,
// two tokens mean classes named by graph id.
void assign_gspan_classes(std::vector<Converted_graph>& graphs, std::istream& in, const std::string& source,
                          const Label_name_set& names) {
  Text_lines lines(in, source);
  std::optional<bool> by_id;  // known from the first line
  std::size_t position = 0;
  std::size_t first_blank = 0;
  std::map<std::string, std::size_t> graph_with_id;
  std::map<std::string, std::size_t> class_line_of;  // graph id -> class-file line
  std::string repeated_id;  // a "t #" id used by two graphs, which cannot be named by id
  // graph_with_id keeps the first graph for each id. A repeated id is only recorded here and is
  // refused later, and only in by-id mode, so positional class files still work with it.
  for (std::size_t g = 0; g < graphs.size(); ++g) {
    if (!graph_with_id.emplace(graphs[g].source_id, g).second && repeated_id.empty()) repeated_id = graphs[g].source_id;
  }
  std::vector<bool> assigned(graphs.size(), false);

  while (lines.next()) {
    const auto tokens = space_separated(lines.line());
    if (tokens.empty()) {
      if (first_blank == 0) first_blank = lines.number();
      continue;
    }
    if (first_blank != 0) throw Convert_error(source, first_blank, "empty line (every line must hold a class)");
    // Three or more tokens always fail; a line whose token count differs from the first line's
    // fails too, e.g. a file starting with "A g1" followed by a line "B".
    if (tokens.size() > 2 || (by_id && *by_id != (tokens.size() == 2))) {
      lines.fail(std::string("expected ") + (by_id && *by_id ? "\"class<TAB>graph id\"" : "one class") +
                 ", found \"" + lines.line() + "\"");
    }
    by_id = tokens.size() == 2;
    if (*by_id && !repeated_id.empty()) lines.fail("graph id " + repeated_id + " names several graphs");
    const std::string value = label_name(names.graph_class, tokens[0], lines, "class");
    if (!*by_id) {
      // position counts the class lines used so far, so a fourth positional line fails when there
      // are three graphs.
      if (position == graphs.size()) {
        lines.fail("more class lines than the " + std::to_string(graphs.size()) + " graphs");
      }
      graphs[position].class_value = value;
      assigned[position++] = true;
      continue;
    }
    const auto found = graph_with_id.find(tokens[1]);
    if (found == graph_with_id.end()) lines.fail("unknown graph id " + tokens[1]);
    // A second class for the same id reports the line that gave the first.
    if (!class_line_of.emplace(tokens[1], lines.number()).second) {
      lines.fail("graph id " + tokens[1] + " already has a class (line " + std::to_string(class_line_of[tokens[1]]) + ")");
    }
    graphs[found->second].class_value = value;
    assigned[found->second] = true;
  }
  if (in.bad()) throw Convert_error(source, 0, "read error");
  // In by-id mode the first graph without a class is named. Otherwise the count is reported at the
  // line after the last one read; an empty class file also ends here, since by_id is still unset
  // and value_or(false) picks the positional message with 0 class lines.
  for (std::size_t g = 0; g < graphs.size(); ++g) {
    if (assigned[g]) continue;
    if (by_id.value_or(false)) {
      throw Convert_error(source, 0, "graph " + graphs[g].source_id + " (graph " + std::to_string(g + 1) +
                                         " of the file) has no class line");
    }
    throw Convert_error(source, lines.number() + 1,
                        "missing class line: " + std::to_string(position) + " class lines for " +
                            std::to_string(graphs.size()) + " graphs");
  }
}

}  // namespace murex::convert
