#pragma once
// The command line of murex-convert:
//
//   murex-convert tu FOLDER -o OUT [--prefix DS] [names]
//   murex-convert gspan FILE -o OUT (--classes FILE | --class NAME) [--directed] [names]
//   murex-convert chem FILE... -o OUT [--class-field NAME [--threshold X | --allow-many-classes]]
//                 [--keep-hydrogens] [--format EXT] [typing] [--skip-bad [--rejects FILE]]
//   murex-convert csv FILE -o OUT --smiles-column NAME
//                 (--class-column NAME [--threshold X] | --class NAME)
//                 [--id-column NAME] [--delimiter C] [--keep-hydrogens] [typing]
//                 [--skip-bad [--rejects FILE]]
//   murex-convert edgelist FILE... -o OUT (--classes FILE | --class NAME)
//                 [--directed] [--node-labels FILE] [names]
//   murex-convert graphml FILE... -o OUT (--classes FILE | --class NAME)
//                 [--node-key NAME] [--edge-key NAME] [names]
//   murex-convert dot FILE... -o OUT (--classes FILE | --class NAME)
//                 [--node-attr NAME] [--edge-attr NAME] [names]
//   typing: [--charges] [--largest-fragment] [--normalise]
//   names: [--names README] [--node-names FILE] [--edge-names FILE] [--class-names FILE]

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace murex::convert {

// A command line that cannot be followed; the message says why.
class Usage_error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Convert_options {
  enum class Kind { help, tu, gspan, chem, csv, edgelist, graphml, dot };
  Kind kind = Kind::help;
  std::vector<std::string> inputs;  // the TU folder, the gSpan or CSV file, or the molecule or graph files
  std::string output;
  std::string prefix;                   // tu: the file-name prefix (default: the folder's name)
  std::optional<std::string> names;     // a readme with node, edge and class label sections
  std::optional<std::string> node_names;
  std::optional<std::string> edge_names;
  std::optional<std::string> class_names;
  std::optional<std::string> classes;   // gspan, edgelist, graphml: the class file
  std::optional<std::string> class_name;  // gspan, edgelist, graphml, csv: one class for all graphs
  std::optional<std::string> class_field;  // chem: the data field; csv: the class column
  std::optional<double> threshold;         // chem, csv, with class_field
  std::string threshold_text;              // as written, for the class names
  bool allow_many_classes = false;         // chem, csv, with class_field: no limit on the classes
  bool keep_hydrogens = false;             // chem, csv
  bool charges = false;                    // chem, csv: charges in atom labels
  bool largest_fragment = false;           // chem, csv: salt stripping
  bool normalise = false;                  // chem, csv: RDKit's normalisations
  std::optional<std::string> format;       // chem: the Open Babel format id
  std::optional<std::string> smiles_column;  // csv
  std::optional<std::string> id_column;      // csv: the column naming each row (source_id)
  std::optional<char> delimiter;             // csv: default by extension (.tsv/.tab: tab, else comma)
  bool directed = false;                     // gspan, edgelist: links go from their first node
  std::optional<std::string> node_labels;    // edgelist: a file of "node label" lines
  std::optional<std::string> node_key;       // graphml: the node data key of the labels
  std::optional<std::string> edge_key;       // graphml: the edge data key of the labels
  std::optional<std::string> node_attribute;  // dot: the node attribute of the labels
  std::optional<std::string> edge_attribute;  // dot: the edge attribute of the labels
  bool skip_bad = false;                     // chem, csv: skip molecules that cannot be read
  std::optional<std::string> rejects;        // chem, csv, with skip_bad: the list of skipped records

  // Throws Usage_error.
  static Convert_options parse(const std::vector<std::string>& args);
};

// The usage text printed by -h.
const char* convert_usage();

}  // namespace murex::convert
