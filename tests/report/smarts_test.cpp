/*
 * Checks that chemistry_smarts turns node labels and numbered links into the expected SMARTS
 * string, or refuses them with an empty optional. A table of named cases covers rings, branches,
 * ring-digit reuse, several bond spellings, disconnected parts and links listed in both
 * directions. The small helpers ring and plus build the link lists for those cases. Further tests
 * cover charged labels, the third argument that writes uncharged atoms as neutral, and
 * atomic_number's case-sensitive symbol lookup.
 */
#include "report/smarts.h"

#include <gtest/gtest.h>

namespace murex::report {
namespace {

struct Smarts_case {
  const char* name;
  std::vector<std::string> nodes;
  // Links number nodes from 1, not 0, and carry a bond word, symbol or digit as their label.
  std::vector<Named_link> links;
  // Left empty when chemistry_smarts must refuse the input as not chemistry.
  std::optional<std::string> smarts;
};

std::vector<Named_link> ring(std::size_t first, std::size_t size, const std::string& bond) {
  std::vector<Named_link> links;
  for (std::size_t k = 0; k < size; ++k) {
    // The modulo closes the ring: ring(1, 6, b) gives links 1-2 through 5-6, then 6-1, because (5
    // + 1) % 6 is 0.
    links.push_back({first + k, first + (k + 1) % size, bond});
  }
  return links;
}

// Takes the first list by value, so the caller's vector is left unchanged; nested calls join
// several lists into one.
std::vector<Named_link> plus(std::vector<Named_link> a, const std::vector<Named_link>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(Smarts, WritesMoleculeLikePatterns) {
  const std::vector<std::string> six_c(6, "c");
  const std::vector<std::string> twelve_c(12, "c");
  const std::vector<Smarts_case> cases = {
      {"benzene ring of aromatic carbons", six_c, ring(1, 6, "aromatic"), "[#6&a]1:[#6&a]:[#6&a]:[#6&a]:[#6&a]:[#6&a]:1"},
      {"benzene ring of carbons", std::vector<std::string>(6, "C"), ring(1, 6, "aromatic"),
       "[#6]1:[#6]:[#6]:[#6]:[#6]:[#6]:1"},
      {"nitro group on a carbon",
       {"C", "N", "O", "O"},
       {{1, 2, "single"}, {2, 3, "double"}, {2, 4, "single"}},
       "[#6]-[#7](=[#8])-[#8]"},
      {"nitro group from the nitrogen", {"N", "O", "O"}, {{1, 2, "double"}, {1, 3, "single"}}, "[#7](=[#8])-[#8]"},
      {"naphthalene: two rings open at once",
       std::vector<std::string>(10, "c"),
       {{1, 2, ":"}, {2, 3, ":"}, {3, 4, ":"}, {4, 5, ":"}, {5, 6, ":"}, {1, 6, ":"}, {5, 7, ":"}, {7, 8, ":"},
        {8, 9, ":"}, {9, 10, ":"}, {6, 10, ":"}},
       "[#6&a]1:[#6&a]:[#6&a]:[#6&a]:[#6&a]2:[#6&a]:1:[#6&a]:[#6&a]:[#6&a]:[#6&a]:2"},
      {"biphenyl reuses the closed ring digit", twelve_c,
       plus(plus(ring(1, 6, "ar"), {{6, 7, "1"}}), std::vector<Named_link>{{7, 8, "ar"}, {8, 9, "ar"}, {9, 10, "ar"},
                                                                            {10, 11, "ar"}, {11, 12, "ar"},
                                                                            {12, 7, "ar"}}),
       "[#6&a]1:[#6&a]:[#6&a]:[#6&a]:[#6&a]:[#6&a]:1-[#6&a]1:[#6&a]:[#6&a]:[#6&a]:[#6&a]:[#6&a]:1"},
      {"two-letter symbols and other bond notations",
       {"Cl", "C", "N"},
       {{1, 2, "-"}, {2, 3, "#"}},
       "[#17]-[#6]#[#7]"},
      {"bond words in any case", {"C", "O"}, {{1, 2, "Double"}}, "[#6]=[#8]"},
      {"numbers as bonds", {"n", "c", "C"}, {{1, 2, "ar"}, {2, 3, "2"}}, "[#7&a]:[#6&a]=[#6]"},
      {"disconnected parts", {"C", "O", "N"}, {{1, 3, "single"}}, "[#6]-[#7].[#8]"},
      {"one bond listed both ways (directed run)", {"C", "O"}, {{1, 2, "double"}, {2, 1, "double"}}, "[#6]=[#8]"},
      {"different bonds each way", {"C", "O"}, {{1, 2, "double"}, {2, 1, "single"}}, std::nullopt},
      {"a link from an atom to itself", {"C"}, {{1, 1, "single"}}, std::nullopt},
      {"a node label that is no element", {"C", "X"}, {{1, 2, "single"}}, std::nullopt},
      {"a lowercase label that is not aromatic", {"C", "cl"}, {{1, 2, "single"}}, std::nullopt},
      {"a link label that is no bond", {"C", "O"}, {{1, 2, "s"}}, std::nullopt},
  };
  for (const auto& c : cases) {
    // Labels any failure with the case's name, since the loop body is the same for every case.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(chemistry_smarts(c.nodes, c.links), c.smarts);
  }
}

// Labels with charges as murex-convert --charges writes them: the SMARTS
// carries them; in a run whose labels carry charges an atom without one is
// neutral, and says so.
TEST(Smarts, CarriesCharges) {
  const std::vector<Named_link> nitro = {{1, 2, "single"}, {2, 3, "double"}, {2, 4, "single"}};
  const std::vector<std::string> charged = {"C", "N+", "O", "O-"};
  EXPECT_EQ(chemistry_smarts(charged, nitro), "[#6]-[#7+](=[#8])-[#8-]");
  // With the third argument set to true, the uncharged atoms gain an explicit &+0 and the charges
  // are written as separate &-joined terms.
  EXPECT_EQ(chemistry_smarts(charged, nitro, true), "[#6&+0]-[#7&+](=[#8&+0])-[#8&-]");
  EXPECT_EQ(chemistry_smarts({"Fe+2", "O-2"}, {}), "[Fe+2].[#8-2]");  // RDKit writes charged metals by symbol
  EXPECT_EQ(chemistry_smarts({"n+", "c"}, {{1, 2, "aromatic"}}), "[#7&a&+]:[#6&a]");
  // Each of these single labels must be refused; the streamed label names whichever one fails.
  const std::vector<std::vector<std::string>> not_chemistry = {{"N++"}, {"N+1"}, {"+"}, {"N+-"}, {"Xx+"}, {"N-10"}};
  for (const auto& nodes : not_chemistry) EXPECT_EQ(chemistry_smarts(nodes, {}), std::nullopt) << nodes[0];
}

TEST(Smarts, AtomicNumbers) {
  EXPECT_EQ(atomic_number("H"), 1);
  EXPECT_EQ(atomic_number("C"), 6);
  EXPECT_EQ(atomic_number("Cl"), 17);
  EXPECT_EQ(atomic_number("Og"), 118);
  // Symbols match only in their exact case, so "CL" and lowercase "c" both give 0.
  EXPECT_EQ(atomic_number("CL"), 0);
  EXPECT_EQ(atomic_number("c"), 0);
  EXPECT_EQ(atomic_number(""), 0);
}

}  // namespace
}  // namespace murex::report
