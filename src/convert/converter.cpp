/*
 * Picks a reader by the option kind, gathers its graphs into one Conversion (graphs, class order,
 * class origins, direction, molecule typing), writes that to the output folder with
 * write_conversion, and only then writes the rejects file. The graph formats (tu, gspan, edgelist,
 * graphml, dot) share the label names of Name_files, and all but tu take their classes through
 * assign_classes. The molecule sources (chem, csv) use no label names; they class molecules by
 * file, by a data field or column, or by a numeric threshold, and refuse_many_classes guards field
 * classes. Under --skip-bad, a Skipped collects the dropped records through a sink handed to the
 * readers and to the threshold split.
 */
#include "convert/converter.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "convert/csv_table.h"
#include "convert/dot_reader.h"
#include "convert/edge_list_reader.h"
#include "convert/graphml_reader.h"
#include "convert/gspan_reader.h"
#include "convert/input_file.h"
#include "convert/label_names.h"
#include "convert/molecule_reader.h"
#include "convert/molecule_records.h"
#include "convert/smiles_table.h"
#include "convert/tu_reader.h"

namespace murex::convert {
namespace {

// A class field is refused with more classes than this, or a class of fewer graphs.
constexpr std::size_t kMostFieldClasses = 10;
// Used by refuse_many_classes: 11 field classes are refused, and so is a class with only 4
// molecules.
constexpr std::size_t kFewestGraphsPerClass = 5;

// The label names the options ask for; a specific file wins over --names.
class Name_files {
 public:
  // The readme is read first for all three sections, none of them required, and a readme with none
  // of them is an error. A dedicated file read afterwards replaces that one section's pointer. For
  // example, --names plus --edge-names keeps the readme's node and class names but takes the edge
  // names from the other file.
  explicit Name_files(const Convert_options& options) {
    if (options.names) {
      set_.node = load(*options.names, Label_names::Section::node, false);
      set_.edge = load(*options.names, Label_names::Section::edge, false);
      set_.graph_class = load(*options.names, Label_names::Section::graph_class, false);
      if (set_.node == nullptr && set_.edge == nullptr && set_.graph_class == nullptr) {
        throw Convert_error(*options.names, 0, "no label names found");
      }
    }
    if (options.node_names) set_.node = load(*options.node_names, Label_names::Section::node, true);
    if (options.edge_names) set_.edge = load(*options.edge_names, Label_names::Section::edge, true);
    if (options.class_names) set_.graph_class = load(*options.class_names, Label_names::Section::graph_class, true);
  }
  const Label_name_set& set() const { return set_; }

 private:
  // An empty section yields nullptr, so that kind stays unnamed. The loaded names are owned by
  // owned_, so the pointers in set_ stay valid only as long as this Name_files object.
  const Label_names* load(const std::string& path, Label_names::Section section, bool required) {
    const auto in = open_input(path);
    auto names = std::make_unique<Label_names>(Label_names::read(*in, path, section, required));
    if (names->empty()) return nullptr;
    owned_.push_back(std::move(names));
    return owned_.back().get();
  }

