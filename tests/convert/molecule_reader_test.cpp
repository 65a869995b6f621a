// Molecules read through Open Babel.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <cstdio>
#include <sstream>

#include "convert/molecule_reader.h"
#include "convert_fixtures.h"

namespace murex::convert::test {
namespace {

using murex::test::PrintTo;  // parameterized cases print as their names

std::string lines_of(const Converted_graph& graph) {
  std::string text;
  for (std::size_t k = 0; k < graph.nodes.size(); ++k) {
    text += graph.nodes[k];
    for (const auto& link : graph.links) {
      if (link.from == k) text += " " + std::to_string(link.to + 1) + "(" + link.label + ")";
    }
    text += "\n";
  }
  return text;
}

// Reading `text` as the file `source` fails: the error names the file, the
// line `line` and has `words` in its detail.
void expect_read_error(const std::string& text, const std::string& source, const Molecule_options& options,
                       std::size_t line, const std::string& words) {
  std::istringstream in(text);
  Warnings warnings;
  try {
    read_molecules(in, source, options, warnings.sink());
    FAIL() << "no error";
  } catch (const Convert_error& error) {
    EXPECT_EQ(error.source(), source);
    EXPECT_EQ(error.line(), line) << error.what();
    EXPECT_NE(error.detail().find(words), std::string::npos) << error.what();
  }
}

std::vector<Converted_graph> smiles(const std::string& text, bool keep_hydrogens = false) {
  std::istringstream in(text);
  Warnings warnings;
  return read_molecules(in, "m.smi", {"smi", keep_hydrogens, std::nullopt}, warnings.sink());
}

TEST(MoleculeReader, BondWordsAndElementSymbols) {
  const auto molecules = smiles("C=CC#N acrylonitrile\nc1ccccc1Cl\n");
  ASSERT_EQ(molecules.size(), 2u);
  EXPECT_EQ(lines_of(molecules[0]), "C 2(double)\nC 3(single)\nC 4(triple)\nN\n");
  EXPECT_EQ(molecules[0].source_id, "acrylonitrile");
  EXPECT_EQ(molecules[1].source_index, 2u);
  EXPECT_EQ(molecules[1].nodes.back(), "Cl");
  for (std::size_t k = 0; k + 1 < molecules[1].links.size(); ++k) EXPECT_EQ(molecules[1].links[k].label, "aromatic");
  EXPECT_EQ(molecules[1].links.back().label, "single");
}

TEST(MoleculeReader, KekuleInputIsPerceivedAromatic) {
  const auto molecules = smiles("C1=CC=CC=C1\n");
  ASSERT_EQ(molecules[0].links.size(), 6u);
  for (const auto& link : molecules[0].links) EXPECT_EQ(link.label, "aromatic");
}

TEST(MoleculeReader, HydrogensAreDroppedUnlessKept) {
  EXPECT_EQ(lines_of(smiles("[H]OC\n")[0]), "O 2(single)\nC\n");
  const auto kept = smiles("OC\n", true)[0];
  EXPECT_EQ(kept.nodes.size(), 6u);  // O, C and the four implicit hydrogens
  EXPECT_EQ(std::count(kept.nodes.begin(), kept.nodes.end(), "H"), 4);
  EXPECT_TRUE(smiles("[H][H]\n")[0].nodes.empty());
}

TEST(MoleculeReader, BlankLinesBetweenSmilesAreSkipped) {
  EXPECT_EQ(smiles("CC a\n\n\nCCO b\n\n").size(), 2u);
}

TEST(MoleculeReader, SdfFieldGivesTheClass) {
  std::ifstream in(fixture("tiny.sdf"));
  Warnings warnings;
  const auto molecules = read_molecules(in, "tiny.sdf", {"sdf", false, "kind"}, warnings.sink());
  ASSERT_EQ(molecules.size(), 3u);
  EXPECT_EQ(lines_of(molecules[0]), "C 2(single)\nC 3(single)\nO\n");
  EXPECT_EQ(molecules[0].class_value, "alcohol");
  EXPECT_EQ(molecules[2].class_value, "ion");
  EXPECT_EQ(molecules[2].source_id, "sodium");
}

struct Molecule_error_case {
  const char* name;
  const char* format;
  const char* text;
  std::optional<std::string> field;
  std::size_t line;
  const char* words;
};

class MoleculeReaderErrors : public ::testing::TestWithParam<Molecule_error_case> {};

INSTANTIATE_TEST_SUITE_P(
    Cases, MoleculeReaderErrors,
    ::testing::Values(
        Molecule_error_case{"bad_smiles", "smi", "CC a\nC%%x b\nCC c\n", std::nullopt, 2, "molecule 2 cannot be read"},
        Molecule_error_case{"malformed_chiral_atom", "smi", "CC a\n[C@[H] b\n", std::nullopt, 2,
                            "molecule 2 cannot be read"},
        Molecule_error_case{"bad_sdf_counts", "sdf", "t\n\n\nxx\n", std::nullopt, 4,
                            "molecule 1 (the record from line 1) expected a counts line"},
        Molecule_error_case{"missing_field", "smi", "CC a\nCCC b\n", std::string("activity"), 1,
                            "no field \"activity\""},
        Molecule_error_case{"nothing", "smi", "\n\n", std::nullopt, 0, "no molecules"},
        Molecule_error_case{"unknown_format", "nonesuch", "CC\n", std::nullopt, 0, "format"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(MoleculeReaderErrors, NameTheMoleculeAndLine) {
  const Molecule_error_case& c = GetParam();
  expect_read_error(c.text, "m", {c.format, false, c.field}, c.line, c.words);
}

// Open Babel threw std::bad_array_new_length from its symmetry perception on
// this malformed SDF record (saved by the fuzzer); its counts line is garbage,
// and the record check refuses it before Open Babel sees it. A good molecule
// before it shows that the error names the failing molecule and its line.
TEST(MoleculeReader, AMalformedRecordAfterAGoodOneIsNamed) {
  const std::string saved = murex::test::read_file(std::filesystem::path(MUREX_E2E_DIR).parent_path() /
                                                   "fuzz_regressions/convert_chem/sdf_counts_beyond_atoms_open_babel_throws");
  const std::string good = "water\n\n\n  1  0  0  0  0  0  0  0  0  0999 V2000\n"
                           "    0.0000    0.0000    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0\nM  END\n$$$$\n";
  expect_read_error(good + saved.substr(1), "m.sdf", {"sdf", true, std::nullopt}, 11,
                    "molecule 2 (the record from line 8) expected a counts line");
}

// An SDF record of ethanol (with an optional data item), ending with "$$$$".
std::string ethanol(const std::string& title = "ethanol", bool with_end = true, bool with_record_end = true) {
  std::string text = title + "\n  test\n\n  3  2  0  0  0  0  0  0  0  0999 V2000\n"
                             "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
                             "    1.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
                             "    2.0000    0.0000    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0\n"
                             "  1  2  1  0\n  2  3  1  0\n";
  if (with_end) text += "M  END\n> <kind>\nalcohol\n\n";
  if (with_record_end) text += "$$$$\n";
  return text;
}

// Benzene written with alternating single and double bonds: read whole, its
// bonds are aromatic; a record that loses its "M  END" must not pass as a
// molecule with Kekule bonds.
std::string benzene(bool with_end = true) {
  std::string text = "benzene\n\n\n  6  6  0  0  0  0  0  0  0  0999 V2000\n";
  for (int k = 0; k < 6; ++k) text += "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n";
  text += "  1  2  2  0\n  2  3  1  0\n  3  4  2  0\n  4  5  1  0\n  5  6  2  0\n  6  1  1  0\n";
  if (with_end) text += "M  END\n";
  return text + "$$$$\n";
}

TEST(MoleculeReader, SdfRecordsAreReadOneByOne) {
  std::istringstream in(ethanol("a") + benzene() + ethanol("c", true, false));  // a MOL-like last record
  Warnings warnings;
  const auto molecules = read_molecules(in, "m.sdf", {"sdf", false, std::nullopt}, warnings.sink());
  ASSERT_EQ(molecules.size(), 3u);
  EXPECT_EQ(molecules[0].source_id, "a");
  for (const auto& link : molecules[1].links) EXPECT_EQ(link.label, "aromatic");
  EXPECT_EQ(molecules[2].source_id, "c");
  EXPECT_EQ(molecules[2].source_index, 3u);
}

struct Sdf_error_case {
  const char* name;
  std::string text;
  std::size_t line;
  const char* words;
};

class SdfRecordErrors : public ::testing::TestWithParam<Sdf_error_case> {};

INSTANTIATE_TEST_SUITE_P(
    Cases, SdfRecordErrors,
    ::testing::Values(
        // Without its "$$$$" the first record would swallow the second as data.
        Sdf_error_case{"missing_record_end", ethanol("a", true, false) + ethanol("b") + ethanol("c"), 14,
                       "molecule 1 (the record from line 1) expected a data item"},
        Sdf_error_case{"missing_record_end_without_data", ethanol("a") + benzene().substr(0, benzene().size() - 5) +
                                                              ethanol("c"),
                       32, "molecule 2 (the record from line 15) expected a data item"},
        Sdf_error_case{"missing_m_end", ethanol("a") + benzene(false), 15,
                       "molecule 2 (the record from line 15) has no \"M  END\" line before its \"$$$$\" line 31"},
        Sdf_error_case{"missing_m_end_and_record_end", ethanol("a", false, false) + ethanol("b"), 10,
                       "expected a property line"},
        Sdf_error_case{"garbage_counts_line", ethanol("a") + "t\n\n\nxx yy\nM  END\n$$$$\n", 18,
                       "molecule 2 (the record from line 15) expected a counts line"},
        Sdf_error_case{"counts_beyond_the_atom_lines", "t\n\n\n 40  2  0  0  0  0  0  0  0  0999 V2000\nM  END\n", 5,
                       "\"M  END\" inside the atom and bond lines (the counts line gives 40 atoms and 2 bonds)"},
        Sdf_error_case{"too_short", "t\n\n", 2, "ends before its counts line"},
        Sdf_error_case{"empty_record", ethanol("a") + "\n$$$$\n", 16, "molecule 2: \"$$$$\" ends an empty record"},
        Sdf_error_case{"random_bytes", std::string("\x8f\x01\xfe\x7f\n\x13\x00 \xe2\x82\n\xff\n\x02\x02\x02\n", 18), 4,
                       "expected a counts line"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(SdfRecordErrors, NameTheMoleculeAndLine) {
  const Sdf_error_case& c = GetParam();
  for (const char* format : {"sdf", "mol", "SDF"}) {
    SCOPED_TRACE(format);
    expect_read_error(c.text, "m.sdf", {format, false, std::nullopt}, c.line, c.words);
  }
}

// Formats whose Open Babel readers crash or hang on malformed input are
// refused by name, before any byte is read, with the formats that are read.
TEST(MoleculeReader, UnsafeFormatsAreRefusedByName) {
  for (const char* format : {"mop", "mopcrt", "pqs", "mpc", "rsmi", "cdx", "t41"}) {
    std::istringstream in(std::string("\x8f\x01\xfe\x7f\x13\x00", 6));
    Warnings warnings;
    try {
      read_molecules(in, "m", {format, false, std::nullopt}, warnings.sink());
      FAIL() << format << ": no error";
    } catch (const Convert_error& error) {
      EXPECT_EQ(error.line(), 0u);
      EXPECT_NE(error.detail().find(std::string("the format \"") + format + "\" is not read"), std::string::npos)
          << error.what();
      EXPECT_NE(error.detail().find("the formats read are sdf, sd, mol"), std::string::npos) << error.what();
    }
    EXPECT_TRUE(is_molecule_format(format)) << format;  // Open Babel has a reader: it is refused here
    EXPECT_FALSE(is_supported_molecule_format(format)) << format;
  }
}

// A chain of 100,000 atoms goes deeper into Open Babel's recursive perception
// than the main thread's stack allows; it is read on a larger one.
TEST(MoleculeReader, LongChainsAreRead) {
  const auto molecules = smiles(std::string(100000, 'C') + " chain\n");
  ASSERT_EQ(molecules.size(), 1u);
  EXPECT_EQ(molecules[0].nodes.size(), 100000u);
  EXPECT_EQ(molecules[0].links.size(), 99999u);
}

// Beyond the limit (a million atoms unless set lower, as here) a molecule is
// refused with its size, before any walk over it.
TEST(MoleculeReader, MoleculesBeyondTheLimitAreRefusedWithTheirSize) {
  Molecule_options options{"smi", false, std::nullopt};
  options.max_atoms = 5;
  expect_read_error("CC a\nCCCCCC b\n", "m.smi", options, 2, "molecule 2 has 6 atoms, more than the 5 read");
}

// Ring perception runs inside Open Babel's reading and grows with the cube of
// the rings: where the text gives the rings away, too many are refused first.
TEST(MoleculeReader, MoleculesWithTooManyRingsAreRefusedBeforeReading) {
  struct Case {
    const char* name;
    const char* format;
    std::string text;
    std::size_t line;
    const char* words;
  };
  const std::vector<Case> cases = {
      // Digits inside brackets (isotopes, charges) and in the title are no ring closures.
      {"smiles", "smi", "[13CH3]C1CC1 two3\n\nC1CC12CC2%10CC%10 b\n", 3, "molecule 2 has at least 3 rings, more than the 2"},
      {"mdl", "sdf", ethanol("a") + benzene(), 15, "molecule 2 has at least 1 rings, more than the 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Molecule_options options{c.format, false, std::nullopt};
    options.max_rings = std::string(c.format) == "smi" ? 2 : 0;
    expect_read_error(c.text, "m", options, c.line, c.words);
  }
  // At the limit they are read.
  std::istringstream in("[13CH3]C1CC1 two3\nC1CC12CC2 b\n");
  Molecule_options options{"smi", false, std::nullopt};
  options.max_rings = 2;
  Warnings warnings;
  EXPECT_EQ(read_molecules(in, "m", options, warnings.sink()).size(), 2u);
}

// A ladder of `rings` four-membered carbon rings, 1.5 A a side, in `format`.
std::string ladder(const std::string& format, std::size_t rings, const std::string& name) {
  std::vector<std::pair<double, double>> atoms;
  std::vector<std::pair<std::size_t, std::size_t>> bonds;
  for (std::size_t k = 0; k <= rings; ++k) {
    atoms.emplace_back(1.5 * static_cast<double>(k), 0.0);
    atoms.emplace_back(1.5 * static_cast<double>(k), 1.5);
    bonds.emplace_back(2 * k + 1, 2 * k + 2);
    if (k < rings) {
      bonds.emplace_back(2 * k + 1, 2 * k + 3);
      bonds.emplace_back(2 * k + 2, 2 * k + 4);
    }
  }
  std::ostringstream out;
  out.setf(std::ios::fixed);
  out.precision(3);
  if (format == "mol2") {
    out << "@<TRIPOS>MOLECULE\n" << name << "\n" << atoms.size() << " " << bonds.size() << " 0 0 0\nSMALL\nNO_CHARGES\n\n"
        << "@<TRIPOS>ATOM\n";
    for (std::size_t k = 0; k < atoms.size(); ++k) {
      out << k + 1 << " C" << k + 1 << " " << atoms[k].first << " " << atoms[k].second << " 0.000 C.3 1 LIG 0.0\n";
    }
    out << "@<TRIPOS>BOND\n";
    for (std::size_t k = 0; k < bonds.size(); ++k) out << k + 1 << " " << bonds[k].first << " " << bonds[k].second << " 1\n";
  } else if (format == "xyz") {
    out << atoms.size() << "\n" << name << "\n";
    for (const auto& [x, y] : atoms) out << "C " << x << " " << y << " 0.000\n";
  } else if (format == "pdb") {
    char line[100];
    for (std::size_t k = 0; k < atoms.size(); ++k) {
      std::snprintf(line, sizeof line, "HETATM%5zu  C   LIG A   1    %8.3f%8.3f%8.3f  1.00  0.00           C\n", k + 1,
                    atoms[k].first, atoms[k].second, 0.0);
      out << line;
    }
    out << "END\n";
  } else if (format == "cml") {
    out << "<molecule id=\"" << name << "\">\n<atomArray>\n";
    for (std::size_t k = 0; k < atoms.size(); ++k) {
      out << "<atom id=\"a" << k + 1 << "\" elementType=\"C\" x3=\"" << atoms[k].first << "\" y3=\"" << atoms[k].second
          << "\" z3=\"0\"/>\n";
    }
    out << "</atomArray>\n<bondArray>\n";
    for (const auto& [a, b] : bonds) out << "<bond atomRefs2=\"a" << a << " a" << b << "\" order=\"1\"/>\n";
    out << "</bondArray>\n</molecule>\n";
  }
  return out.str();
}

// Formats whose rings only Open Babel's reading would count are bounded too:
// mol2, CML and InChI by their written bonds, XYZ and PDB by the bonds of a
// reading without bond orders (bonds - atoms + fragments).
TEST(MoleculeReader, RingsAreBoundedInEveryFormat) {
  struct Case {
    const char* format;
    std::string text;
    std::size_t line;  // of the molecule refused
    const char* words;
  };
  const std::string cyclohexane = "InChI=1S/C6H12/c1-2-4-6-5-3-1/h1-6H2\n";
  const std::string decalin = "InChI=1S/C10H18/c1-2-6-10-8-4-3-7-9(10)5-1/h9-10H,1-8H2\n";
  const std::vector<Case> cases = {
      {"mol2", ladder("mol2", 3, "a") + ladder("mol2", 4, "b"), 27, "molecule 2 has at least 4 rings, more than the 3"},
      {"xyz", ladder("xyz", 3, "a") + ladder("xyz", 4, "b"), 11, "molecule 2 has at least 4 rings, more than the 3"},
      {"pdb", ladder("pdb", 4, "a"), 1, "molecule 1 has at least 4 rings, more than the 3"},
      {"cml", "<?xml version=\"1.0\"?>\n" + ladder("cml", 4, "a"), 2, "molecule 1 has at least 4 rings, more than the 3"},
      // A repeated bond and an atom's bond to itself close no ring.
      {"mol2", ladder("mol2", 4, "a") + "17 1 2 1\n18 3 3 1\n", 1, "molecule 1 has at least 4 rings, more than the 3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.format) + " line " + std::to_string(c.line));
    Molecule_options options{c.format, false, std::nullopt};
    options.max_rings = 3;
    expect_read_error(c.text, "m", options, c.line, c.words);
  }
  {
    Molecule_options options{"inchi", false, std::nullopt};
    options.max_rings = 1;
    expect_read_error(cyclohexane + decalin, "m", options, 2, "molecule 2 has at least 2 rings, more than the 1");
  }
  // At the limit they are read, with the rings counted.
  for (const char* format : {"mol2", "xyz", "pdb", "cml"}) {
    SCOPED_TRACE(format);
    std::istringstream in(ladder(format, 3, "a"));
    Molecule_options options{format, false, std::nullopt};
    options.max_rings = 3;
    Warnings warnings;
    const auto molecules = read_molecules(in, "m", options, warnings.sink());
    ASSERT_EQ(molecules.size(), 1u);
    EXPECT_EQ(molecules[0].nodes.size(), 8u);
    EXPECT_EQ(molecules[0].links.size(), 10u);
  }
  std::istringstream in(cyclohexane + decalin);
  Molecule_options options{"inchi", false, std::nullopt};
  options.max_rings = 2;
  Warnings warnings;
  EXPECT_EQ(read_molecules(in, "m", options, warnings.sink()).size(), 2u);
}

TEST(MoleculeFormat, ComesFromTheExtension) {
  EXPECT_EQ(molecule_format_of("a/b.sdf"), "sdf");
  EXPECT_TRUE(is_molecule_format(molecule_format_of("b.smi")));
  EXPECT_EQ(molecule_format_of("b.unknown_extension"), "");
  EXPECT_TRUE(is_molecule_format("mol"));
  EXPECT_FALSE(is_molecule_format("nonesuch"));
  EXPECT_TRUE(is_supported_molecule_format("SDF"));  // Open Babel's ids are case-blind, and so is the list
}

}  // namespace
}  // namespace murex::convert::test

namespace murex::convert::test {
namespace {

// The molecules of `text` (SMILES) read with the given typing.
std::vector<std::string> typed(const std::string& text, const Molecule_typing& typing) {
  std::istringstream in(text);
  Molecule_options options{"smi", false, std::nullopt};
  set_typing(options, typing);
  Warnings warnings;
  std::vector<std::string> graphs;
  for (const auto& molecule : read_molecules(in, "m.smi", options, warnings.sink())) graphs.push_back(lines_of(molecule));
  return graphs;
}

// Charged atoms, salts and both spellings of a nitro group and of N-oxides,
// under each typing: charges appear in labels only when asked for; salt
// stripping leaves the largest fragment; normalisation makes the spellings
// of one group one graph.
TEST(MoleculeTyping, ChargesSaltsAndNitroSpellings) {
  const std::string input =
      "CN(=O)=O pentavalent\n"
      "C[N+](=O)[O-] separated\n"
      "CC(=O)[O-].[Na+] sodium_acetate\n"
      "[Na+].C[NH3+].[Cl-].[Cl-] salt\n"
      "O=n1ccccc1 pyridine_oxide\n"
      "CN(C)(C)=O amine_oxide\n"
      "[Fe+2].[O-2] double_charges\n";
  const Molecule_typing plain;
  const auto as_read = typed(input, plain);
  ASSERT_EQ(as_read.size(), 7u);
  EXPECT_EQ(as_read[0], "C 2(single)\nN 3(double) 4(double)\nO\nO\n");
  EXPECT_EQ(as_read[1], "C 2(single)\nN 3(double) 4(single)\nO\nO\n");  // another graph than [0]
  EXPECT_EQ(as_read[2], "C 2(single)\nC 3(double) 4(single)\nO\nO\nNa\n");

  const Molecule_typing charges{false, true, false, false};
  const auto charged = typed(input, charges);
  EXPECT_EQ(charged[1], "C 2(single)\nN+ 3(double) 4(single)\nO\nO-\n");
  EXPECT_EQ(charged[2], "C 2(single)\nC 3(double) 4(single)\nO\nO-\nNa+\n");
  EXPECT_EQ(charged[3], "Na+\nC 3(single)\nN+\nCl-\nCl-\n");
  EXPECT_EQ(charged[6], "Fe+2\nO-2\n");

  const Molecule_typing stripped{false, true, true, false};
  const auto largest = typed(input, stripped);
  EXPECT_EQ(largest[2], "C 2(single)\nC 3(double) 4(single)\nO\nO-\n");
  EXPECT_EQ(largest[3], "C 2(single)\nN+\n");
  EXPECT_EQ(largest[0], charged[0]);  // one fragment: unchanged

  const Molecule_typing normalised{false, true, false, true};
  const auto standard = typed(input, normalised);
  EXPECT_EQ(standard[0], "C 2(single)\nN+ 3(single) 4(double)\nO-\nO\n");
  EXPECT_EQ(standard[1], charged[1]);  // already the standard spelling
  EXPECT_EQ(standard[4].substr(0, 18), "O- 2(single)\nN+ 3(");
  EXPECT_EQ(standard[5], "C 2(single)\nN+ 3(single) 4(single) 5(single)\nC\nC\nO-\n");
  // Aromaticity stays Open Babel's: the pyridine ring of the N-oxide is aromatic.
  EXPECT_NE(standard[4].find("aromatic"), std::string::npos);

  // Without charge labels normalisation still makes the nitro spellings one graph.
  const auto neutral_labels = typed(input, Molecule_typing{false, false, false, true});
  EXPECT_EQ(neutral_labels[0], "C 2(single)\nN 3(single) 4(double)\nO\nO\n");
  // Hydrogens come after normalisation: the ammonium keeps three.
  const auto with_h = typed("C[NH3+]\n", Molecule_typing{true, true, false, true});
  EXPECT_EQ(std::count(with_h[0].begin(), with_h[0].end(), 'H'), 6);
}

TEST(MoleculeTyping, AtomLabelsSpellChargesAsSmiles) {
  EXPECT_EQ(atom_label("N", 1, true), "N+");
  EXPECT_EQ(atom_label("O", -1, true), "O-");
  EXPECT_EQ(atom_label("Fe", 3, true), "Fe+3");
  EXPECT_EQ(atom_label("O", -2, true), "O-2");
  EXPECT_EQ(atom_label("C", 0, true), "C");
  EXPECT_EQ(atom_label("N", 1, false), "N");
}

TEST(MoleculeTyping, TableRoundTripsAndRefusesWhatItCannotRead) {
  const Molecule_typing typing{true, false, true, false};
  const std::string table = typing_table(typing);
  EXPECT_EQ(table,
            "setting\tvalue\nkeep_hydrogens\tyes\ncharges\tno\nlargest_fragment\tyes\nnormalise\tno\n"
            "aromaticity\topen_babel\n");
  EXPECT_EQ(parse_typing_table(table), typing);
  const std::vector<std::pair<std::string, std::string>> bad = {
      {"keep_hydrogens\tyes\n", "first line"},
      {"setting\tvalue\nkeep_hydrogens\tmaybe\n", "yes or no"},
      {"setting\tvalue\ncolour\tyes\n", "unknown setting \"colour\""},
      {"setting\tvalue\nkeep_hydrogens\tno\ncharges\tno\nlargest_fragment\tno\n", "no line for normalise"},
      {"setting\tvalue\naromaticity\trdkit\n", "unknown aromaticity"},
  };
  for (const auto& [text, words] : bad) {
    try {
      parse_typing_table(text);
      ADD_FAILURE() << "no error for " << text;
    } catch (const std::runtime_error& error) {
      EXPECT_NE(std::string(error.what()).find(words), std::string::npos) << error.what();
    }
  }
}

}  // namespace
}  // namespace murex::convert::test
