/*
 * Handles murex-convert's command line. convert_usage returns the help text.
 * Convert_options::parse reads the command word, then reads the options and inputs in one pass,
 * accepting each option only for the commands it belongs to, and last checks the combinations that
 * must hold together. Each problem raises Usage_error with a message naming the option or command.
 * A help request at any point returns default options at once, before any later check.
 */
#include "convert/convert_options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace murex::convert {

// Returns the help text. It describes the commands, the options parse accepts for each and the
// files the writer produces, so it has to change when they do.
const char* convert_usage() {
  return R"(murex-convert: turns graph datasets into murex data files, one per class.

usage:
  murex-convert tu FOLDER -o OUT [--prefix DS] [NAMES]
      TU graph-classification folder: DS_A.txt, DS_graph_indicator.txt,
      DS_graph_labels.txt, DS_node_labels.txt, optional DS_edge_labels.txt
      (DS is the folder's name unless --prefix gives it).
  murex-convert gspan FILE -o OUT (--classes CLASSFILE | --class NAME) [--directed] [NAMES]
      gSpan file ("t # id", "v id label", "e a b label"). CLASSFILE holds one
      class per line (line i: the i-th graph) or "class<TAB>graph id" lines;
      --class puts every graph in one class. Edges are undirected unless
      --directed makes "e a b" a link from a to b.
  murex-convert chem FILE... -o OUT [--class-field NAME [--threshold X]]
                [--allow-many-classes] [--keep-hydrogens] [--format EXT] [TYPING]
      Molecule files read with Open Babel (SDF/MOL, SMILES, ...; the format comes
      from each file's extension unless --format gives it; formats whose
      readers can crash on bad input are refused and the others listed). Each file is one
      class (named after the file) unless --class-field takes the class from a
      data field: its distinct values, or with --threshold X the two classes
      below_X (value < X) and atleast_X (value >= X). A field of more than 10
      distinct values, or whose classes hold fewer than 5 molecules each, is
      refused (such classes tell little apart) unless --allow-many-classes.
      Hydrogens are dropped unless --keep-hydrogens makes every one a node.
  murex-convert csv FILE -o OUT --smiles-column NAME
                (--class-column NAME [--threshold X] | --class NAME)
                [--id-column NAME] [--delimiter C] [--keep-hydrogens] [TYPING]
      A table with a header row (RFC 4180 quoting), one molecule per row as
      SMILES read with Open Babel as chem reads them; the class from a column
      (its values, or with --threshold X below_X and atleast_X) or one class
      for all. The delimiter is a tab for .tsv and .tab files, else a comma,
      unless --delimiter gives it ("tab" for a tab). Rows are numbered from 1
      after the header; --id-column names each row in graph_map.tsv.
  murex-convert edgelist FILE... -o OUT (--classes CLASSFILE | --class NAME)
                [--directed] [--node-labels FILE] [NAMES]
      Edge lists: "source target [label]" lines. A "# graph ID" line starts a
      graph (a file without one is one graph, named after the file); a
      "# nodes" line starts "node label" lines and "# edges" the edge lines
      again; other "#" lines are comments. --node-labels FILE gives
      "node label" lines for every graph. Nodes without a label are labelled
      "-" when no node has a label, else they are an error. Links are
      undirected unless --directed. CLASSFILE as for gspan, by graph ID.
  murex-convert graphml FILE... -o OUT (--classes CLASSFILE | --class NAME)
                [--node-key NAME] [--edge-key NAME] [NAMES]
      GraphML files (read with Boost.Graph), every <graph> one graph named by
      its id. Labels come from the data keys named "label" (or --node-key,
      --edge-key); directed when the file says so (edgedefault="directed").
  murex-convert dot FILE... -o OUT (--classes CLASSFILE | --class NAME)
                [--node-attr NAME] [--edge-attr NAME] [NAMES]
      Graphviz DOT files (read with Graphviz's cgraph library), each graph of a
      file one graph named by its name. Labels come from the attribute "label"
      of nodes and edges (or --node-attr, --edge-attr; "\N" is the node's
      name); edges without one are labelled "-". A digraph is directed.

  chem and csv stop at the first molecule that cannot be read (a bad SMILES, a
  broken SDF record, a missing class field or value) unless --skip-bad skips
  such records: they are counted in a warning, listed with their number, line,
  first line and reason in the tab-separated file --rejects FILE, and the other
  molecules keep their position in the file (source_index).

  Every input file may be gzipped (name.sdf.gz, name.csv.gz, ...; a TU folder's
  files too): it is decompressed, and its format is that of the inner name.
  Directed data (--directed, directed GraphML) gets a directed murex command (-d 1).

  TYPING (chem, csv; atoms are labelled by element, bonds single, double,
  triple or aromatic by Open Babel's aromaticity, whatever is given):
      --charges            atom labels carry formal charges as in SMILES: N+, O-,
                           Fe+2 (a neutral atom stays its element symbol)
      --largest-fragment   keep each molecule's largest fragment (most atoms; the
                           first on a tie): Open Babel's salt stripping (obabel -r)
      --normalise          RDKit's standardiser on each molecule: its clean-up and
                           default normalisations (nitro as [N+](=O)[O-] however
                           written, N-oxides as [N+][O-], azides, sulfoxides, ...)

  NAMES (label numbers to names; a plain "number name" file or a dataset readme):
      --names README       node, edge and class names from a readme's label sections
      --node-names FILE    --edge-names FILE    --class-names FILE

output (in OUT, created if needed):
  class_<value>.txt   one murex data file per class; links without a label in
                      the input are labelled "-"; bonds are single, double,
                      triple or aromatic
  graph_map.tsv       class_file, graph_number (as murex numbers the graphs of
                      each class file, from 1), source_index, source_id
  classes.tsv         class_file, class (the class value as read, or the
                      range of the field's values), graphs; in class order
  typing.tsv          chem, csv: how molecules were read (setting, value:
                      keep_hydrogens, charges, largest_fragment, normalise as
                      yes or no; aromaticity open_babel); murex-report copies
                      it into patterns.json and murex-match reads by it
  murex.ini           written only when OUT has none
Classes are ordered by value (numerically when all values are numbers; files
in the order given for chem without --class-field): the first is murex's
class 0. The murex command line to run on the result is printed.

  -h, --help          this text
  --version           the program's version
)";
}

Convert_options Convert_options::parse(const std::vector<std::string>& args) {
  Convert_options options;
  // An empty argument list is an error, while a lone help word is not.
  if (args.empty()) throw Usage_error("no command given");
  std::size_t k = 0;
  const std::string& command = args[k++];
  // Help as the command returns default-constructed options before any check, so neither -o nor an
  // input is needed.
  if (command == "-h" || command == "--help") return options;
  if (command == "tu") options.kind = Kind::tu;
  else if (command == "gspan") options.kind = Kind::gspan;
  else if (command == "chem") options.kind = Kind::chem;
  else if (command == "csv") options.kind = Kind::csv;
  else if (command == "edgelist") options.kind = Kind::edgelist;
  else if (command == "graphml") options.kind = Kind::graphml;
  else if (command == "dot") options.kind = Kind::dot;
  else throw Usage_error("unknown command \"" + command + "\" (expected tu, gspan, chem, csv, edgelist, graphml or dot)");
  // molecules groups chem and csv, and graph_files the commands that read separate graph files.
  // The option conditions below use these groups.
  const Kind kind = options.kind;
  const bool molecules = kind == Kind::chem || kind == Kind::csv;
  const bool graph_files = kind == Kind::gspan || kind == Kind::edgelist || kind == Kind::graphml || kind == Kind::dot;

  // Consumes the argument after an option as its value. An option given last, such as a trailing
  // "-o", throws instead of reading past the end.
  const auto value = [&](const std::string& option) -> std::string {
    if (k >= args.size()) throw Usage_error(option + " needs a value");
    return args[k++];
  };
  // For options stored in an optional: a second occurrence throws even when both values are equal.
  const auto once = [&](std::optional<std::string>& slot, const std::string& option) {
    if (slot) throw Usage_error(option + " given twice");
    slot = value(option);
  };
  std::optional<std::string> output;
  std::optional<std::string> prefix;
  while (k < args.size()) {
    const std::string arg = args[k++];
    // Help after other arguments discards everything parsed so far and returns default options.
    if (arg == "-h" || arg == "--help") {
      options = Convert_options();
      return options;
    }
    // Each option is taken only when its condition names the current command. Otherwise it falls
    // through to the unknown-option error below: "--prefix" with gspan, or "--directed" with chem,
    // is reported as unknown for that command. --class-field (chem) and --class-column (csv) fill
    // the same class_field slot.
    if (arg == "-o" || arg == "--output") once(output, arg);
    else if (arg == "--prefix" && kind == Kind::tu) once(prefix, arg);
    else if (arg == "--names" && !molecules) once(options.names, arg);
    else if (arg == "--node-names" && !molecules) once(options.node_names, arg);
    else if (arg == "--edge-names" && !molecules) once(options.edge_names, arg);
    else if (arg == "--class-names" && !molecules) once(options.class_names, arg);
    else if (arg == "--classes" && graph_files) once(options.classes, arg);
    else if (arg == "--class" && (graph_files || kind == Kind::csv)) once(options.class_name, arg);
    else if (arg == "--class-field" && kind == Kind::chem) once(options.class_field, arg);
    else if (arg == "--class-column" && kind == Kind::csv) once(options.class_field, arg);
    else if (arg == "--smiles-column" && kind == Kind::csv) once(options.smiles_column, arg);
    else if (arg == "--id-column" && kind == Kind::csv) once(options.id_column, arg);
    else if (arg == "--format" && kind == Kind::chem) once(options.format, arg);
    else if (arg == "--keep-hydrogens" && molecules) options.keep_hydrogens = true;
    else if (arg == "--charges" && molecules) options.charges = true;
    else if (arg == "--largest-fragment" && molecules) options.largest_fragment = true;
    else if (arg == "--normalise" && molecules) options.normalise = true;
    else if (arg == "--allow-many-classes" && molecules) options.allow_many_classes = true;
    else if (arg == "--skip-bad" && molecules) options.skip_bad = true;
    else if (arg == "--rejects" && molecules) once(options.rejects, arg);
    else if (arg == "--directed" && (kind == Kind::gspan || kind == Kind::edgelist)) options.directed = true;
    else if (arg == "--node-labels" && kind == Kind::edgelist) once(options.node_labels, arg);
    else if (arg == "--node-key" && kind == Kind::graphml) once(options.node_key, arg);
    else if (arg == "--edge-key" && kind == Kind::graphml) once(options.edge_key, arg);
    else if (arg == "--node-attr" && kind == Kind::dot) once(options.node_attribute, arg);
    else if (arg == "--edge-attr" && kind == Kind::dot) once(options.edge_attribute, arg);
    else if (arg == "--delimiter" && kind == Kind::csv) {
      // The delimiter is a single character, so it is checked for repeats here rather than with
      // once.
      if (options.delimiter) throw Usage_error(arg + " given twice");
      const std::string text = value(arg);
      // "tab", the two characters backslash and t, or a real tab all give a tab. Any other single
      // character is accepted except the double quote and line breaks, which would clash with RFC
      // 4180 quoting and row ends.
      if (text == "tab" || text == "\\t" || text == "\t") options.delimiter = '\t';
      else if (text.size() == 1 && text != "\"" && text != "\n" && text != "\r") options.delimiter = text[0];
      else throw Usage_error("--delimiter needs one character (or \"tab\"), not \"" + text + "\"");
    } else if (arg == "--threshold" && molecules) {
      if (options.threshold) throw Usage_error(arg + " given twice");
      // The text is kept as given, next to the parsed number.
      options.threshold_text = value(arg);
      char* end = nullptr;
      errno = 0;
      // The whole text must be a finite number. With "0.5" end reaches the terminator. "0.5x"
      // stops end at x. "1e999" sets errno. "nan" and "inf" parse but fail isfinite.
      const double x = std::strtod(options.threshold_text.c_str(), &end);
      if (options.threshold_text.empty() || *end != '\0' || errno != 0 || !std::isfinite(x)) {
        throw Usage_error("--threshold needs a number, not \"" + options.threshold_text + "\"");
      }
      options.threshold = x;
    } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
      throw Usage_error("unknown option " + arg + " for " + command);
    } else {
      // Inputs are kept in the order given.
      options.inputs.push_back(arg);
    }
  }
  // The combination checks run only after every argument is read, in this order, so the first
  // failing one decides the message.
  if (!output) throw Usage_error("-o OUT (the output folder) is missing");
  options.output = *output;
  // With no --prefix the prefix is empty.
  options.prefix = prefix.value_or("");
  if (options.inputs.empty()) throw Usage_error("no input given");
  // tu, gspan and csv read one input. chem, edgelist, graphml and dot accept several.
  if ((kind == Kind::tu || kind == Kind::gspan || kind == Kind::csv) && options.inputs.size() > 1) {
    throw Usage_error(command + " takes one input, " + std::to_string(options.inputs.size()) + " given");
  }
  // Equal has_value results mean both or neither were given, and either case is refused.
  if (graph_files && options.classes.has_value() == options.class_name.has_value()) {
    throw Usage_error(command + " needs exactly one of --classes FILE and --class NAME");
  }
  if (kind == Kind::csv) {
    if (!options.smiles_column) throw Usage_error("csv needs --smiles-column NAME");
    // csv takes its class from a column or names one class for all, never both and never neither.
    if (options.class_field.has_value() == options.class_name.has_value()) {
      throw Usage_error("csv needs exactly one of --class-column NAME and --class NAME");
    }
  }
  // A threshold only splits the values of a class field, so it is refused without one. The message
  // names the option spelling of the current command.
  if (options.threshold && !options.class_field) {
    throw Usage_error(kind == Kind::csv ? "--threshold needs --class-column" : "--threshold needs --class-field");
  }
  // A rejects file is written only for skipped records, so it needs --skip-bad.
  if (options.rejects && !options.skip_bad) throw Usage_error("--rejects needs --skip-bad");
  // The many-classes check applies only to classes read from a field or column, so the flag is
  // refused without one.
  if (options.allow_many_classes && !options.class_field) {
    throw Usage_error(kind == Kind::csv ? "--allow-many-classes needs --class-column" : "--allow-many-classes needs --class-field");
  }
  return options;
}

}  // namespace murex::convert
