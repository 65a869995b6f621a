/*
 * Turns murex-mine's command line into Mine_options and checks it, reporting each problem as a
 * Usage_error. parse first collects every value-taking option as text, refusing repeats and
 * missing values. Only after the loop does it check that -o and inputs are there, validate
 * function names against chunk_functions and good_pair_functions, and convert numbers. The input
 * kind either comes from --input-kind or is worked out per path by input_kind_of, from the
 * folder's contents, the extension or the first line. check_options_for then refuses options that
 * do not fit that kind and wrong input counts.
 */
#include "mine/mine_options.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace murex::mine {
namespace {

namespace fs = std::filesystem;

// Extensions of the molecule formats met in practice; murex-convert reads
// every format Open Babel knows, which --input-kind chem (with --format)
// reaches.
const std::vector<std::string> kMoleculeExtensions = {"sdf", "sd",  "mol", "mol2", "smi", "smiles", "can", "ism",
                                                      "cml", "pdb", "xyz", "mdl", "inchi"};

// Each char is cast to unsigned char before tolower, since passing a negative char value is
// undefined.
std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Compares the extension without regard to case, looking through one compression suffix. For
// example, "Cpd.SDF.gz" drops ".gz" and tests "Cpd.SDF", which gives "sdf" and matches. "x.gz"
// leaves "x", which has no extension, and gives false.
bool is_molecule_file(const std::string& path) {
  std::string extension = fs::path(path).extension().string();
  if (extension.empty()) return false;
  extension = lower(extension.substr(1));
  if (extension == "gz" || extension == "bz2") {  // compound.sdf.gz
    return is_molecule_file(fs::path(path).replace_extension().string());
  }
  return std::find(kMoleculeExtensions.begin(), kMoleculeExtensions.end(), extension) != kMoleculeExtensions.end();
}

// Only the first non-blank line decides: it must begin with 't', followed by nothing but spaces or
// tabs up to a '#'. So "t # 0" and "t#0" pass, while "tu # 1" and a bare "t" fail. An unreadable
// or empty file gives false.
bool starts_as_gspan(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos) continue;
    return line.compare(first, 1, "t") == 0 && line.find('#', first) != std::string::npos &&
           line.find_first_not_of(" \t", first + 1) == line.find('#', first);
  }
  return false;
}

// The order of the checks matters. A folder counts as tu unless it holds graph_map.tsv. A file is
// chem by its extension before its content is looked at. Anything else that does not start like
// gSpan, including a path that does not exist, counts as murex data.
Input_kind kind_of_one(const std::string& path) {
  std::error_code error;
  if (fs::is_directory(path, error)) {
    // A folder murex-convert wrote holds murex data files already.
    return fs::is_regular_file(fs::path(path) / "graph_map.tsv", error) ? Input_kind::data : Input_kind::tu;
  }
  if (is_molecule_file(path)) return Input_kind::chem;
  if (starts_as_gspan(path)) return Input_kind::gspan;
  return Input_kind::data;
}

// A finite number written whole; throws Usage_error naming `option`.
double number_of(const std::string& option, const std::string& text) {
  char* end = nullptr;
  errno = 0;
  const double x = std::strtod(text.c_str(), &end);
  // strtod skips leading whitespace, so a leading space is refused here. A nonzero errno refuses
  // overflow and underflow such as "1e999" or "1e-400". isfinite refuses "inf" and "nan", which
  // strtod accepts. Trailing text such as "0.5x" leaves `end` short of the terminator.
  if (text.empty() || *end != '\0' || errno != 0 || !std::isfinite(x) || std::isspace(static_cast<unsigned char>(text[0]))) {
    throw Usage_error(option + " needs a number, not \"" + text + "\"");
  }
  return x;
}

unsigned whole_number_of(const std::string& option, const std::string& text, unsigned low, unsigned high) {
  // Allowing only digits refuses the signs and spaces that strtoul would accept. At most nine
  // digits keeps the value below 2^32, so strtoul cannot overflow. For example, "0100" gives 100,
  // while "+5" and "1e3" are refused.
  const bool digits = !text.empty() && text.size() <= 9 &&
                      std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  const unsigned long value = digits ? std::strtoul(text.c_str(), nullptr, 10) : 0;
  if (!digits || value < low || value > high) {
    throw Usage_error(option + " needs a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
                      ", not \"" + text + "\"");
  }
  return static_cast<unsigned>(value);
}

