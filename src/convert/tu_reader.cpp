/*
 * Reads a graph dataset in the TU format, a set of text files holding one value or one edge per
 * line, into a Conversion of labelled graphs. The graph labels fix the number of graphs, the graph
 * indicator assigns each global node to a graph, and node labels pair with indicator lines by
 * position. Each adjacency line must join two nodes of one graph; it is paired with its edge label
 * by position and tallied per graph under its unordered node pair and label. The tallies then
 * become links in first-seen order. Labels are turned into names through the given Label_name_set,
 * and the class order follows the raw class values.
 */
#include "convert/tu_reader.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "convert/text_lines.h"
#include "text/integers.h"

namespace murex::convert {
namespace {

// A trimmed value and the line it came from, kept so that later checks can name that line.
struct Value {
  std::string text;
  std::size_t line;
};

// One value per line (white space around it is dropped, white space inside
// it is an error); blank lines are allowed only after the last value, as
// anywhere else they would shift every following line onto the wrong item.
std::vector<Value> read_values(const Named_stream& stream) {
  std::vector<Value> values;
  Text_lines lines(*stream.in, stream.name);
  // Holds the line of the first blank line, or 0 while none has been seen; lines are numbered from
  // 1, so 0 cannot be a real line.
  std::size_t first_blank = 0;
  while (lines.next()) {
    const std::string_view cell = trimmed(lines.line());
    if (cell.empty()) {
      if (first_blank == 0) first_blank = lines.number();
      continue;
    }
    // A value after a blank line is reported at the blank line, where the shift began.
    if (first_blank != 0) {
      throw Convert_error(stream.name, first_blank, "empty line (every line must hold one value)");
    }
    // "1 2" is neither 1 nor 2 nor 12: a value with white space inside is
    // refused rather than guessed at.
    if (std::find_if(cell.begin(), cell.end(), is_space) != cell.end()) {
      lines.fail("expected one value, found \"" + std::string(cell) + "\" (white space inside a value)");
    }
    values.push_back({std::string(cell), lines.number()});
  }
  // bad() separates a read failure from the normal end of the stream.
  if (stream.in->bad()) throw Convert_error(stream.name, 0, "read error");
  return values;
}

// Maps a value to its name when a name table is given; without one the value's text is used as it
// stands. A value the table lacks throws at the value's line, worded with what.
std::string named(const Label_names* names, const Value& value, const std::string& source, const char* what) {
  if (names == nullptr) return value.text;
  auto name = names->name_of(value.text);
  if (!name) {
    throw Convert_error(source, value.line,
                        std::string(what) + " " + value.text + " has no name in " + names->source());
  }
  return *name;
}

// Parses an integer, allowing a leading plus, and keeps it within 1..last; with last 5, "+3" gives
// 3 while "0" and "6" throw.
std::int64_t integer_in(const Value& value, std::int64_t last, const std::string& source, const char* what) {
  const auto number = parse_integer(value.text, Plus_sign::accepted);
  if (!number) throw Convert_error(source, value.line, std::string("expected ") + what + ", found \"" + value.text + "\"");
  if (*number < 1 || *number > last) {
    throw Convert_error(source, value.line,
                        std::string(what) + " " + value.text + " is not between 1 and " + std::to_string(last));
  }
  return *number;
}

// Every graph's links keyed by their two nodes and label, so that the two
// directions of an edge become one link; the value keeps first-seen order.
struct Edge_tally {
  // Position in first-seen order within its graph: the map's size when the key was first added.
  std::size_t order;
  // The number of adjacency lines seen for this key, both directions together.
  std::size_t count;
};
using Edge_key = std::tuple<std::size_t, std::size_t, std::string>;

}  // namespace

Conversion read_tu(const Tu_files& files, const Label_name_set& names, const Warning_sink& warn) {
  const std::vector<Value> graph_labels = read_values(files.graph_labels);
  const std::vector<Value> indicator = read_values(files.graph_indicator);
  const std::vector<Value> node_labels = read_values(files.node_labels);
  const auto graph_count = static_cast<std::int64_t>(graph_labels.size());
  // An empty graph-label file throws here, before the other files are compared.
  if (graph_count == 0) throw Convert_error(files.graph_labels.name, 0, "no graphs");

  if (node_labels.size() != indicator.size()) {
    if (node_labels.size() > indicator.size()) {
      throw Convert_error(files.node_labels.name, node_labels[indicator.size()].line,
                          "more node labels than the " + std::to_string(indicator.size()) + " nodes of " +
                              files.graph_indicator.name);
    }
    throw Convert_error(files.node_labels.name, 0,
                        std::to_string(node_labels.size()) + " node labels for the " +
                            std::to_string(indicator.size()) + " nodes of " + files.graph_indicator.name);
  }

  Conversion conversion;
  conversion.source = files.adjacency.name;
  // There is one graph per graph-label line, and graph g gets number and id g + 1.
  conversion.graphs.resize(graph_labels.size());
  for (std::size_t g = 0; g < graph_labels.size(); ++g) {
    auto& graph = conversion.graphs[g];
    graph.source_index = g + 1;
    graph.source_id = std::to_string(g + 1);
    graph.class_value = named(names.graph_class, graph_labels[g], files.graph_labels.name, "class");
  }

  // Node i (1-based) lives in graph_of[i - 1] as local node local_of[i - 1].
  std::vector<std::size_t> graph_of(indicator.size());
  std::vector<std::size_t> local_of(indicator.size());
  for (std::size_t i = 0; i < indicator.size(); ++i) {
    // local_of is the graph's node count before this node, so nodes keep their file order within
    // their graph even when the indicator interleaves graphs; indicator 1,2,1 makes global node 3
    // local node 1 of graph 1.
    const auto g = static_cast<std::size_t>(integer_in(indicator[i], graph_count, files.graph_indicator.name, "graph id"));
    auto& graph = conversion.graphs[g - 1];
    graph_of[i] = g - 1;
    local_of[i] = graph.nodes.size();
    graph.nodes.push_back(named(names.node, node_labels[i], files.node_labels.name, "node label"));
  }

  std::vector<Value> edge_labels;
  // Without an edge-label file every link gets unlabelled_link.
  if (files.edge_labels) edge_labels = read_values(*files.edge_labels);

  std::vector<std::map<Edge_key, Edge_tally>> tallies(conversion.graphs.size());
  std::size_t loops = 0;
  std::size_t edge_count = 0;
  const auto node_count = static_cast<std::int64_t>(indicator.size());
  Text_lines lines(*files.adjacency.in, files.adjacency.name);
  // The same rule as in read_values applies: a blank line may only come after the last edge.
  std::size_t first_blank = 0;
  while (lines.next()) {
    const std::string_view text = trimmed(lines.line());
    if (text.empty()) {
      if (first_blank == 0) first_blank = lines.number();
      continue;
    }
    if (first_blank != 0) throw Convert_error(files.adjacency.name, first_blank, "empty line (every line must hold one edge)");
    const std::size_t comma = text.find(',');
    // A line needs exactly one comma, so "1,2,3" and "1 2" both throw.
    if (comma == std::string_view::npos || text.find(',', comma + 1) != std::string_view::npos) {
      lines.fail("expected \"a, b\", found \"" + lines.line() + "\"");
    }
    const Value a{std::string(trimmed(text.substr(0, comma))), lines.number()};
    const Value b{std::string(trimmed(text.substr(comma + 1))), lines.number()};
    const auto from = static_cast<std::size_t>(integer_in(a, node_count, files.adjacency.name, "node")) - 1;
    const auto to = static_cast<std::size_t>(integer_in(b, node_count, files.adjacency.name, "node")) - 1;
    // The edge is counted before the self-loop test, so a self-loop still takes its edge label.
    ++edge_count;
    std::string label = unlabelled_link;
    if (files.edge_labels) {
      // Labels pair with adjacency lines by position; running out throws at once and names the
      // adjacency line.
      if (edge_count > edge_labels.size()) {
        throw Convert_error(files.edge_labels->name, 0,
                            std::to_string(edge_labels.size()) + " edge labels for more edges in " + files.adjacency.name +
                                " (line " + std::to_string(lines.number()) + ")");
      }
      label = named(names.edge, edge_labels[edge_count - 1], files.edge_labels->name, "edge label");
    }
    // An edge joining two different graphs throws.
    if (graph_of[from] != graph_of[to]) {
      lines.fail("edge between node " + a.text + " of graph " + std::to_string(graph_of[from] + 1) + " and node " +
                 b.text + " of graph " + std::to_string(graph_of[to] + 1));
    }
    if (from == to) {
      ++loops;
      continue;
    }
    // The local indices are ordered so that "2,5" and "5,2" share one key.
    const std::size_t lo = std::min(local_of[from], local_of[to]);
    const std::size_t hi = std::max(local_of[from], local_of[to]);
    auto& tally = tallies[graph_of[from]];
    // If the key already exists, the new tally is discarded and only the count grows; the order
    // argument is read before insertion, so the first key gets 0.
    auto [entry, inserted] = tally.try_emplace(Edge_key{lo, hi, std::move(label)}, Edge_tally{tally.size(), 0});
    ++entry->second.count;
  }
  if (files.adjacency.in->bad()) throw Convert_error(files.adjacency.name, 0, "read error");
  // Any shortfall already threw inside the loop, so a mismatch here means extra labels, and
  // edge_labels[edge_count] is the first unused one.
  if (files.edge_labels && edge_labels.size() != edge_count) {
    throw Convert_error(files.edge_labels->name, edge_labels[edge_count].line,
                        "more edge labels than the " + std::to_string(edge_count) + " edges of " + files.adjacency.name);
  }
  if (loops != 0) {
    warn(files.adjacency.name + ": " + std::to_string(loops) + " self-loop line(s) dropped (a link needs two nodes)");
  }

  for (std::size_t g = 0; g < tallies.size(); ++g) {
    std::vector<const std::pair<const Edge_key, Edge_tally>*> in_order(tallies[g].size());
    // The map is sorted by key; order puts each entry back where it was first seen.
    for (const auto& entry : tallies[g]) in_order[entry.second.order] = &entry;
    for (const auto* entry : in_order) {
      const auto& [lo, hi, label] = entry->first;
      // An edge listed in both directions has count 2 and yields one link; counts 1 and 2 give one
      // link, 3 and 4 give two.
      for (std::size_t copy = 0; copy < (entry->second.count + 1) / 2; ++copy) {
        conversion.graphs[g].links.push_back({lo, hi, label});
      }
    }
  }

  // Classes in ascending order of their values in the file, then named.
  std::vector<Converted_graph> raw(graph_labels.size());
  for (std::size_t g = 0; g < graph_labels.size(); ++g) raw[g].class_value = graph_labels[g].text;
  // The raw values go through a list of Converted_graph so that ascending_class_values can order
  // them before names replace them.
  for (const auto& value : ascending_class_values(raw)) {
    const Value cell{value, 0};
    const std::string name = named(names.graph_class, cell, files.graph_labels.name, "class");
    // Two values can share a name, which is then listed once, at its first place.
    if (std::find(conversion.class_order.begin(), conversion.class_order.end(), name) == conversion.class_order.end()) {
      conversion.class_order.push_back(name);
    }
  }
  return conversion;
}

// Opens the TU files in folder as <prefix>_<part>.txt and reads them with read_tu.
Conversion read_tu_folder(const std::filesystem::path& folder, const std::string& prefix,
                          const Label_name_set& names, const Warning_sink& warn) {
  if (!std::filesystem::is_directory(folder)) throw Convert_error(folder.string(), 0, "not a folder");
  std::string ds = prefix;
  // With no prefix the folder's name is used.
  if (ds.empty()) ds = std::filesystem::absolute(folder).lexically_normal().filename().string();
  // For "data/MUTAG/" the normalised path ends in a separator and has no file name, so the
  // parent's name "MUTAG" is used instead.
  if (ds.empty()) ds = std::filesystem::absolute(folder).lexically_normal().parent_path().filename().string();
  const auto path_of = [&](const char* part) { return (folder / (ds + "_" + part + ".txt")).string(); };

  // The streams are owned here until read_tu returns; each sits behind its own pointer, so a
  // Named_stream keeps a valid pointer as the vector grows.
  std::vector<std::unique_ptr<std::ifstream>> opened;
  const auto open = [&](const char* part, bool required) -> std::optional<Named_stream> {
    const std::string path = path_of(part);
    // Only edge_labels may be absent and yield nullopt; a missing required file fails to open and
    // throws.
    if (!required && !std::filesystem::exists(path)) return std::nullopt;
    // Binary mode keeps carriage returns for Text_lines to handle.
    auto stream = std::make_unique<std::ifstream>(path, std::ios::binary);
    if (!*stream) throw Convert_error(path, 0, "cannot open the file");
    opened.push_back(std::move(stream));
    return Named_stream{opened.back().get(), path};
  };
  // The required parts are dereferenced directly, since open throws for them rather than returning
  // nullopt.
  Tu_files files{*open("A", true), *open("graph_indicator", true), *open("graph_labels", true),
                 *open("node_labels", true), open("edge_labels", false)};
  return read_tu(files, names, warn);
}

}  // namespace murex::convert