  std::vector<std::unique_ptr<Label_names>> owned_;
  Label_name_set set_;
};

// A TU folder whose files are gzipped (DS_A.txt.gz, ...; plain and gzipped
// files may be mixed): read through open_input. Folders without a gzipped
// file go to read_tu_folder as they are.
std::optional<Conversion> read_gzipped_tu(const Convert_options& options, const Label_name_set& names,
                                          const Warning_sink& warn) {
  const std::filesystem::path folder = options.inputs.front();
  if (!std::filesystem::is_directory(folder)) return std::nullopt;
  std::string ds = options.prefix;
  // The prefix defaults to the folder's name. A path written with a trailing separator, such as
  // "MUTAG/", has an empty filename() after normalisation, so the next line falls back to the name
  // of its parent_path, which gives "MUTAG".
  if (ds.empty()) ds = std::filesystem::absolute(folder).lexically_normal().filename().string();
  if (ds.empty()) ds = std::filesystem::absolute(folder).lexically_normal().parent_path().filename().string();
  const char* const parts[] = {"A", "graph_indicator", "graph_labels", "node_labels", "edge_labels"};
  std::vector<std::string> paths;
  bool any_gzipped = false;
  for (const char* part : parts) {
    const std::string plain = (folder / (ds + "_" + part + ".txt")).string();
    // The plain file wins whenever it exists. The .gz name is used only when the plain file is
    // absent, for example when MUTAG_A.txt is missing but MUTAG_A.txt.gz is present.
    const bool gzipped = !std::filesystem::exists(plain) && std::filesystem::exists(plain + ".gz");
    any_gzipped = any_gzipped || gzipped;
    paths.push_back(gzipped ? plain + ".gz" : plain);
  }
  // Without any gzipped part, the caller reads the folder through read_tu_folder instead.
  if (!any_gzipped) return std::nullopt;
  std::vector<std::unique_ptr<std::istream>> opened;
  for (std::size_t k = 0; k < paths.size(); ++k) {
    // Index 4 is edge_labels in the order of parts. Stopping here leaves four streams, and
    // files.edge_labels then stays empty.
    if (k == 4 && !std::filesystem::exists(paths[k])) break;  // edge labels are optional
    opened.push_back(open_input(paths[k]));
  }
  // The streams are owned by `opened`, which outlives the read_tu call below.
  Tu_files files{{opened[0].get(), paths[0]}, {opened[1].get(), paths[1]}, {opened[2].get(), paths[2]},
                 {opened[3].get(), paths[3]}, std::nullopt};
  if (opened.size() == 5) files.edge_labels = Named_stream{opened[4].get(), paths[4]};
  return read_tu(files, names, warn);
}

// Classes from a class file (by position or graph id, as for gSpan) or one class for all.
void assign_classes(Conversion& conversion, const Convert_options& options, const Label_name_set& names) {
  // With a class file, the classes come out in ascending order. Otherwise every graph takes
  // class_name, so one of the two options must be set.
  if (options.classes) {
    assign_gspan_classes(conversion.graphs, *open_input(*options.classes), *options.classes, names);
    conversion.class_order = ascending_class_values(conversion.graphs);
  } else {
    for (auto& graph : conversion.graphs) graph.class_value = *options.class_name;
    conversion.class_order = {*options.class_name};
  }
}

Conversion convert_gspan(const Convert_options& options, const Label_name_set& names, const Warning_sink& warn) {
  Conversion conversion;
  conversion.source = options.inputs.front();
  const auto in = open_input(conversion.source);
  conversion.graphs = read_gspan(*in, conversion.source, names, warn);
  // gSpan input carries no direction of its own, so the direction comes from --directed.
  conversion.directed = options.directed;
  assign_classes(conversion, options, names);
  return conversion;
}

// The stem of a file name without ".gz": the name of a graph or class a file gives.
std::string file_stem(const std::string& path) { return std::filesystem::path(without_gz(path)).stem().string(); }

Conversion convert_edge_lists(const Convert_options& options, const Label_name_set& names, const Warning_sink& warn) {
  Conversion conversion;
  conversion.source = options.inputs.front();
  conversion.directed = options.directed;
  std::map<std::string, std::string> node_labels;
  if (options.node_labels) node_labels = read_node_labels(*open_input(*options.node_labels), *options.node_labels);
  // The label map is passed only when --node-labels was given; otherwise it is nullptr.
  const Edge_list_options read_options{options.directed, options.node_labels ? &node_labels : nullptr, names};
  for (const auto& path : options.inputs) {
    auto graphs = read_edge_list(*open_input(path), path, file_stem(path), read_options, warn);
    for (auto& graph : graphs) {
      // Positions run across all files. If the first file gives 3 graphs, the second file's first
      // graph gets source_index 4.
      graph.source_index = conversion.graphs.size() + 1;
      conversion.graphs.push_back(std::move(graph));
    }
  }
  assign_classes(conversion, options, names);
  return conversion;
}

// Files of a format that says whether its graphs are directed: every file
// must say the same.
template <typename Read>
Conversion convert_directed_files(const Convert_options& options, const Label_name_set& names, Read read) {
  Conversion conversion;
  conversion.source = options.inputs.front();
  for (std::size_t k = 0; k < options.inputs.size(); ++k) {
    const std::string& path = options.inputs[k];
    Directed_graph_file file = read(path);
    // The first file sets the direction and every later file must match it. For example, a
    // directed a.graphml followed by an undirected b.graphml fails, and the error names b.graphml.
    if (k != 0 && file.directed != conversion.directed) {
      throw Convert_error(path, 0, std::string("its graphs are ") + (file.directed ? "directed" : "undirected") +
                                       ", those of " + options.inputs.front() + " are not");
    }
    conversion.directed = file.directed;
    for (auto& graph : file.graphs) {
      graph.source_index = conversion.graphs.size() + 1;
      conversion.graphs.push_back(std::move(graph));
    }
  }
  assign_classes(conversion, options, names);
  return conversion;
}

Conversion convert_graphml(const Convert_options& options, const Label_name_set& names, const Warning_sink& warn) {
  // The lambda captures read_options by reference; it is used only while convert_directed_files
  // runs.
  const Graphml_options read_options{options.node_key, options.edge_key, names};
  return convert_directed_files(options, names, [&](const std::string& path) {
    return read_graphml_file(*open_input(path), path, file_stem(path), read_options, warn);
  });
}

Conversion convert_dot(const Convert_options& options, const Label_name_set& names, const Warning_sink& warn) {
  const Dot_options read_options{options.node_attribute, options.edge_attribute, names};
  return convert_directed_files(options, names, [&](const std::string& path) {
    return read_dot_file(*open_input(path), path, file_stem(path), read_options, warn);
  });
}

// An explicit --format wins and is checked against what Open Babel can read. Otherwise the format
// is looked up from the name without ".gz", so "set.sdf.gz" is treated as "set.sdf".
std::string molecule_format(const Convert_options& options, const std::string& path) {
  if (options.format) {
    if (!is_molecule_format(*options.format)) {
      throw Convert_error(path, 0, "Open Babel cannot read the format \"" + *options.format + "\"");
    }
    return *options.format;
  }
  const std::string format = molecule_format_of(without_gz(path));
  if (format.empty()) throw Convert_error(path, 0, "unknown molecule format (name it with --format EXT)");
  return format;
}

// A class field of many values, or with classes of a few molecules, makes
// classes that tell little apart (a field of cluster numbers, an identifier):
// refused unless asked for, with the counts and the way to two classes.
void refuse_many_classes(const Conversion& conversion, const std::string& field) {
  // Only molecules with at least one node are counted. Because operator[] inserts a zero, a class
  // holding only empty molecules counts as a small class.
  std::map<std::string, std::size_t> sizes;
  for (const auto& graph : conversion.graphs) {
    if (!graph.nodes.empty()) ++sizes[graph.class_value];
  }
  std::vector<std::pair<std::size_t, std::string>> small;
  for (const auto& value : conversion.class_order) {
    if (sizes[value] < kFewestGraphsPerClass) small.emplace_back(sizes[value], value);
  }
  // For example, 12 classes are refused even when every class is large, and 3 classes are refused
  // when one of them holds 4 molecules.
  if (conversion.class_order.size() <= kMostFieldClasses && small.empty()) return;
  // Sorting by size, then by value, puts the smallest classes first. At most five are named, with
  // "..." when there are more.
  std::sort(small.begin(), small.end());
  std::string detail = "field \"" + field + "\" gives " + std::to_string(conversion.class_order.size()) + " classes";
  if (conversion.class_order.size() > kMostFieldClasses) detail += " (more than " + std::to_string(kMostFieldClasses) + ")";
  if (!small.empty()) {
    detail += ", " + std::to_string(small.size()) + " of them with fewer than " + std::to_string(kFewestGraphsPerClass) +
              " molecules (";
    for (std::size_t k = 0; k < small.size() && k < 5; ++k) {
      detail += (k == 0 ? "\"" : ", \"") + small[k].second + "\" " + std::to_string(small[k].first);
    }
    detail += small.size() > 5 ? ", ...)" : ")";
  }
  throw Convert_error(conversion.source, 0,
                      detail + ": give --threshold X to split a numeric field into two classes, or "
                               "--allow-many-classes to keep these classes");
}

// Puts a molecule whose class field holds a number into below_X or atleast_X.
void split_at_threshold(Converted_graph& molecule, const Convert_options& options, const std::string& path,
                        std::size_t line) {
  char* end = nullptr;
  errno = 0;
  const double x = std::strtod(molecule.class_value.c_str(), &end);
  // The whole text must be consumed, strtod must not report a range error, and NaN is refused. For
  // example, "6.5" and "7x" fail or pass differently: "6.5" parses, while "7x" leaves 'x' unread.
  if (molecule.class_value.empty() || *end != '\0' || errno != 0 || std::isnan(x)) {
    throw Convert_error(path, line, "molecule " + std::to_string(molecule.source_index) + " (" + molecule.source_id +
                                        "): " + (options.kind == Convert_options::Kind::csv ? "column" : "field") +
                                        " \"" + *options.class_field + "\" holds \"" + molecule.class_value +
                                        "\", not a number");
  }
  // The class name uses the threshold as written. With --threshold 7.0, a value of 6.5 becomes
  // below_7.0 and a value of 7 becomes atleast_7.0.
  molecule.class_value = (x < *options.threshold ? "below_" : "atleast_") + options.threshold_text;
}

// The class order of molecules classed by a field or column.
std::vector<std::string> field_class_order(const Conversion& conversion, const Convert_options& options) {
  // With a threshold, the order is fixed (below is class 0, atleast is class 1), even when one of
  // the two classes has no molecules.
  if (options.threshold) return {"below_" + options.threshold_text, "atleast_" + options.threshold_text};
  return ascending_class_values(conversion.graphs);
}

// The classes of molecules classed by a field or column, what each stands
// for, and the check that they are classes worth telling apart.
void set_field_classes(Conversion& conversion, const Convert_options& options) {
  conversion.class_order = field_class_order(conversion, options);
  // Threshold classes are described by their ranges. Plain field values are checked for count and
  // size only when --allow-many-classes is absent.
  if (options.threshold) {
    conversion.class_origin[conversion.class_order[0]] = *options.class_field + " < " + options.threshold_text;
    conversion.class_origin[conversion.class_order[1]] = *options.class_field + " >= " + options.threshold_text;
  } else if (!options.allow_many_classes) {
    refuse_many_classes(conversion, *options.class_field);
  }
}

Molecule_typing typing_of(const Convert_options& options) {
  return {options.keep_hydrogens, options.charges, options.largest_fragment, options.normalise};
}

// With --skip-bad: the records left out, and a warning per file counting them.
struct Skipped {
  std::vector<Rejected_record> records;
  // The sink captures this, so the Skipped object must outlive every reader using it; in practice
  // it lives in run_conversion.
  Reject_sink sink() {
    return [this](const Rejected_record& rejected) { records.push_back(rejected); };
  }
  // Only records added since `before` are counted, which gives a per-file count in
  // convert_molecules.
  void warn_count(const std::string& path, std::size_t before, std::size_t total, const Warning_sink& warn) const {
    warn(path + ": skipped " + std::to_string(records.size() - before) + " of " + std::to_string(total) +
         " molecule records that cannot be read");
  }
};

// The rejects file, written once the output folder is complete.
void write_rejects(const std::string& path, const std::vector<Rejected_record>& records) {
  // The header is written even when no record was skipped. Errors are checked only after the
  // flush, so a failed write is reported.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << rejects_header();
  for (const Rejected_record& record : records) out << rejects_line(record);
  out.flush();
  if (!out) throw Convert_error(path, 0, "cannot be written");
}

// Splits at the threshold; with --skip-bad a molecule whose value is no
// number is left out (false) and recorded.
bool split_or_skip(Converted_graph& molecule, const Convert_options& options, const std::string& path,
                   std::size_t line, Skipped& skipped) {
  try {
    split_at_threshold(molecule, options, path, line);
    return true;
  } catch (const Convert_error& error) {
    // Only Convert_error is caught, and without --skip-bad it propagates unchanged.
    if (!options.skip_bad) throw;
    skipped.records.push_back({path, molecule.source_index, line, molecule.source_id, error.detail()});
    return false;
  }
}

Conversion convert_smiles_table(const Convert_options& options, const Warning_sink& warn, Skipped& skipped) {
  Conversion conversion;
  conversion.source = options.inputs.front();
  conversion.typing = typing_of(options);
  const std::string& path = conversion.source;
  Smiles_table_options read_options;
  read_options.smiles_column = *options.smiles_column;
  read_options.class_column = options.class_field;
  read_options.id_column = options.id_column;
  read_options.delimiter = options.delimiter.value_or(delimiter_of(path));
  read_options.typing = typing_of(options);
  read_options.skip_bad = options.skip_bad;
  read_options.reject = skipped.sink();
  Smiles_table table = read_smiles_table(*open_input(path), path, read_options, warn);
  std::vector<Converted_graph> kept;
  for (std::size_t k = 0; k < table.molecules.size(); ++k) {
    Converted_graph& molecule = table.molecules[k];
    // With --class, every row gets that class. With a threshold, the column value is split.
    // Otherwise the column's value is kept as the class.
    if (options.class_name) molecule.class_value = *options.class_name;
    else if (options.threshold && !split_or_skip(molecule, options, path, table.lines[k], skipped)) continue;
    kept.push_back(std::move(molecule));
  }
  // The split appends its records after those the reader already reported. The stable sort by
  // number restores row order and keeps the order of equal numbers.
  if (options.skip_bad) {
    // Rows refused before their SMILES were read come first: list them in row order.
    std::stable_sort(skipped.records.begin(), skipped.records.end(),
                     [](const auto& a, const auto& b) { return a.number < b.number; });
    // The total is every molecule row, counting both the kept rows and the skipped ones.
    skipped.warn_count(path, 0, kept.size() + skipped.records.size(), warn);
  }
  conversion.graphs = std::move(kept);
  if (options.class_name) {
    conversion.class_order = {*options.class_name};
  } else {
    // Field classes are computed only from the rows that were kept.
    set_field_classes(conversion, options);
  }
  return conversion;
}

Conversion convert_molecules(const Convert_options& options, const Warning_sink& warn, Skipped& skipped) {
  Conversion conversion;
  conversion.source = options.inputs.front();
  conversion.typing = typing_of(options);
  std::set<std::string> file_classes;
  for (const auto& path : options.inputs) {
    Molecule_options read_options{molecule_format(options, path), false, options.class_field};
    set_typing(read_options, *conversion.typing);
    std::vector<Converted_graph> molecules;
    const std::size_t skipped_before = skipped.records.size();
    // Molecules are read in blocks of 1000. Records that cannot be read go to the sink, and the
    // call returns the number of records in the file for the warning.
    if (options.skip_bad) {
      const std::size_t records = read_molecule_blocks(
          *open_input(path), path, read_options, true, 1000, warn, skipped.sink(),
          [&](std::vector<Converted_graph>& block) {
            for (auto& molecule : block) molecules.push_back(std::move(molecule));
          });
      if (options.threshold) {
        std::erase_if(molecules, [&](Converted_graph& molecule) {
          // No line number is available for a molecule record here, so 0 is passed.
          return !split_or_skip(molecule, options, path, 0, skipped);
        });
      }
      skipped.warn_count(path, skipped_before, records, warn);
    } else {
      // Without --skip-bad, any unreadable record throws out of the whole conversion.
      molecules = read_molecules(*open_input(path), path, read_options, warn);
    }
    if (!options.class_field) {
      // One class per file, named after it, in the order given.
      const std::string value = file_stem(path);
      // Two files with the same stem would merge into one class, so they are refused. For example,
      // a/active.sdf and b/active.sdf.gz both give "active".
      if (!file_classes.insert(value).second) {
        throw Convert_error(path, 0, "another input file already gives the class \"" + value + "\"");
      }
      conversion.class_order.push_back(value);
      conversion.class_origin[value] = path;
      for (auto& molecule : molecules) molecule.class_value = value;
    } else if (options.threshold && !options.skip_bad) {
      for (auto& molecule : molecules) split_at_threshold(molecule, options, path, 0);
    }
    for (auto& molecule : molecules) conversion.graphs.push_back(std::move(molecule));
  }
  // Field classes are decided once, across the molecules of all the files.
  if (options.class_field) {
    set_field_classes(conversion, options);
  }
  return conversion;
}

}  // namespace

Written_conversion run_conversion(const Convert_options& options, const Warning_sink& warn) {
  Conversion conversion;
  Skipped skipped;
  using Kind = Convert_options::Kind;
  // Molecule sources use no label-name files, so Name_files is built only for the graph formats.
  if (options.kind == Kind::chem) {
    conversion = convert_molecules(options, warn, skipped);
  } else if (options.kind == Kind::csv) {
    conversion = convert_smiles_table(options, warn, skipped);
  } else {
    const Name_files names(options);
    if (options.kind == Kind::tu) {
      auto gzipped = read_gzipped_tu(options, names.set(), warn);
      conversion = gzipped ? std::move(*gzipped) : read_tu_folder(options.inputs.front(), options.prefix, names.set(), warn);
    } else if (options.kind == Kind::gspan) {
      conversion = convert_gspan(options, names.set(), warn);
    } else if (options.kind == Kind::edgelist) {
      conversion = convert_edge_lists(options, names.set(), warn);
    } else if (options.kind == Kind::dot) {
      conversion = convert_dot(options, names.set(), warn);
    } else {
      conversion = convert_graphml(options, names.set(), warn);
    }
  }
  // The rejects file is written only after the output was written. If write_conversion throws, no
  // rejects file appears.
  Written_conversion written = write_conversion(conversion, options.output, warn);
  // With --rejects, the file is written even when nothing was skipped, and then holds only its
  // header.
  if (options.rejects) write_rejects(*options.rejects, skipped.records);
  return written;
}

}  // namespace murex::convert
