#pragma once
// How molecules become graphs beyond the elements and bond orders: the
// reading settings a run's molecules were read with, which every later
// reading (murex-match, the Python package) must repeat for the run's
// patterns to mean the same thing.
//
//   keep_hydrogens    every hydrogen, implicit ones included, is a node
//   charges           an atom's label carries its formal charge, written as
//                     in a SMILES bracket atom: "N+", "O-", "Fe+2", "P-3"
//                     (a neutral atom stays its element symbol)
//   largest_fragment  only each molecule's largest fragment is kept (Open
//                     Babel's salt stripping, obabel's -r): counter-ions and
//                     solvents go
//   normalise         RDKit's standardiser runs on each molecule: its
//                     clean-up of unusual valences and its default
//                     functional-group normalisations, so that one group has
//                     one spelling (nitro as [N+](=O)[O-] whether written
//                     N(=O)=O or charge-separated, N-oxides as [N+][O-],
//                     azides, sulfoxides, ...)
//
// Aromaticity is Open Babel's in every case ("aromatic" bonds).
//
// murex-convert records the settings in its output folder as typing.tsv:
// the heading "setting<TAB>value", then one "name<TAB>yes|no" line per
// setting above in that order and "aromaticity<TAB>open_babel".

#include <optional>
#include <string>

namespace murex::convert {

struct Molecule_typing {
  bool keep_hydrogens = false;
  bool charges = false;
  bool largest_fragment = false;
  bool normalise = false;

  bool operator==(const Molecule_typing&) const = default;
};

// The label of an atom: its element symbol, with its charge when `charges`.
std::string atom_label(const std::string& symbol, int charge, bool charges);

// typing.tsv's text.
std::string typing_table(const Molecule_typing& typing);

// The settings of a typing.tsv text; throws std::runtime_error saying what
// is wrong (a missing or unknown setting, a value other than yes or no).
Molecule_typing parse_typing_table(const std::string& text);

// The file name murex-convert writes the table to.
inline constexpr const char* typing_file_name = "typing.tsv";

// The settings one by one, by name, in the table's order.
struct Typing_setting {
  const char* name;
  bool Molecule_typing::*flag;
  const char* option;  // the command-line option that sets it
};
inline constexpr Typing_setting typing_settings[] = {
    {"keep_hydrogens", &Molecule_typing::keep_hydrogens, "--keep-hydrogens"},
    {"charges", &Molecule_typing::charges, "--charges"},
    {"largest_fragment", &Molecule_typing::largest_fragment, "--largest-fragment"},
    {"normalise", &Molecule_typing::normalise, "--normalise"},
};

// The setting a command-line argument ("--charges", ...) turns on, or
// nullptr for any other argument.
inline const Typing_setting* typing_setting_of_option(const std::string& arg) {
  for (const Typing_setting& setting : typing_settings) {
    if (arg == setting.option) return &setting;
  }
  return nullptr;
}

}  // namespace murex::convert