// Gives "a, b, c" for three names and "" for none. It is used for the lists of allowed function
// names in error messages.
std::string joined(const std::vector<std::string>& names) {
  std::string text;
  for (const auto& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

}  // namespace

const char* kind_name(Input_kind kind) {
  switch (kind) {
    case Input_kind::tu: return "tu";
    case Input_kind::gspan: return "gspan";
    case Input_kind::chem: return "chem";
    case Input_kind::data: return "data";
  }
  // Reached only for a value outside the four enumerators.
  return "data";
}

const std::vector<std::string>& chunk_functions() {
  static const std::vector<std::string> names = {"frequency",
                                                 "frequency_2",
                                                 "frequency_3",
                                                 "gini",
                                                 "frequency_regarding_link",
                                                 "frequency_regarding_link_2",
                                                 "frequency_regarding_link_3"};
  return names;
}

const std::vector<std::string>& good_pair_functions() {
  static const std::vector<std::string> names = {"frequency", "gini", "info_gain", "norm_prb"};
  return names;
}

// True for any name containing "regarding_link". Among chunk_functions, these are the three
// frequency_regarding_link variants, which need --link-weights.
bool weighs_links(const std::string& function) { return function.find("regarding_link") != std::string::npos; }

// front() needs a non-empty list, which parse ensures by refusing "no input given". Every input is
// classified, and the first one that differs from the first input is named together with both
// kinds.
Input_kind input_kind_of(const std::vector<std::string>& inputs) {
  const Input_kind kind = kind_of_one(inputs.front());
  for (const auto& input : inputs) {
    if (kind_of_one(input) != kind) {
      throw Usage_error("the inputs are of mixed kinds: " + inputs.front() + " is " + kind_name(kind) + ", " + input +
                        " is " + kind_name(kind_of_one(input)) + " (name the kind with --input-kind)");
    }
  }
  return kind;
}

const char* mine_usage() {
  return R"(murex-mine: finds the patterns that tell classes of graphs apart, in one command:
converts the input (murex-convert), writes murex.ini, runs murex and murex-report
in the run folder OUT, and prints where the report is.

usage:
  murex-mine INPUT... -o OUT [options]

input (its kind is found from the input; --input-kind tu|gspan|chem|data names it):
  a folder              a TU graph-classification folder (DS_A.txt, ...)
      --prefix DS         the file-name prefix (default: the folder's name)
  a gSpan file          ("t # id" lines) with its classes:
      --classes FILE      one class per line, or "class<TAB>graph id" lines
      --class NAME        one class for every graph
  molecule files        (.sdf, .mol, .smi, ...; read by Open Babel) one class
                        per file, named after it, or with a class field:
      --class-field NAME  the data field that holds each molecule's class
      --threshold X       two classes: value < X and value >= X
      --allow-many-classes  accept a class field of more than 10 values or with
                          classes of fewer than 5 molecules (refused otherwise)
      --keep-hydrogens    hydrogens become nodes
      --charges, --largest-fragment, --normalise
                          atom labels with charges, salts stripped, functional
                          groups normalised (as murex-convert takes them)
      --format EXT        the Open Babel format (default: each file's extension)
  murex data files      one per class, named after the file; or a folder that
                        murex-convert wrote (its graph_map.tsv lists them)
  label names (tu, gspan): --names README, --node-names FILE, --edge-names FILE,
                        --class-names FILE (as murex-convert takes them)

mining (murex.ini and murex's command line):
  --chunk-function NAME       which pair types are chunked (default frequency):
                              frequency, frequency_2, frequency_3, gini,
                              frequency_regarding_link[_2|_3] (need --link-weights)
  --chunk-threshold X         its threshold (default 0.1; frequency: 0 to 1)
  --good-pair-function NAME   how a pattern is scored (default info_gain):
                              frequency, gini, info_gain, norm_prb
  --good-pair-threshold X     the score a reported pattern needs (default 0.0)
  --link-weights FILE         "label,weight" lines, copied to OUT/efrl.ini
  --beam N                    alternative databases kept (default 5; 0 stops
                              before the first chunking step)
  --directed                  links are directed (not for molecules)
  --induced                   induced subgraphs (every link between two nodes
                              is one unit)
  --dummy-labels              cheap canonical labels by node numbering

  -o, --output OUT            the run folder (created when needed); murex's
                              files and the report (OUT/report) go there
  -j, --threads N             threads for the report's exact support (default:
                              every core)
  -h, --help                  this text
  --version                   the program's version

Progress goes to standard error (each stage with its elapsed time; murex's
iterations); the report's path to standard output. A run folder is locked
while a run uses it: a second run there is refused.
)";
}

// Options that take a value may come in any order, each at most once. Flags may be repeated.
// Values are only checked after the whole command line is read, so an unknown option later on is
// reported before a bad value earlier.
Mine_options Mine_options::parse(const std::vector<std::string>& args) {
  Mine_options options;
  std::optional<std::string> output;
  std::optional<std::string> chunk_function;
  std::optional<std::string> chunk_threshold;
  std::optional<std::string> good_pair_function;
  std::optional<std::string> good_pair_threshold;
  std::optional<std::string> beam;
  std::optional<std::string> threads;
  std::optional<std::string> kind;
  bool only_inputs = false;
  for (std::size_t k = 0; k < args.size(); ++k) {
    const std::string& arg = args[k];
    // Takes the next argument as the value even if it begins with '-'. For example, "-o --beam"
    // makes "--beam" the run folder.
    const auto once = [&](std::optional<std::string>& slot) {
      if (slot) throw Usage_error(arg + " given twice");
      if (k + 1 >= args.size()) throw Usage_error(arg + " needs a value");
      slot = args[++k];
    };
    // A lone "-", an empty argument and any word not starting with '-' are inputs. After "--",
    // every argument is an input, even "-h".
    if (only_inputs || arg.empty() || arg[0] != '-' || arg == "-") {
      options.inputs.push_back(arg);
    } else if (arg == "--") {
      only_inputs = true;
    } else if (arg == "-h" || arg == "--help") {
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else if (arg == "-o" || arg == "--output") {
      once(output);
    } else if (arg == "--input-kind") {
      once(kind);
    } else if (arg == "--prefix") {
      once(options.prefix);
    } else if (arg == "--names") {
      once(options.names);
    } else if (arg == "--node-names") {
      once(options.node_names);
    } else if (arg == "--edge-names") {
      once(options.edge_names);
    } else if (arg == "--class-names") {
      once(options.class_names);
    } else if (arg == "--classes") {
      once(options.classes);
    } else if (arg == "--class") {
      once(options.class_name);
    } else if (arg == "--class-field") {
      once(options.class_field);
    } else if (arg == "--threshold") {
      once(options.threshold);
    } else if (arg == "--format") {
      once(options.format);
    } else if (const convert::Typing_setting* setting = convert::typing_setting_of_option(arg)) {
      options.typing.*setting->flag = true;
    } else if (arg == "--allow-many-classes") {
      options.allow_many_classes = true;
    } else if (arg == "--chunk-function") {
      once(chunk_function);
    } else if (arg == "--chunk-threshold") {
      once(chunk_threshold);
    } else if (arg == "--good-pair-function") {
      once(good_pair_function);
    } else if (arg == "--good-pair-threshold") {
      once(good_pair_threshold);
    } else if (arg == "--link-weights") {
      once(options.link_weights);
    } else if (arg == "--beam") {
      once(beam);
    } else if (arg == "--directed") {
      options.directed = true;
    } else if (arg == "--induced") {
      options.induced = true;
    } else if (arg == "--dummy-labels") {
      options.dummy_labels = true;
    } else if (arg == "-j" || arg == "--threads") {
      once(threads);
    } else {
      throw Usage_error("unknown option " + arg);
    }
  }
  // Help and version skip every later check, so "murex-mine --version" needs no -o or input. An
  // unknown option still fails, since the loop above throws first.
  if (options.help || options.version) return options;

  if (!output) throw Usage_error("-o OUT (the run folder) is missing");
  if (output->empty()) throw Usage_error("-o needs a folder name");
  options.output = *output;
  if (options.inputs.empty()) throw Usage_error("no input given");

  // When --input-kind is absent, options.kind keeps its default from Mine_options.
  if (kind) {
    if (*kind == "tu") options.kind = Input_kind::tu;
    else if (*kind == "gspan") options.kind = Input_kind::gspan;
    else if (*kind == "chem") options.kind = Input_kind::chem;
    else if (*kind == "data") options.kind = Input_kind::data;
    else throw Usage_error("--input-kind: tu, gspan, chem or data, not \"" + *kind + "\"");
  }

  if (chunk_function) {
    const auto& names = chunk_functions();
    if (std::find(names.begin(), names.end(), *chunk_function) == names.end()) {
      throw Usage_error("--chunk-function: one of " + joined(names) + ", not \"" + *chunk_function + "\"");
    }
    options.chunk_function = *chunk_function;
  }
  if (good_pair_function) {
    const auto& names = good_pair_functions();
    if (std::find(names.begin(), names.end(), *good_pair_function) == names.end()) {
      throw Usage_error("--good-pair-function: one of " + joined(names) + ", not \"" + *good_pair_function + "\"");
    }
    options.good_pair_function = *good_pair_function;
  }
  // The text is kept as written so that messages, such as the one below, quote the user's own
  // spelling.
  if (chunk_threshold) {
    options.chunk_threshold = number_of("--chunk-threshold", *chunk_threshold);
    options.chunk_threshold_text = *chunk_threshold;
  }
  // This check also covers the default function and the default threshold. For example,
  // "--chunk-threshold 1.5" is refused with frequency but accepted with gini.
  if (options.chunk_function == "frequency" && (options.chunk_threshold < 0 || options.chunk_threshold > 1)) {
    throw Usage_error("--chunk-threshold: frequency is a share of the graphs, from 0 to 1, not " +
                      options.chunk_threshold_text);
  }
  if (good_pair_threshold) {
    options.good_pair_threshold = number_of("--good-pair-threshold", *good_pair_threshold);
    options.good_pair_threshold_text = *good_pair_threshold;
  }
  // Function names were validated above, so only the three regarding_link names can reach this
  // check.
  if (weighs_links(options.chunk_function) && !options.link_weights) {
    throw Usage_error("--chunk-function " + options.chunk_function + " weighs link labels: give --link-weights FILE");
  }
  // A beam of 0 is allowed. Thread counts run from 1 to 1024, and either limit is named in the
  // error.
  if (beam) options.beam = whole_number_of("--beam", *beam, 0, 100000);
  if (threads) options.threads = whole_number_of("-j", *threads, 1, 1024);
  // The threshold is only checked for being a number. It stays in options as the text given.
  if (options.threshold) {
    if (!options.class_field) throw Usage_error("--threshold needs --class-field");
    number_of("--threshold", *options.threshold);
  }
  return options;
}

// Refuses, in the order below, any option given that does not fit `kind`, so the first misfit met
// is named in the error. The input count and gSpan class source are checked last.
void check_options_for(Input_kind kind, const Mine_options& options) {
  const char* what = kind == Input_kind::tu      ? "a TU folder"
                     : kind == Input_kind::gspan ? "a gSpan file"
                     : kind == Input_kind::chem  ? "molecule files"
                                                 : "murex data files";
  const auto refuse = [&](bool given, const char* option) {
    if (given) throw Usage_error(std::string(option) + " does not apply to " + what);
  };
  const bool chem = kind == Input_kind::chem;
  const bool named = kind == Input_kind::tu || kind == Input_kind::gspan;
  refuse(kind != Input_kind::tu && options.prefix.has_value(), "--prefix");
  refuse(!named && options.names.has_value(), "--names");
  refuse(!named && options.node_names.has_value(), "--node-names");
  refuse(!named && options.edge_names.has_value(), "--edge-names");
  refuse(!named && options.class_names.has_value(), "--class-names");
  refuse(kind != Input_kind::gspan && options.classes.has_value(), "--classes");
  refuse(kind != Input_kind::gspan && options.class_name.has_value(), "--class");
  refuse(!chem && options.class_field.has_value(), "--class-field");
  refuse(!chem && options.format.has_value(), "--format");
  for (const convert::Typing_setting& setting : convert::typing_settings) {
    refuse(!chem && options.typing.*setting.flag, setting.option);
  }
  refuse(!chem && options.allow_many_classes, "--allow-many-classes");
  refuse(chem && options.directed, "--directed (molecules are undirected)");
  // Only molecule files and murex data take several inputs. Removing the first two characters
  // turns "a TU folder" into "TU folder is one input, 3 given".
  if (kind != Input_kind::chem && options.inputs.size() > 1 && kind != Input_kind::data) {
    throw Usage_error(std::string(what).substr(2) + " is one input, " + std::to_string(options.inputs.size()) +
                      " given");
  }
  // The two has_value results being equal means both options were given or neither was, and both
  // cases are refused.
  if (kind == Input_kind::gspan && options.classes.has_value() == options.class_name.has_value()) {
    throw Usage_error("a gSpan file needs exactly one of --classes FILE and --class NAME");
  }
}

}  // namespace murex::mine
