// Chemistry patterns as RDKit molecules: their drawings, and their SMARTS
// checked against murex-report's exact support on real runs.
#include "report/molecule.h"

#include <gtest/gtest.h>

#include <GraphMol/SmilesParse/SmilesParse.h>
#include <GraphMol/Substruct/SubstructMatch.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>

#include "report/data_graphs.h"
#include "report/smarts.h"
#include "report_test_support.h"

namespace murex::report::test {
namespace {

namespace fs = std::filesystem;
using murex::test::read_file;
using murex::test::Scratch_dir;

std::vector<Named_link> ring(std::size_t size, const std::string& bond) {
  std::vector<Named_link> links;
  for (std::size_t k = 0; k < size; ++k) links.push_back({k + 1, (k + 1) % size + 1, bond});
  return links;
}

// The bonds an RDKit SVG draws: its paths carry a class "bond-<index>" (one
// path or more per bond).
std::set<int> drawn_bonds(const std::string& svg) {
  std::set<int> bonds;
  const std::regex bond_class("class='bond-([0-9]+)[ ']");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), bond_class); it != std::sregex_iterator(); ++it) {
    bonds.insert(std::stoi((*it)[1].str()));
  }
  return bonds;
}

TEST(Molecule, BenzeneIsDrawnAsAnAromaticRing) {
  const auto benzene = pattern_molecule(std::vector<std::string>(6, "C"), ring(6, "aromatic"));
  ASSERT_NE(benzene, nullptr);
  const std::string svg = molecule_svg(*benzene);
  EXPECT_EQ(drawn_bonds(svg), (std::set<int>{0, 1, 2, 3, 4, 5}));
  // Aromatic bonds are a line and a dashed line each, not a Kekulé structure.
  EXPECT_NE(svg.find("stroke-dasharray"), std::string::npos);
  // The six atoms lie on a regular hexagon: equally far from its centre and
  // from their ring neighbours.
  const RDKit::Conformer& place = benzene->getConformer();
  RDGeom::Point3D centre;
  for (unsigned k = 0; k < 6; ++k) centre += place.getAtomPos(k);
  centre /= 6.0;
  const double radius = (place.getAtomPos(0) - centre).length();
  EXPECT_GT(radius, 0.5);
  for (unsigned k = 0; k < 6; ++k) {
    EXPECT_NEAR((place.getAtomPos(k) - centre).length(), radius, 1e-3) << "atom " << k;
    EXPECT_NEAR((place.getAtomPos(k) - place.getAtomPos((k + 1) % 6)).length(), radius, 1e-3) << "atom " << k;
  }
}

// Fragments that RDKit's sanitization would refuse are drawn all the same:
// an aromatic chain (no Kekulé form) and a carbon with five bonds.
TEST(Molecule, DrawsFragmentsThatAreNoWholeMolecules) {
  const auto chain = pattern_molecule({"C", "C", "C"}, {{1, 2, "aromatic"}, {2, 3, "aromatic"}});
  ASSERT_NE(chain, nullptr);
  EXPECT_EQ(drawn_bonds(molecule_svg(*chain)).size(), 2u);
  const auto crowded = pattern_molecule({"C", "O", "O", "O"}, {{1, 2, "double"}, {1, 3, "double"}, {1, 4, "single"}});
  ASSERT_NE(crowded, nullptr);
  EXPECT_EQ(drawn_bonds(molecule_svg(*crowded)).size(), 3u);
}

TEST(Molecule, DataGraphs) {
  const auto graphs = parse_data_graphs("1 C 2(aromatic) 3(single)\n2 n\n3 Cl 1(single)\n\n1 C 2(single)\n2 X\n", "f");
  const auto molecule = data_molecule(graphs[0]);
  ASSERT_NE(molecule, nullptr);
  EXPECT_EQ(molecule->getNumAtoms(), 3u);
  EXPECT_EQ(molecule->getNumBonds(), 2u);  // the C-Cl bond listed from both ends is one bond
  EXPECT_TRUE(molecule->getAtomWithIdx(0)->getIsAromatic());
  EXPECT_FALSE(molecule->getAtomWithIdx(2)->getIsAromatic());
  EXPECT_TRUE(molecule->getBondBetweenAtoms(0, 1)->getIsAromatic());
  EXPECT_EQ(data_molecule(graphs[1]), nullptr);
}

// The graph numbers of a patterns.csv field ("3 17 20").
std::set<std::int64_t> numbers_of(const std::string& field) {
  std::set<std::int64_t> numbers;
  std::istringstream in(field);
  for (std::int64_t n = 0; in >> n;) numbers.insert(n);
  return numbers;
}

