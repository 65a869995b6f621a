#include "convert/molecule_reader.h"

#include <openbabel/atom.h>
#include <openbabel/bond.h>
#include <openbabel/elements.h>
#include <openbabel/generic.h>
#include <openbabel/mol.h>
#include <openbabel/obconversion.h>
#include <openbabel/oberror.h>
#include <openbabel/obiter.h>

#include <algorithm>
#include <exception>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <new>
#include <set>
#include <sstream>
#include <string_view>

#include "convert/large_stack.h"
#include "convert/molecule_normaliser.h"
#include "convert/ring_bound.h"
#include "convert/sdf_records.h"

namespace murex::convert {
namespace {

// Routes Open Babel's message log into a string for as long as it lives, and
// keeps errors only.
class Captured_log {
 public:
  Captured_log() {
    OpenBabel::obErrorLog.SetOutputStream(&text_);
    OpenBabel::obErrorLog.SetOutputLevel(OpenBabel::obError);
  }
  ~Captured_log() {
    OpenBabel::obErrorLog.ClearLog();
    OpenBabel::obErrorLog.SetOutputStream(&std::clog);
  }
  Captured_log(const Captured_log&) = delete;
  Captured_log& operator=(const Captured_log&) = delete;

  // The error messages logged since the last call, on one line.
  std::string take() {
    std::string joined;
    for (const auto& message : OpenBabel::obErrorLog.GetMessagesOfLevel(OpenBabel::obError)) {
      std::istringstream lines(message);
      std::string line;
      while (std::getline(lines, line)) {
        const auto start = line.find_first_not_of(" \t=*");
        if (start == std::string::npos) continue;
        if (!joined.empty()) joined += "; ";
        joined += line.substr(start);
      }
    }
    OpenBabel::obErrorLog.ClearLog();
    text_.str("");
    return joined;
  }

 private:
  std::ostringstream text_;
};

std::string bond_label(const OpenBabel::OBBond& bond, std::set<unsigned>& odd_orders) {
  if (bond.IsAromatic()) return "aromatic";
  switch (bond.GetBondOrder()) {
    case 1: return "single";
    case 2: return "double";
    case 3: return "triple";
    default:
      odd_orders.insert(bond.GetBondOrder());
      return "order" + std::to_string(bond.GetBondOrder());
  }
}

std::size_t line_at(const std::string& text, std::size_t offset) {
  return 1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

// The error for a molecule whose reading made Open Babel throw; `line` is
// where the molecule's text starts.
Convert_error library_failure(const std::string& source, std::size_t line, std::size_t molecule,
                              const std::exception& failure) {
  return Convert_error(source, line,
                       "molecule " + std::to_string(molecule) + " cannot be read: Open Babel failed (" +
                           failure.what() + ")");
}

}  // namespace

Molecule_typing typing_of(const Molecule_options& options) {
  return {options.keep_hydrogens, options.charges, options.largest_fragment, options.normalise};
}

void set_typing(Molecule_options& options, const Molecule_typing& typing) {
  options.keep_hydrogens = typing.keep_hydrogens;
  options.charges = typing.charges;
  options.largest_fragment = typing.largest_fragment;
  options.normalise = typing.normalise;
}

std::string molecule_format_of(const std::string& file_name) {
  OpenBabel::OBConversion conversion;
  OpenBabel::OBFormat* format = conversion.FormatFromExt(file_name.c_str());
  if (format == nullptr || (format->Flags() & NOTREADABLE) != 0) return "";
  const char* id = format->GetID();
  return id == nullptr ? "" : id;
}

bool is_molecule_format(const std::string& format) {
  OpenBabel::OBFormat* found = OpenBabel::OBConversion::FindFormat(format);
  return found != nullptr && (found->Flags() & NOTREADABLE) == 0;
}

namespace {

// The formats read: those whose Open Babel readers end every malformed input
// with an error rather than a crash or a hang. Readers of other formats crash
// on random bytes (mop, mopcrt, pqs, mpc and rsmi with a segmentation fault,
// cdx with an abort) or never return (t41), which no error handling here can
// catch; they are refused by name.
constexpr const char* vetted_formats[] = {"sdf", "sd", "mol", "mdl", "smi", "smiles", "can",
                                          "mol2", "ml2", "sy2", "pdb", "ent", "xyz", "cml", "inchi"};

// Turns one molecule Open Babel has read into a graph; `line` is where its
// text starts, for messages.
class Molecule_converter {
 public:
  Molecule_converter(const std::string& source, const Molecule_options& options, const Warning_sink& warn,
                     Captured_log& log)
      : source_(source), options_(options), warn_(warn), log_(log) {}

