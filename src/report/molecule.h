#pragma once
// Chemistry-labelled graphs as RDKit molecules: patterns (for their SMARTS
// and their drawings) and data graphs (for matching SMARTS against them).
//
// A graph is chemistry-labelled when every node label is an element symbol
// (capitalised, "C", "Cl", ...; or aromatic lowercase c, n, o, s, p),
// possibly followed by a formal charge as murex-convert --charges writes it
// and SMILES does ("N+", "O-", "Fe+2", "n+"), and every
// link label names a bond: single/1/-, double/2/=, triple/3/#, aromatic/ar/:
// (the words in any case).
//
// Patterns are fragments, so their molecules are built atom by atom and bond
// by bond and never sanitized: no valence check, no kekulization, no implicit
// hydrogens. A capitalised symbol becomes a plain atom, whose SMARTS is its
// atomic number ([#6]), because the label does not say whether the atom is
// aromatic; a lowercase one becomes a query atom for that element and
// aromatic ([#6&a]). Atoms with an aromatic bond are flagged aromatic, and
// aromatic bonds are aromatic bonds (drawn as such, written ':'). A charged
// atom carries its charge (drawn, and written [#7+] or [#7&a&+]).

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <GraphMol/RWMol.h>

#include "report/data_graphs.h"

namespace murex::report {

struct Named_link {
  std::size_t from = 0;  // 1-based position
  std::size_t to = 0;
  std::string label;
};

// The pattern as a molecule, atom k - 1 at position k; nullptr when it is not
// chemistry-labelled or is no molecule (a link from a node to itself, or two
// different bonds between the same two atoms). A directed run may list a
// bond once each way: the same bond both ways is one bond. With
// `charged_labels` (the run's labels carry charges, so an atom without one is
// neutral), every atom is a query atom with its charge, 0 included ([#7&+0]).
std::unique_ptr<RDKit::RWMol> pattern_molecule(const std::vector<std::string>& node_labels,
                                               const std::vector<Named_link>& links, bool charged_labels = false);

// A data graph as a molecule, by the same rules (plain atoms only, lowercase
// ones flagged aromatic); nullptr when it is not chemistry-labelled or is no
// molecule.
std::unique_ptr<RDKit::RWMol> data_molecule(const Labelled_graph& graph);

// The molecule drawn by RDKit: 2D coordinates (rings as regular polygons),
// element symbols in RDKit's colours, carbons unlabelled, aromatic bonds as
// a line and a dashed line, no hydrogens added. Returns the SVG file's text.
// Gives `molecule` its 2D coordinates.
std::string molecule_svg(RDKit::RWMol& molecule);

// The atomic number of a capitalised element symbol, 0 when it is none.
int atomic_number(const std::string& symbol);

}  // namespace murex::report
