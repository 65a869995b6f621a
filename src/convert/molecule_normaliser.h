#pragma once
// Functional-group normalisation of molecules Open Babel has read, by RDKit's
// standardiser (its MolStandardize library, not rules of our own): the
// molecule goes to RDKit as an MDL block (Kekulé bonds, charges), RDKit's
// clean-up of unusual valences (MolOps::cleanUp: pentavalent nitro and
// N-oxide nitrogens become charge-separated) and its Normalizer with the
// default transforms (nitro, pyridine N-oxides, azides, diazo groups,
// sulfoxides, phosphates, ...) run on it, and the result comes back to Open
// Babel the same way, which then perceives aromaticity as it does for every
// molecule read. Atoms may change their order (RDKit normalises a molecule
// fragment by fragment).

#include <memory>

namespace OpenBabel {
class OBMol;
}

namespace murex::convert {

class Molecule_normaliser {
 public:
  Molecule_normaliser();
  ~Molecule_normaliser();
  Molecule_normaliser(const Molecule_normaliser&) = delete;
  Molecule_normaliser& operator=(const Molecule_normaliser&) = delete;

  // `molecule` normalised into `out` (a fresh molecule: no title, no data).
  // Throws std::runtime_error saying why a molecule cannot be normalised.
  void normalise(OpenBabel::OBMol& molecule, OpenBabel::OBMol& out);

 private:
  struct Tools;
  std::unique_ptr<Tools> tools_;
};

}  // namespace murex::convert