// Every SMARTS of the report in `run_dir` (class files `class_files`, in the
// order of the run) parses with RDKit and matches exactly the graphs of its
// pattern's exact support. Returns the number of SMARTS checked.
std::size_t check_smarts_against_exact_sets(const fs::path& run_dir, const std::vector<std::string>& class_files) {
  std::vector<std::vector<std::unique_ptr<RDKit::RWMol>>> molecules;
  for (const std::string& file : class_files) {
    molecules.emplace_back();
    for (const Labelled_graph& graph : read_data_graphs(run_dir / file)) {
      molecules.back().push_back(data_molecule(graph));
      EXPECT_NE(molecules.back().back(), nullptr) << file << " graph " << molecules.back().size();
      if (!molecules.back().back()) return 0;
    }
  }
  const auto rows = parse_csv(read_file(run_dir / "report" / "patterns.csv"));
  const auto column = [&](const std::string& name) {
    const auto at = std::find(rows[0].begin(), rows[0].end(), name);
    EXPECT_NE(at, rows[0].end()) << name;
    return static_cast<std::size_t>(at - rows[0].begin());
  };
  std::size_t checked = 0;
  for (std::size_t r = 1; r < rows.size(); ++r) {
    const std::string& smarts = rows[r][column("smarts")];
    SCOPED_TRACE("pattern " + rows[r][0] + ": " + smarts);
    if (smarts.empty()) {
      ADD_FAILURE() << "no SMARTS";
      continue;
    }
    const std::unique_ptr<RDKit::RWMol> query(RDKit::SmartsToMol(smarts));
    if (!query) {
      ADD_FAILURE() << "RDKit cannot parse the SMARTS";
      continue;
    }
    for (std::size_t c = 0; c < class_files.size(); ++c) {
      const auto exact = numbers_of(rows[r][column("exact_graphs_" + std::to_string(c))]);
      std::set<std::int64_t> matched;
      RDKit::MatchVectType match;
      for (std::size_t g = 0; g < molecules[c].size(); ++g) {
        if (RDKit::SubstructMatch(*molecules[c][g], *query, match)) matched.insert(static_cast<std::int64_t>(g + 1));
      }
      EXPECT_EQ(matched, exact) << class_files[c];
    }
    ++checked;
  }
  return checked;
}

const fs::path examples = fs::path(MUREX_REPORT_FIXTURES) / ".." / ".." / ".." / "examples";

TEST(Molecule, SmartsMatchTheExactSetsOfMutag) {
  Scratch_dir scratch;
  for (const char* name : {"class_mutagenic.txt", "class_nonmutagenic.txt", "graph_map.tsv", "murex.ini"}) {
    fs::copy_file(examples / "mutag" / name, scratch.path() / name);
  }
  const auto run = murex::test::run_in(
      scratch.path(), {"-c", "2", "-f", "class_nonmutagenic.txt,class_mutagenic.txt", "-d", "0", "-b", "1"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto report = run_report(scratch.path(), {"."});
  ASSERT_EQ(report.status, 0) << report.err;
  EXPECT_GT(check_smarts_against_exact_sets(scratch.path(), {"class_nonmutagenic.txt", "class_mutagenic.txt"}), 20u);
}

TEST(Molecule, SmartsMatchTheExactSetsOfABenzodiazepineSdf) {
  const fs::path sdf = "/usr/share/RDKit/Projects/DbCLI/testData/bzr.sdf";
  if (!fs::exists(sdf)) GTEST_SKIP() << "rdkit-data is not installed";
  Scratch_dir scratch;
  const auto convert = murex::test::run_in(
      scratch.path(), {"chem", sdf.string(), "--class-field", "ACTIVITY", "--threshold", "7.5", "-o", "."},
      MUREX_CONVERT_BINARY);
  ASSERT_EQ(convert.status, 0) << convert.err;
  const std::vector<std::string> classes = {"class_below_7.5.txt", "class_atleast_7.5.txt"};
  const auto run =
      murex::test::run_in(scratch.path(), {"-c", "2", "-f", classes[0] + "," + classes[1], "-d", "0", "-b", "1"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto report = run_report(scratch.path(), {"."});
  ASSERT_EQ(report.status, 0) << report.err;
  EXPECT_GT(check_smarts_against_exact_sets(scratch.path(), classes), 20u);
}

}  // namespace
}  // namespace murex::report::test
