#pragma once
// How the converter's fuzz targets turn bytes into reader input, shared with
// the tests that replay the saved regression inputs (tests/fuzz_regressions/
// convert_<format>/). Each function reads the input, writes every graph it
// yields as a data file into memory and returns; bad input must end in a
// Convert_error, never in a crash, a hang, a leak or any other exception.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <sstream>
#include <string>
#include <vector>

#include "convert/convert_error.h"
#include "convert/converted_graph.h"
#include "convert/data_file_writer.h"
#include "convert/dot_reader.h"
#include "convert/edge_list_reader.h"
#include "convert/graphml_reader.h"
#include "convert/gspan_reader.h"
#include "convert/molecule_reader.h"
#include "convert/smiles_table.h"
#include "convert/tu_reader.h"

namespace murex::fuzz {

inline void write_graphs(const std::vector<convert::Converted_graph>& graphs) {
  const convert::Warning_sink ignore = [](const std::string&) {};
  convert::Data_file_writer writer("fuzz", ignore);
  std::ostringstream out;
  for (const auto& graph : graphs) {
    if (!graph.nodes.empty()) writer.write(out, graph);
  }
}

// The first byte chooses the format (even: SDF, odd: SMILES), whether
// hydrogens are kept (bit 1) and whether the class comes from the field
// "activity" (bit 2); the rest is the file.
inline void feed_chem(const std::uint8_t* data, std::size_t size) {
  using namespace murex::convert;
  if (size == 0) return;
  Molecule_options options;
  options.format = (data[0] & 1) != 0 ? "smi" : "sdf";
  options.keep_hydrogens = (data[0] & 2) != 0;
  if ((data[0] & 4) != 0) options.class_field = "activity";
  std::istringstream in(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  write_graphs(read_molecules(in, "fuzz", options, [](const std::string&) {}));
}

// The graph text, then (after a NUL byte, when present) a class file.
inline void feed_gspan(const std::uint8_t* data, std::size_t size) {
  using namespace murex::convert;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::size_t split = text.find('\0');
  std::istringstream graphs_in(text.substr(0, split));
  auto graphs = read_gspan(graphs_in, "graphs", {}, [](const std::string&) {});
  if (split != std::string::npos) {
    std::istringstream classes_in(text.substr(split + 1));
    assign_gspan_classes(graphs, classes_in, "classes", {});
  }
  write_graphs(graphs);
}

// The files as sections separated by NUL bytes: A, graph indicator, graph
// labels, node labels and, when a fifth section is present, edge labels.
inline void feed_tu(const std::uint8_t* data, std::size_t size) {
  using namespace murex::convert;
  std::vector<std::string> sections(1);
  for (std::size_t k = 0; k < size; ++k) {
    if (data[k] == 0 && sections.size() < 5) {
      sections.emplace_back();
    } else {
      sections.back().push_back(static_cast<char>(data[k]));
    }
  }
  sections.resize(std::max<std::size_t>(sections.size(), 4));
  std::istringstream a(sections[0]), indicator(sections[1]), graph_labels(sections[2]), node_labels(sections[3]);
  std::istringstream edge_labels(sections.size() > 4 ? sections[4] : "");
  Tu_files files{{&a, "A"}, {&indicator, "indicator"}, {&graph_labels, "graph_labels"}, {&node_labels, "node_labels"},
                 std::nullopt};
  if (sections.size() > 4) files.edge_labels = Named_stream{&edge_labels, "edge_labels"};
  write_graphs(read_tu(files, {}, [](const std::string&) {}).graphs);
}

// A table of SMILES. The first byte chooses the delimiter (bit 0: tab, else
// comma), whether the classes come from the column "class" (bit 1), the ids
// from the column "id" (bit 2), whether hydrogens are kept (bit 3) and bad
// rows skipped (bit 4); the rest is the table, whose SMILES are in "smiles".
inline void feed_csv(const std::uint8_t* data, std::size_t size) {
  using namespace murex::convert;
  if (size == 0) return;
  Smiles_table_options options;
  options.smiles_column = "smiles";
  options.delimiter = (data[0] & 1) != 0 ? '\t' : ',';
  if ((data[0] & 2) != 0) options.class_column = "class";
  if ((data[0] & 4) != 0) options.id_column = "id";
  options.typing.keep_hydrogens = (data[0] & 8) != 0;
  options.skip_bad = (data[0] & 16) != 0;
  options.reject = [](const Rejected_record& rejected) {
    if (rejected.reason.empty()) throw std::logic_error("a rejected row without a reason");
  };
  std::istringstream in(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  const Smiles_table table = read_smiles_table(in, "fuzz", options, [](const std::string&) {});
  if (table.lines.size() != table.molecules.size()) throw std::logic_error("rows and lines differ");
  write_graphs(table.molecules);
}

// An edge list, then (after a NUL byte, when present) a file of node labels
// for every graph. The first byte: bit 0 makes the links directed.
inline void feed_edgelist(const std::uint8_t* data, std::size_t size) {
  using namespace murex::convert;
  if (size == 0) return;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::size_t split = text.find('\0');
  std::map<std::string, std::string> labels;
  Edge_list_options options;
  options.directed = (data[0] & 1) != 0;
  if (split != std::string::npos) {
    std::istringstream labels_in(text.substr(split + 1));
    labels = read_node_labels(labels_in, "labels");
    options.node_labels = &labels;
  }
  std::istringstream in(text.substr(0, split));
  write_graphs(read_edge_list(in, "fuzz", "graph", options, [](const std::string&) {}));
}

// A GraphML file. The first byte: bit 0 takes node labels from the key named
// "kind", bit 1 link labels from "type" (else both from "label").
inline void feed_graphml(const std::uint8_t* data, std::size_t size) {
  using namespace murex::convert;
  if (size == 0) return;
  Graphml_options options;
  if ((data[0] & 1) != 0) options.node_key = "kind";
  if ((data[0] & 2) != 0) options.edge_key = "type";
  std::istringstream in(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  write_graphs(read_graphml_file(in, "fuzz", "graph", options, [](const std::string&) {}).graphs);
}

// A DOT file. The first byte: bit 0 takes node labels from the attribute
// "kind", bit 1 link labels from "type" (else both from "label").
inline void feed_dot(const std::uint8_t* data, std::size_t size) {
  using namespace murex::convert;
  if (size == 0) return;
  Dot_options options;
  if ((data[0] & 1) != 0) options.node_attribute = "kind";
  if ((data[0] & 2) != 0) options.edge_attribute = "type";
  std::istringstream in(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  write_graphs(read_dot_file(in, "fuzz", "graph", options, [](const std::string&) {}).graphs);
}

}  // namespace murex::fuzz
