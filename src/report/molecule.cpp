#include "report/molecule.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <map>
#include <optional>
#include <string_view>
#include <utility>

#include <GraphMol/Depictor/RDDepictor.h>
#include <GraphMol/MolDraw2D/MolDraw2DSVG.h>
#include <GraphMol/MolOps.h>
#include <GraphMol/QueryAtom.h>
#include <GraphMol/QueryOps.h>

namespace murex::report {
namespace {

constexpr std::array<std::string_view, 118> element_symbols = {
    "H",  "He", "Li", "Be", "B",  "C",  "N",  "O",  "F",  "Ne", "Na", "Mg", "Al", "Si", "P",  "S",  "Cl", "Ar",
    "K",  "Ca", "Sc", "Ti", "V",  "Cr", "Mn", "Fe", "Co", "Ni", "Cu", "Zn", "Ga", "Ge", "As", "Se", "Br", "Kr",
    "Rb", "Sr", "Y",  "Zr", "Nb", "Mo", "Tc", "Ru", "Rh", "Pd", "Ag", "Cd", "In", "Sn", "Sb", "Te", "I",  "Xe",
    "Cs", "Ba", "La", "Ce", "Pr", "Nd", "Pm", "Sm", "Eu", "Gd", "Tb", "Dy", "Ho", "Er", "Tm", "Yb", "Lu", "Hf",
    "Ta", "W",  "Re", "Os", "Ir", "Pt", "Au", "Hg", "Tl", "Pb", "Bi", "Po", "At", "Rn", "Fr", "Ra", "Ac", "Th",
    "Pa", "U",  "Np", "Pu", "Am", "Cm", "Bk", "Cf", "Es", "Fm", "Md", "No", "Lr", "Rf", "Db", "Sg", "Bh", "Hs",
    "Mt", "Ds", "Rg", "Cn", "Nh", "Fl", "Mc", "Lv", "Ts", "Og"};

struct Element {
  int number = 0;
  bool aromatic = false;  // written lowercase
  int charge = 0;
};

// The charge a label ends with, as murex-convert --charges writes it ("+",
// "-", "+2", "-3"), and the length of the label before it; no sign: 0 and
// the whole label. Nullopt for a sign followed by anything but a number from
// 2 to 9 or a second sign.
std::optional<std::pair<int, std::size_t>> charge_of(const std::string& label) {
  const std::size_t sign = label.find_first_of("+-");
  if (sign == std::string::npos) return std::make_pair(0, label.size());
  if (sign == 0) return std::nullopt;
  const int direction = label[sign] == '+' ? 1 : -1;
  const std::string size = label.substr(sign + 1);
  if (size.empty()) return std::make_pair(direction, sign);
  if (size.size() != 1 || size[0] < '2' || size[0] > '9') return std::nullopt;
  return std::make_pair(direction * (size[0] - '0'), sign);
}

std::optional<Element> element_of(const std::string& label) {
  const auto charge = charge_of(label);
  if (!charge) return std::nullopt;
  const std::string symbol = label.substr(0, charge->second);
  if (symbol == "c" || symbol == "n" || symbol == "o" || symbol == "s" || symbol == "p") {
    std::string upper = symbol;
    upper[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(upper[0])));
    return Element{atomic_number(upper), true, charge->first};
  }
  const int z = atomic_number(symbol);
  if (z == 0) return std::nullopt;
  return Element{z, false, charge->first};
}

std::optional<RDKit::Bond::BondType> bond_type_of(const std::string& label) {
  std::string word = label;
  std::transform(word.begin(), word.end(), word.begin(), [](unsigned char c) { return std::tolower(c); });
  if (word == "single" || word == "1" || word == "-") return RDKit::Bond::SINGLE;
  if (word == "double" || word == "2" || word == "=") return RDKit::Bond::DOUBLE;
  if (word == "triple" || word == "3" || word == "#") return RDKit::Bond::TRIPLE;
  if (word == "aromatic" || word == "ar" || word == ":") return RDKit::Bond::AROMATIC;
  return std::nullopt;
}

// One bond between atoms `from` and `to` (0-based), the way it was listed.
struct Bond_spec {
  std::size_t from = 0;
  std::size_t to = 0;
  RDKit::Bond::BondType type = RDKit::Bond::SINGLE;
};

// Atoms, then bonds, with no hydrogens of their own: RDKit adds none when
// drawing, and a fragment's open valences are no radicals. Aromatic bonds
// flag their atoms aromatic. Returns nullptr for a link from an atom to
// itself or two different bonds between the same atoms.
std::unique_ptr<RDKit::RWMol> build(const std::vector<Element>& elements, const std::vector<Bond_spec>& bonds,
                                    bool query_aromatic_atoms, bool charge_queries = false) {
  std::map<std::pair<std::size_t, std::size_t>, RDKit::Bond::BondType> unique;
  std::vector<Bond_spec> kept;
  for (const Bond_spec& bond : bonds) {
    if (bond.from == bond.to) return nullptr;
    const auto [at, added] = unique.emplace(std::minmax(bond.from, bond.to), bond.type);
    if (!added) {
      if (at->second != bond.type) return nullptr;
      continue;
    }
    kept.push_back(bond);
  }
  std::vector<bool> aromatic(elements.size(), false);
  for (std::size_t k = 0; k < elements.size(); ++k) aromatic[k] = elements[k].aromatic;
  for (const Bond_spec& bond : kept) {
    if (bond.type == RDKit::Bond::AROMATIC) aromatic[bond.from] = aromatic[bond.to] = true;
  }

  auto molecule = std::make_unique<RDKit::RWMol>();
  for (std::size_t k = 0; k < elements.size(); ++k) {
    std::unique_ptr<RDKit::Atom> atom;
    const bool aromatic_query = query_aromatic_atoms && elements[k].aromatic;
    if (aromatic_query || charge_queries) {
      auto query = std::make_unique<RDKit::QueryAtom>(elements[k].number);
      if (aromatic_query) query->expandQuery(RDKit::makeAtomAromaticQuery(), Queries::COMPOSITE_AND);
      // A charge given, or in a run whose labels carry charges an atom known neutral.
      if (charge_queries || elements[k].charge != 0) {
        query->expandQuery(RDKit::makeAtomFormalChargeQuery(elements[k].charge), Queries::COMPOSITE_AND);
      }
      atom = std::move(query);
    } else {
      atom = std::make_unique<RDKit::Atom>(elements[k].number);
    }
    atom->setFormalCharge(elements[k].charge);
    atom->setNoImplicit(true);
    atom->setNumExplicitHs(0);
    atom->setIsAromatic(aromatic[k]);
    molecule->addAtom(atom.release(), true, true);
  }
  for (const Bond_spec& bond : kept) {
    const unsigned count = molecule->addBond(static_cast<unsigned>(bond.from), static_cast<unsigned>(bond.to),
                                             bond.type);
    molecule->getBondWithIdx(count - 1)->setIsAromatic(bond.type == RDKit::Bond::AROMATIC);
  }
  // Valences and rings without sanitizing: no step that could refuse a fragment.
  molecule->updatePropertyCache(false);
  RDKit::MolOps::symmetrizeSSSR(*molecule);
  return molecule;
}

}  // namespace

