/*
 * Turns a Conversion into the files of an output folder. write_conversion first sorts the graphs
 * into their classes in class order, leaving out graphs without nodes, then writes each non-empty
 * class into memory with Data_file_writer while building the rows of graph_map.tsv and
 * classes.tsv. Only once all of that has succeeded does it create an Output_folder, stage the
 * files and commit them, so an unknown class or an empty result throws before the folder is
 * touched. murex_command and summary_line only read the returned Written_conversion.
 */
#include "convert/conversion_writer.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <sstream>
#include <system_error>

#include "convert/data_file_writer.h"
#include "convert/output_folder.h"

namespace murex::convert {
namespace {

// Staged only when the folder holds no murex.ini, so a settings file already there is kept.
constexpr const char* default_ini =
    "// Chunk the pair types found in at least 10% of the graphs; report every\n"
    "// pattern by its information gain between the classes.\n"
    "#CEVALFUNC frequency 0.1\n"
    "#GEVALFUNC info_gain 0.0\n";

// Tabs and line breaks become spaces so a value cannot split a row or field of the tab-separated
// files: "a\tb" is written as "a b".
std::string one_line(std::string text) {
  for (char& c : text) {
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  }
  return text;
}

// A non-empty text of letters, digits and the listed characters is returned as it is. Anything
// else, including the empty text, is wrapped in single quotes, with each quote inside written as
// '\'' (close, escaped quote, reopen): it's becomes 'it'\''s'.
std::string shell_quoted(const std::string& text) {
  const bool plain = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || std::string("/._+-=:,@%").find(c) != std::string::npos;
  });
  if (plain) return text;
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

// The reduction is not one-to-one: "a b" and "a/b" both give class_a_b.txt, which is why
// write_conversion numbers the later one.
std::string class_file_name(const std::string& value) {
  std::string name = value.empty() ? "_" : value;
  for (char& c : name) {
    const bool kept = std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '+' || c == '-';
    if (!kept) c = '_';
  }
  return "class_" + name + ".txt";
}

Written_conversion write_conversion(const Conversion& conversion, const std::filesystem::path& folder,
                                    const Warning_sink& warn) {
  std::map<std::string, std::size_t> class_index;
  // Maps each class value to its position in class_order; emplace keeps the first position if a
  // value repeats.
  for (const auto& value : conversion.class_order) class_index.emplace(value, class_index.size());

  // Sort the graphs into their classes, in source order.
  std::vector<std::vector<const Converted_graph*>> members(conversion.class_order.size());
  Written_conversion written;
  written.directed = conversion.directed;
  for (const auto& graph : conversion.graphs) {
    const auto found = class_index.find(graph.class_value);
    if (found == class_index.end()) {
      throw Convert_error(conversion.source, 0, "graph " + std::to_string(graph.source_index) + " has the unknown class \"" +
                                                    graph.class_value + "\"");
    }
    // The graph is counted in skipped and reaches no class file, so it takes no graph_number.
    if (graph.nodes.empty()) {
      warn(conversion.source + ": graph " + std::to_string(graph.source_index) +
           (graph.source_id.empty() ? std::string() : " (" + one_line(graph.source_id) + ")") +
           " has no nodes and is left out");
      ++written.skipped;
      continue;
    }
    members[found->second].push_back(&graph);
  }

  Data_file_writer writer(conversion.source, warn);
  std::set<std::string> used_names;
  std::vector<std::string> contents;
  std::ostringstream map;
  map << "class_file\tgraph_number\tsource_index\tsource_id\n";
  std::ostringstream table;
  table << "class_file\tclass\tgraphs\n";
  for (std::size_t c = 0; c < members.size(); ++c) {
    // A class with no graph gets no file, so written.classes, and with it murex's class numbering,
    // can be shorter than class_order.
    if (members[c].empty()) {
      warn(conversion.source + ": class \"" + conversion.class_order[c] + "\" has no graph to write; no file for it");
      continue;
    }
    // Two values may reduce to the same file name: number the later ones.
    std::string name = class_file_name(conversion.class_order[c]);
    // The suffix goes onto the value before reduction and is raised until the name is unused: a
    // second "a/b" after "a b" becomes class_a_b_2.txt.
    for (int k = 2; used_names.count(name) != 0; ++k) {
      name = class_file_name(conversion.class_order[c] + "_" + std::to_string(k));
    }
    used_names.insert(name);
    std::ostringstream data;
    std::size_t number = 0;
    for (const Converted_graph* graph : members[c]) {
      // A line end separates consecutive graphs, with none before the first.
      if (number != 0) data << '\n';
      writer.write(data, *graph);
      ++number;
      // number counts from 1 again in each class file, which is the graph_number murex reports.
      map << name << '\t' << number << '\t' << graph->source_index << '\t' << one_line(graph->source_id) << '\n';
    }
    written.classes.push_back({conversion.class_order[c], name, number});
    // class_origin, when it has the value, gives what the class stands for (a range, an input
    // file); otherwise the value itself is written.
    const auto origin = conversion.class_origin.find(conversion.class_order[c]);
    table << name << '\t' << one_line(origin == conversion.class_origin.end() ? conversion.class_order[c] : origin->second)
          << '\t' << number << '\n';
    contents.push_back(data.str());
  }
  if (written.classes.empty()) throw Convert_error(conversion.source, 0, "no graph to write");

  Output_folder output(folder);
  // contents[c] belongs to written.classes[c] because both are pushed in the same pass of the loop
  // above.
  for (std::size_t c = 0; c < written.classes.size(); ++c) output.stage(written.classes[c].file_name, contents[c]);
  if (!output.holds("murex.ini")) {
    output.stage("murex.ini", default_ini);
    written.wrote_ini = true;
  }
  output.stage("classes.tsv", table.str());
  if (conversion.typing) {
    output.stage(typing_file_name, typing_table(*conversion.typing));
  } else if (output.holds(typing_file_name)) {
    // An earlier conversion's molecules are being replaced by graphs that are none.
    std::error_code error;
    // Removed at once rather than staged, and a failed removal throws before the commit.
    std::filesystem::remove(output.path() / typing_file_name, error);
    if (error) throw Convert_error((output.path() / typing_file_name).string(), 0, "cannot be removed: " + error.message());
  }
  // The mapping goes last: its presence means the class files are complete.
  output.stage("graph_map.tsv", map.str());
  output.commit();
  return written;
}

std::string murex_command(const Written_conversion& written, const std::string& folder) {
  std::string files;
  for (const auto& c : written.classes) files += (files.empty() ? "" : ",") + c.file_name;
  return "cd " + shell_quoted(folder) + " && murex -c " + std::to_string(written.classes.size()) + " -f " + files +
         (written.directed ? " -d 1" : " -d 0") + " -b 5";
}

std::string summary_line(const Written_conversion& written, const std::string& folder) {
  std::size_t total = 0;
  std::string parts;
  for (const auto& c : written.classes) {
    total += c.graphs;
    parts += (parts.empty() ? "" : ", ") + c.file_name + " " + std::to_string(c.graphs);
  }
  std::string line = std::to_string(total) + " graphs written to " + folder + ": " + parts;
  // The note appears only when graphs were left out for having no nodes.
  if (written.skipped != 0) line += " (" + std::to_string(written.skipped) + " without nodes left out)";
  return line;
}

}  // namespace murex::convert
