/*
 * Normalises an Open Babel molecule by a round trip through MDL blocks. Open Babel writes the
 * block; RDKit reads it unsanitised, cleans it up and applies its normaliser's default transforms;
 * RDKit then writes a block that Open Babel reads into `out`. Tools holds the normaliser and both
 * converters, built once per Molecule_normaliser and reused by every call. Failures at any stage
 * come out as std::runtime_error.
 */
#include "convert/molecule_normaliser.h"

#include <openbabel/mol.h>
#include <openbabel/obconversion.h>

#include <GraphMol/FileParsers/FileParsers.h>
#include <GraphMol/MolOps.h>
#include <GraphMol/MolStandardize/Normalize.h>
#include <GraphMol/RWMol.h>
#include <RDGeneral/RDLog.h>

#include <stdexcept>

namespace murex::convert {

struct Molecule_normaliser::Tools {
  std::unique_ptr<RDKit::MolStandardize::Normalizer> normalizer;  // RDKit's default transforms
  OpenBabel::OBConversion writer;
  OpenBabel::OBConversion reader;
};

Molecule_normaliser::Molecule_normaliser() : tools_(std::make_unique<Tools>()) {
  {
    // Keeps RDKit's logs quiet while the default Normalizer is built; they come back when this
    // block ends.
    const RDLog::LogStateSetter quiet;
    tools_->normalizer = std::make_unique<RDKit::MolStandardize::Normalizer>();
  }
  if (!tools_->writer.SetOutFormat("mol") || !tools_->reader.SetInFormat("mol")) {
    throw std::runtime_error("Open Babel has no MDL format");
  }
}

Molecule_normaliser::~Molecule_normaliser() = default;

void Molecule_normaliser::normalise(OpenBabel::OBMol& molecule, OpenBabel::OBMol& out) {
  const std::string block = tools_->writer.WriteString(&molecule);
  if (block.empty()) throw std::runtime_error("Open Babel wrote no MDL block for it");
  std::string normalised;
  try {
    // RDKit reports every rule it applies on its logs: silenced while it runs.
    const RDLog::LogStateSetter quiet;
    // Read as written: no sanitizing (which refuses the pentavalent spellings
    // the clean-up is there for), no hydrogens removed.
    std::unique_ptr<RDKit::RWMol> rd(RDKit::MolBlockToMol(block, false, false, false));
    if (!rd) throw std::runtime_error("RDKit cannot read its MDL block");
    // Computes valences without strict checking, so the unsanitised atoms have the cached
    // properties that cleanUp and normalize read.
    rd->updatePropertyCache(false);
    RDKit::MolOps::cleanUp(*rd);
    std::unique_ptr<RDKit::ROMol> result(tools_->normalizer->normalize(*rd));
    if (!result) throw std::runtime_error("RDKit's normaliser gave no molecule");
    normalised = RDKit::MolToMolBlock(*result, false, -1, true);
  } catch (const std::runtime_error&) {
    throw;
  } catch (const std::exception& failure) {
    throw std::runtime_error(std::string("RDKit's standardiser failed (") + failure.what() + ")");
  }
  if (!tools_->reader.ReadString(&out, normalised)) {
    throw std::runtime_error("Open Babel cannot read RDKit's normalised MDL block");
  }
}

}  // namespace murex::convert
