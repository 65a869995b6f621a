#pragma once
// The command line of murex-mine (see mine_usage() for the whole text):
//
//   murex-mine INPUT... -o OUT [input options] [mining options] [-j THREADS]
//
// The input is a TU folder, a gSpan file, molecule files, or murex data files
// (one per class); its kind is found from the input itself unless
// --input-kind names it. The mining options carry the names of the Python
// package's mine() keywords.

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "convert/molecule_typing.h"

namespace murex::mine {

// A command line that cannot be followed; the message says why.
class Usage_error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class Input_kind { tu, gspan, chem, data };

struct Mine_options {
  bool help = false;
  bool version = false;

  std::vector<std::string> inputs;
  std::optional<Input_kind> kind;  // as --input-kind names it; else found from the inputs
  std::string output;

  // Passed to murex-convert for the kinds that take them.
  std::optional<std::string> prefix;        // tu
  std::optional<std::string> names;         // tu, gspan
  std::optional<std::string> node_names;    // tu, gspan
  std::optional<std::string> edge_names;    // tu, gspan
  std::optional<std::string> class_names;   // tu, gspan
  std::optional<std::string> classes;       // gspan: the class file
  std::optional<std::string> class_name;    // gspan: one class for all
  std::optional<std::string> class_field;   // chem
  std::optional<std::string> threshold;     // chem, as written
  std::optional<std::string> format;        // chem
  convert::Molecule_typing typing;          // chem: murex-convert's typing options
  bool allow_many_classes = false;          // chem with --class-field

  // murex.ini.
  std::string chunk_function = "frequency";
  double chunk_threshold = 0.1;
  std::string chunk_threshold_text = "0.1";
  std::string good_pair_function = "info_gain";
  double good_pair_threshold = 0.0;
  std::string good_pair_threshold_text = "0.0";
  std::optional<std::string> link_weights;  // a file copied to efrl.ini

  // murex's command line.
  unsigned beam = 5;
  bool directed = false;
  bool induced = false;
  bool dummy_labels = false;

  // murex-report.
  unsigned threads = 0;  // 0: every core

  // Throws Usage_error.
  static Mine_options parse(const std::vector<std::string>& args);
};

// The kind of `inputs`: a folder is a TU folder, or murex data files when it
// holds a graph_map.tsv (murex-convert's output); a file whose name ends in a
// molecule extension (sdf, mol, smi, ...) holds molecules; a file whose first
// line that says anything starts with "t #" is a gSpan file; any other file
// is a murex data file. Throws Usage_error for inputs of mixed kinds.
Input_kind input_kind_of(const std::vector<std::string>& inputs);

// "tu", "gspan", "chem", "data".
const char* kind_name(Input_kind kind);

// The chunk functions murex.ini may name, and the good-pair functions.
const std::vector<std::string>& chunk_functions();
const std::vector<std::string>& good_pair_functions();
// Whether `function` weighs link labels with efrl.ini.
bool weighs_links(const std::string& function);

// The text --help prints.
const char* mine_usage();

}  // namespace murex::mine

namespace murex::mine {

// Refuses the options that do not apply to inputs of `kind` (and gSpan
// inputs without their classes); throws Usage_error.
void check_options_for(Input_kind kind, const Mine_options& options);

}  // namespace murex::mine
