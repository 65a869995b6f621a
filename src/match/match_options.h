#pragma once
// The command line of murex-match:
//
//   murex-match PATTERNS_JSON (-f DATA_FILE,... | --molecules FILE,...)
//               [--format EXT] [--keep-hydrogens] [--charges] [--largest-fragment]
//               [--normalise] [--strict | --rejects FILE] [-o OUT_CSV] [-j THREADS] [-h]

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "convert/molecule_typing.h"

namespace murex::match {

struct Match_options {
  bool help = false;
  std::string patterns_file;
  std::vector<std::string> data_files;      // murex data files
  std::vector<std::string> molecule_files;  // read as murex-convert reads them
  std::optional<std::string> format;        // Open Babel format id for the molecule files
  convert::Molecule_typing typing;          // how to read them, as murex-convert chem takes it
  std::optional<std::string> out_file;  // default: standard output
  unsigned threads = 0;                 // 0: every core
  std::uint64_t exact_budget = 0;       // steps per pattern and graph; 0: no budget
  bool strict = false;  // molecule files: stop at a record that cannot be read (else: an empty row)
  std::optional<std::string> rejects_file;  // where the records left unread are listed
};

// Throws std::invalid_argument with a one-line reason on a bad command line.
Match_options parse_match_options(const std::vector<std::string>& args);

const char* match_usage();

}  // namespace murex::match
