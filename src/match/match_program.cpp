#include "match/match_program.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "convert/data_file_writer.h"
#include "convert/molecule_reader.h"
#include "match/match_options.h"
#include "report/exact_support.h"
#include "report/report_error.h"
#include "report/text_escape.h"
#include "run/replaced_file.h"

namespace murex::match {

namespace {

std::string format_of(const Match_options& options, const std::string& path) {
  if (options.format) {
    if (convert::is_molecule_format(*options.format)) return *options.format;
    throw report::Report_error(path, "Open Babel cannot read the format \"" + *options.format + "\"");
  }
  std::string format = convert::molecule_format_of(path);
  if (format.empty()) throw report::Report_error(path, "unknown molecule format (name it with --format EXT)");
  return format;
}

// The molecules of one file as murex-convert chem would write them as data:
// the same readers and the same label rewriting, so that patterns mined from
// converted molecules match the molecules they came from.
Graph_file read_molecule_file(const Match_options& options, const std::string& path,
                              std::vector<report::Labelled_graph>& graphs, std::ostream& err) {
  const convert::Warning_sink warn = [&err](const std::string& message) {
    err << "murex-match: warning: " << message << '\n';
  };
  const convert::Molecule_options read_options{format_of(options, path), options.keep_hydrogens, std::nullopt};
  std::ifstream in(path, std::ios::binary);
  if (!in) throw report::Report_error(path, "cannot be opened");
  Graph_file file;
  file.name = path;
  convert::Data_file_writer labels(path, warn);
  for (const convert::Converted_graph& molecule : convert::read_molecules(in, path, read_options, warn)) {
    report::Labelled_graph graph;
    for (const std::string& label : molecule.nodes) graph.nodes.push_back(labels.node_label(label));
    for (const convert::Converted_link& link : molecule.links) {
      graph.links.push_back({static_cast<std::uint32_t>(link.from), static_cast<std::uint32_t>(link.to),
                             labels.link_label(link.label)});
    }
    graphs.push_back(std::move(graph));
    file.source_ids.push_back(molecule.source_id);
  }
  file.graph_count = graphs.size();
  return file;
}

std::string matrix_text(const std::vector<Graph_file>& files, const Pattern_set& patterns,
                        const std::vector<std::vector<std::vector<std::int64_t>>>& contained) {
  std::ostringstream text;
  write_matrix(text, files, patterns, contained);
  return text.str();
}

}  // namespace

void write_matrix(std::ostream& out, const std::vector<Graph_file>& files, const Pattern_set& patterns,
                  const std::vector<std::vector<std::vector<std::int64_t>>>& contained) {
  out << "file,graph_number,source_id";
  for (const report::Pattern& pattern : patterns.patterns) out << ",pattern_" << pattern.index;
  out << "\r\n";
  std::vector<std::size_t> next(patterns.patterns.size());
  for (std::size_t f = 0; f < files.size(); ++f) {
    std::fill(next.begin(), next.end(), 0);
    const std::string name = report::csv_field(files[f].name);
    for (std::size_t g = 0; g < files[f].graph_count; ++g) {
      const auto number = static_cast<std::int64_t>(g + 1);
      out << name << ',' << number << ',' << (files[f].source_ids.empty() ? "" : report::csv_field(files[f].source_ids[g]));
      for (std::size_t p = 0; p < next.size(); ++p) {
        const std::vector<std::int64_t>& holding = contained[p][f];
        const bool holds = next[p] < holding.size() && holding[next[p]] == number;
        if (holds) ++next[p];
        out << (holds ? ",1" : ",0");
      }
      out << "\r\n";
    }
  }
}

int run_match_program(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Match_options options;
  try {
    options = parse_match_options(args);
  } catch (const std::invalid_argument& bad) {
    err << "murex-match: " << bad.what() << " (murex-match -h shows the usage)\n";
    return 1;
  }
  if (options.help) {
    out << match_usage();
    return 0;
  }
  try {
    const Pattern_set patterns = read_pattern_set(options.patterns_file);
    std::vector<Graph_file> files;
    std::vector<std::vector<report::Labelled_graph>> graphs;
    for (const std::string& path : options.data_files) {
      graphs.push_back(report::read_data_graphs(path));
      files.push_back({path, graphs.back().size(), {}});
    }
    if (!options.molecule_files.empty() && patterns.directed) {
      throw report::Report_error(options.patterns_file,
                                 "the patterns come from a run on directed graphs; molecules are undirected");
    }
    for (const std::string& path : options.molecule_files) {
      graphs.emplace_back();
      files.push_back(read_molecule_file(options, path, graphs.back(), err));
    }

    const report::Containment_matcher matcher(graphs, patterns.directed);
    const auto contained = report::exact_support(matcher, patterns.patterns, options.threads, &err);

    if (!options.out_file) {
      write_matrix(out, files, patterns, contained);
      out.flush();
      if (!out) throw std::runtime_error("cannot write the matrix to standard output");
      return 0;
    }
    if (!replace_file(*options.out_file, matrix_text(files, patterns, contained))) {
      throw report::Report_error(*options.out_file, "cannot be written");
    }
    std::size_t rows = 0;
    for (const Graph_file& file : files) rows += file.graph_count;
    out << "murex-match: " << rows << " graphs x " << patterns.patterns.size() << " patterns written to "
        << *options.out_file << '\n';
    return 0;
  } catch (const std::exception& error) {
    // Report_error and the converter's Convert_error both say "<file>:<line>: <what>".
    err << "murex-match: error: " << error.what() << "\n";
  }
  return 1;
}

}  // namespace murex::match
