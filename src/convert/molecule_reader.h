#pragma once
// Reader of molecule files through Open Babel (SDF/MOL, SMILES and every other
// format it reads). Each molecule becomes a graph: atoms are nodes labelled
// with their element symbol (and their charge, when asked), bonds are links
// labelled "single", "double", "triple", or "aromatic" for an aromatic bond
// (other bond orders become "order<N>" with a warning). Hydrogens are dropped
// unless kept, in which case every hydrogen, implicit ones included, becomes a
// node. The typing options (molecule_typing.h) may keep each molecule's
// largest fragment only and normalise its functional groups first.
//
// Only formats whose readers end malformed input with an error are read
// (supported_molecule_formats); the others are refused by name. MDL files
// (SDF, MOL) are split into records and each record's frame is checked before
// it is read (sdf_records.h). Reading runs on a thread with a large stack
// (large_stack.h), so that long chains do not overflow it; a molecule of more
// than max_molecule_atoms atoms, or of more than max_molecule_rings rings
// (counted before Open Babel perceives them: ring_bound.h), is refused with
// its size.
//
// Open Babel's own messages are captured: its errors end up in the
// Convert_error of a molecule that cannot be read, or in a warning naming a
// molecule that was read despite them; everything below error level is dropped.

#include <cstddef>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "convert/convert_error.h"
#include "convert/converted_graph.h"
#include "convert/molecule_typing.h"

namespace murex::convert {

// A chain of this many atoms reads on the reading thread's stack with room to
// spare.
inline constexpr std::size_t max_molecule_atoms = 1000000;
// Open Babel's ring perception, which runs while a molecule is read, takes
// time growing with the cube of the number of rings (1,000 rings: seconds;
// 4,000: over a minute). Every format read tells the number of rings before
// they are perceived (SMILES ring closures, MDL, mol2 and CML counts, InChI
// connections, XYZ and PDB read without bond orders): a molecule with more is
// refused.
inline constexpr std::size_t max_molecule_rings = 1000;

struct Molecule_options {
  std::string format;            // an Open Babel format id such as "sdf" or "smi"
  bool keep_hydrogens = false;
  std::optional<std::string> class_field;  // data field holding each molecule's class
  std::size_t max_atoms = max_molecule_atoms;  // a larger molecule is refused with its size
  std::size_t max_rings = max_molecule_rings;  // so is one with more rings (counted before Open Babel perceives rings)
  bool charges = false;           // atom labels carry formal charges (molecule_typing.h)
  bool largest_fragment = false;  // only the largest fragment is kept
  bool normalise = false;         // RDKit's clean-up and normalisations run first
};

// The options' reading settings, and the options with those of `typing`.
Molecule_typing typing_of(const Molecule_options& options);
void set_typing(Molecule_options& options, const Molecule_typing& typing);


// The molecules of `in` in file order (source_index: position from 1,
// source_id: the title). With a class field, class_value is the field's
// value (a molecule without it is an error); otherwise it is left empty.
std::vector<Converted_graph> read_molecules(std::istream& in, const std::string& source,
                                            const Molecule_options& options, const Warning_sink& warn);

// The Open Babel format id for a file name's extension, or "" when none fits.
std::string molecule_format_of(const std::string& file_name);
// Whether Open Babel reads the format id.
bool is_molecule_format(const std::string& format);
// Whether the format is one of those read (a format Open Babel reads may be refused).
bool is_supported_molecule_format(const std::string& format);
// The formats read, as a list for messages ("sdf, sd, mol, ...").
std::string supported_molecule_formats();

}  // namespace murex::convert