int atomic_number(const std::string& symbol) {
  for (std::size_t k = 0; k < element_symbols.size(); ++k) {
    if (element_symbols[k] == symbol) return static_cast<int>(k + 1);
  }
  return 0;
}

std::unique_ptr<RDKit::RWMol> pattern_molecule(const std::vector<std::string>& node_labels,
                                               const std::vector<Named_link>& links, bool charged_labels) {
  if (node_labels.empty()) return nullptr;
  std::vector<Element> elements;
  for (const std::string& label : node_labels) {
    const auto element = element_of(label);
    if (!element) return nullptr;
    elements.push_back(*element);
  }
  std::vector<Bond_spec> bonds;
  for (const Named_link& link : links) {
    const auto type = bond_type_of(link.label);
    if (!type || link.from == 0 || link.to == 0 || link.from > elements.size() || link.to > elements.size()) {
      return nullptr;
    }
    bonds.push_back({link.from - 1, link.to - 1, *type});
  }
  return build(elements, bonds, true, charged_labels);
}

std::unique_ptr<RDKit::RWMol> data_molecule(const Labelled_graph& graph) {
  std::vector<Element> elements;
  for (const std::string& label : graph.nodes) {
    const auto element = element_of(label);
    if (!element) return nullptr;
    elements.push_back(*element);
  }
  std::vector<Bond_spec> bonds;
  for (const Labelled_link& link : graph.links) {
    const auto type = bond_type_of(link.label);
    if (!type || link.from >= elements.size() || link.to >= elements.size()) return nullptr;
    bonds.push_back({link.from, link.to, *type});
  }
  return build(elements, bonds, false);
}

std::string molecule_svg(RDKit::RWMol& molecule) {
  RDDepict::compute2DCoords(molecule);
  // Larger drawings for larger patterns, so that bonds keep about one length.
  const double atoms = static_cast<double>(molecule.getNumAtoms());
  const int width = static_cast<int>(std::min(420.0, 120.0 + 60.0 * std::sqrt(atoms)));
  const int height = width * 3 / 4;
  RDKit::MolDraw2DSVG drawer(width, height);
  auto& options = drawer.drawOptions();
  // Drawn as built: RDKit's preparation would kekulize the aromatic bonds
  // (and fails on aromatic fragments that have no Kekulé form).
  options.prepareMolsBeforeDrawing = false;
  options.clearBackground = false;
  drawer.drawMolecule(molecule);
  drawer.finishDrawing();
  return drawer.getDrawingText();
}

}  // namespace murex::report
