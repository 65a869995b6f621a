#pragma once
// The patterns of a finished run as murex-report wrote them to patterns.json:
// whether the run's graphs were directed, and each pattern's number, node
// labels and links, and how its molecules were read. That is all matching needs; the supports and scores in
// the file are not read.

#include <filesystem>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "convert/molecule_typing.h"
#include "report/report_model.h"

namespace murex::match {

struct Pattern_set {
  bool directed = false;
  // How the run's molecules were read ("typing", when the run's molecules
  // came from murex-convert): molecules matched are read the same way.
  std::optional<convert::Molecule_typing> typing;
  std::vector<report::Pattern> patterns;  // index, nodes and links set; in file order
};

// Throws report::Report_error naming `file` (and the line, when it is about
// one value) when the text is not JSON or not a patterns file: a missing or
// mistyped member, a link to a node the pattern does not have, a pattern
// number given twice.
// The file is read a piece at a time (one pattern's tree at most is held).
Pattern_set parse_pattern_set(std::istream& in, const std::string& file);
Pattern_set parse_pattern_set(const std::string& text, const std::string& file);

Pattern_set read_pattern_set(const std::filesystem::path& path);

}  // namespace murex::match
