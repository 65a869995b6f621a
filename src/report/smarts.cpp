/*
 * Writes a pattern as SMARTS: pattern_molecule builds its RDKit molecule, and RDKit's MolToSmarts
 * writes it out.
 */
#include "report/smarts.h"

#include <GraphMol/SmilesParse/SmartsWrite.h>

namespace murex::report {

std::optional<std::string> chemistry_smarts(const std::vector<std::string>& node_labels,
                                            const std::vector<Named_link>& links, bool charged_labels) {
  const auto molecule = pattern_molecule(node_labels, links, charged_labels);
  if (!molecule) return std::nullopt;
  return RDKit::MolToSmarts(*molecule);
}

}  // namespace murex::report
