#pragma once
// SMARTS for chemistry-labelled patterns (see molecule.h for which patterns
// are, and how their atoms and bonds are read): RDKit's SMARTS of the
// pattern's molecule. Every bond is written, and disconnected parts are
// joined by '.'. RDKit writes the atoms depth first from position 1 in an
// order fixed by the positions, so the string is the same for the same
// pattern.

#include <optional>
#include <string>
#include <vector>

#include "report/molecule.h"

namespace murex::report {

// The SMARTS of the pattern, or std::nullopt when pattern_molecule() gives
// no molecule for it. `charged_labels`: the run's atom labels carry charges
// (pattern_molecule), so neutral atoms are written neutral ([#6&+0]).
std::optional<std::string> chemistry_smarts(const std::vector<std::string>& node_labels,
                                            const std::vector<Named_link>& links, bool charged_labels = false);

}  // namespace murex::report