  Converted_graph convert(OpenBabel::OBMol& molecule, std::size_t index, std::size_t line, const std::string& errors) {
    if (molecule.NumAtoms() > options_.max_atoms) {
      throw Convert_error(source_, line,
                          "molecule " + std::to_string(index) + " has " + std::to_string(molecule.NumAtoms()) +
                              " atoms, more than the " + std::to_string(options_.max_atoms) + " read");
    }
    Converted_graph graph;
    graph.source_index = index;
    graph.source_id = molecule.GetTitle();
    OpenBabel::OBMol& structure = standardised(molecule, index, line);
    if (options_.keep_hydrogens) structure.AddHydrogens();
    std::vector<std::size_t> node_of(structure.NumAtoms() + 1, 0);  // atom index -> node + 1
    FOR_ATOMS_OF_MOL(atom, structure) {
      if (!options_.keep_hydrogens && atom->GetAtomicNum() == 1) continue;
      graph.nodes.push_back(atom_label(OpenBabel::OBElements::GetSymbol(atom->GetAtomicNum()),
                                       atom->GetFormalCharge(), options_.charges));
      node_of[atom->GetIdx()] = graph.nodes.size();
    }
    FOR_BONDS_OF_MOL(bond, structure) {
      const std::size_t a = node_of[bond->GetBeginAtomIdx()];
      const std::size_t b = node_of[bond->GetEndAtomIdx()];
      if (a == 0 || b == 0 || a == b) continue;
      graph.links.push_back({a - 1, b - 1, bond_label(*bond, odd_orders_)});
    }
    // Aromaticity and kekulization happen lazily, while the bonds are read above.
    if (const std::string late = errors + log_.take(); !late.empty()) {
      warn_(source_ + ":" + std::to_string(line) + ": molecule " + std::to_string(index) + ": Open Babel: " + late);
    }
    if (options_.class_field) {
      OpenBabel::OBGenericData* data = molecule.GetData(*options_.class_field);
      if (data == nullptr) {
        throw Convert_error(source_, line,
                            "molecule " + std::to_string(index) + " (" + graph.source_id + ") has no field \"" +
                                *options_.class_field + "\"");
      }
      graph.class_value = std::string(data->GetValue());
      const auto first = graph.class_value.find_first_not_of(" \t\r\n");
      const auto last = graph.class_value.find_last_not_of(" \t\r\n");
      graph.class_value = first == std::string::npos ? "" : graph.class_value.substr(first, last - first + 1);
    }
    return graph;
  }

  std::size_t max_rings() const { return options_.max_rings; }

  // The molecule itself, or (with the typing options) its largest fragment,
  // normalised: a molecule of its own.
  OpenBabel::OBMol& standardised(OpenBabel::OBMol& molecule, std::size_t index, std::size_t line) {
    if (!options_.largest_fragment && !options_.normalise) return molecule;
    standardised_ = molecule;
    // Open Babel's salt stripping keeps the fragment of most atoms (the first of them on a tie).
    if (options_.largest_fragment) standardised_.StripSalts(0);
    if (!options_.normalise) return standardised_;
    if (!normaliser_) normaliser_ = std::make_unique<Molecule_normaliser>();
    OpenBabel::OBMol normalised;
    try {
      normaliser_->normalise(standardised_, normalised);
    } catch (const std::runtime_error& failure) {
      throw Convert_error(source_, line,
                          "molecule " + std::to_string(index) + " cannot be normalised: " + failure.what());
    }
    standardised_ = normalised;
    return standardised_;
  }

  void warn_odd_orders() const {
    for (const unsigned order : odd_orders_) {
      warn_(source_ + ": bonds of order " + std::to_string(order) + " are labelled \"order" + std::to_string(order) +
            "\"");
    }
  }

 private:
  const std::string& source_;
  const Molecule_options& options_;
  const Warning_sink& warn_;
  Captured_log& log_;
  std::set<unsigned> odd_orders_;
  OpenBabel::OBMol standardised_;
  std::unique_ptr<Molecule_normaliser> normaliser_;
};

// An exception thrown from inside Open Babel is the molecule's fault (a
// malformed record reaching its perception code), not the program's; out of
// memory is the whole run's end.
template <typename Work>
auto guarded(Work&& work, const std::string& source, std::size_t line, std::size_t molecule) {
  try {
    return work();
  } catch (const Convert_error&) {
    throw;
  } catch (const std::bad_array_new_length& failure) {
    throw library_failure(source, line, molecule, failure);
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& failure) {
    throw library_failure(source, line, molecule, failure);
  }
}

std::string too_many_rings(std::size_t molecule, std::size_t rings, std::size_t limit) {
  return "molecule " + std::to_string(molecule) + " has at least " + std::to_string(rings) + " rings, more than the " +
         std::to_string(limit) + " read (Open Babel's ring perception time grows with their cube)";
}

// The ring closures of the SMILES at the start of `line` (outside brackets,
// a digit or "%nn" each; two make a ring).
std::size_t smiles_rings(std::string_view line) {
  std::size_t closures = 0;
  bool in_bracket = false;
  for (std::size_t k = 0; k < line.size(); ++k) {
    const char c = line[k];
    if (c == ' ' || c == '\t') break;  // the title follows
    if (c == '[') in_bracket = true;
    if (c == ']') in_bracket = false;
    if (in_bracket) continue;
    if (c >= '0' && c <= '9') ++closures;
    if (c == '%') {
      ++closures;
      k += 2;
    }
  }
  return closures / 2;
}

// SMILES files: one molecule per non-blank line; refuses a line with too
// many ring closures before Open Babel reads it.
void check_smiles_rings(const std::string& text, const std::string& source, std::size_t limit) {
  std::size_t start = 0;
  std::size_t line = 0;
  std::size_t molecule = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    ++line;
    const std::string_view content(text.data() + start, end - start);
    if (content.find_first_not_of(" \t\r") != std::string_view::npos) {
      ++molecule;
      const std::size_t first = content.find_first_not_of(" \t\r");
      if (const std::size_t rings = smiles_rings(content.substr(first)); rings > limit) {
        throw Convert_error(source, line, too_many_rings(molecule, rings, limit));
      }
    }
    start = end + 1;
  }
}

// Formats whose bonds are written (mol2, CML, InChI) are counted in their
// text (ring_bound.h); those whose bonds Open Babel perceives from the
// coordinates (XYZ, PDB) are read once with single bonds only, which
// perceives no bond orders and so no rings, and counted: a molecule with more
// rings than `limit` is refused before the reading that perceives them.
void check_rings_before_reading(const std::string& text, const std::string& source, const std::string& format,
                                std::size_t limit, Captured_log& log) {
  if (const auto excess = ring_excess_in_text(text, format, limit)) {
    throw Convert_error(source, excess->line, too_many_rings(excess->molecule, excess->rings, limit));
  }
  if (format != "xyz" && format != "pdb" && format != "ent") return;
  OpenBabel::OBConversion counting;
  if (!counting.SetInFormat(format.c_str())) return;
  counting.AddOption("s", OpenBabel::OBConversion::INOPTIONS);
  std::istringstream stream(text);
  for (std::size_t molecule = 1;; ++molecule) {
    const std::streamoff before = stream.tellg();
    if (before < 0) break;
    OpenBabel::OBMol read;
    try {
      if (!counting.Read(&read, &stream)) break;
    } catch (const std::bad_alloc&) {
      throw;
    } catch (const std::exception&) {
      break;  // the reading proper names the fault
    }
    Cycle_counter counter;
    for (unsigned k = 1; k <= read.NumAtoms(); ++k) counter.add_atom(std::to_string(k));
    for (unsigned k = 0; k < read.NumBonds(); ++k) {
      const OpenBabel::OBBond* bond = read.GetBond(k);
      counter.add_bond(std::to_string(bond->GetBeginAtomIdx()), std::to_string(bond->GetEndAtomIdx()));
    }
    if (counter.rings() > limit) {
      const std::size_t start = std::min(text.find_first_not_of(" \t\r\n", static_cast<std::size_t>(before)), text.size());
      throw Convert_error(source, line_at(text, start), too_many_rings(molecule, counter.rings(), limit));
    }
    const std::streamoff after = stream.tellg();
    if (after <= before) break;
  }
  log.take();
}

// MDL files: every record is found and checked first (sdf_records.h), then
// read alone, so that no record can take another's lines.
std::vector<Converted_graph> read_mdl(const std::string& text, const std::string& source,
                                      OpenBabel::OBConversion& conversion, Molecule_converter& converter,
                                      Captured_log& log) {
  std::vector<Converted_graph> molecules;
  for (const Sdf_record& record : split_sdf_records(text, source)) {
    const std::size_t index = molecules.size() + 1;
    if (record.rings > converter.max_rings()) {
      throw Convert_error(source, record.first_line, too_many_rings(index, record.rings, converter.max_rings()));
    }
    molecules.push_back(guarded(
        [&] {
          std::istringstream stream(record.text);
          OpenBabel::OBMol molecule;
          const bool read = conversion.Read(&molecule, &stream);
          const std::string errors = log.take();
          if (!read) {
            throw Convert_error(source, record.first_line,
                                "molecule " + std::to_string(index) + " cannot be read" +
                                    (errors.empty() ? std::string() : ": " + errors));
          }
          return converter.convert(molecule, index, record.first_line, errors);
        },
        source, record.first_line, index));
  }
  return molecules;
}

// Other formats: Open Babel finds where each molecule ends.
std::vector<Converted_graph> read_stream(const std::string& text, const std::string& source,
                                         OpenBabel::OBConversion& conversion, Molecule_converter& converter,
                                         Captured_log& log) {
  std::istringstream stream(text);
  std::vector<Converted_graph> molecules;
  std::size_t offset = 0;
  bool retried = false;
  for (;;) {
    const std::size_t start = std::min(text.find_first_not_of(" \t\r\n", offset), text.size());
    const std::size_t index = molecules.size() + 1;
    const bool more = guarded(
        [&] {
          stream.clear();
          stream.seekg(static_cast<std::streamoff>(offset));
          OpenBabel::OBMol molecule;
          const bool read = conversion.Read(&molecule, &stream);
          const std::string errors = log.take();
          if (!read) {
            // The end, or blank lines some readers stop at: skip them and retry once.
            if (start == text.size()) return false;
            if (!retried && start != offset && errors.empty()) {
              offset = start;
              retried = true;
              return true;
            }
            throw Convert_error(source, line_at(text, start),
                                "molecule " + std::to_string(index) + " cannot be read" +
                                    (errors.empty() ? std::string() : ": " + errors));
          }
          retried = false;
          const std::streamoff after = stream.tellg();
          const std::size_t previous = offset;
          offset = after < 0 ? text.size() : static_cast<std::size_t>(after);
          if (offset <= previous) {
            throw Convert_error(source, line_at(text, std::min(previous, text.size())),
                                "molecule " + std::to_string(index) + " cannot be read");
          }
          molecules.push_back(converter.convert(molecule, index, line_at(text, start), errors));
          return offset < text.size();
        },
        source, line_at(text, start), index);
    if (!more) break;
  }
  return molecules;
}

std::string lower_case(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

}  // namespace

std::string supported_molecule_formats() {
  std::string list;
  for (const char* format : vetted_formats) {
    if (!list.empty()) list += ", ";
    list += format;
  }
  return list;
}

bool is_supported_molecule_format(const std::string& format) {
  // Open Babel takes format ids in any case ("SDF" is "sdf").
  const std::string id = lower_case(format);
  return std::find(std::begin(vetted_formats), std::end(vetted_formats), id) != std::end(vetted_formats);
}

std::vector<Converted_graph> read_molecules(std::istream& in, const std::string& source,
                                            const Molecule_options& options, const Warning_sink& warn) {
  if (!is_molecule_format(options.format)) {
    throw Convert_error(source, 0, "Open Babel cannot read the format \"" + options.format + "\"");
  }
  if (!is_supported_molecule_format(options.format)) {
    throw Convert_error(source, 0,
                        "the format \"" + options.format +
                            "\" is not read (its reader can crash or hang on malformed input); the formats read are " +
                            supported_molecule_formats());
  }
  // The whole text is kept so that a failing molecule can be named by its line.
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw Convert_error(source, 0, "read error");

  std::vector<Converted_graph> molecules;
  // Open Babel recurses along the molecule in places; a long chain needs far
  // more than the main thread's stack.
  run_on_large_stack([&] {
    Captured_log log;
    OpenBabel::OBConversion conversion;
    if (!conversion.SetInFormat(options.format.c_str())) {
      throw Convert_error(source, 0, "Open Babel cannot read the format \"" + options.format + "\"");
    }
    Molecule_converter converter(source, options, warn, log);
    const std::string format = lower_case(options.format);
    if (format == "smi" || format == "smiles" || format == "can") check_smiles_rings(text, source, options.max_rings);
    check_rings_before_reading(text, source, format, options.max_rings, log);
    molecules = is_mdl_format(format) ? read_mdl(text, source, conversion, converter, log)
                                      : read_stream(text, source, conversion, converter, log);
    if (molecules.empty()) throw Convert_error(source, 0, "no molecules");
    converter.warn_odd_orders();
  });
  return molecules;
}

}  // namespace murex::convert
