// Molecule files read a block of records at a time: without --skip-bad the
// first bad record ends the reading with the very error reading the whole
// file gives (same line, same molecule number), whatever the block size; with
// it, each bad record is left out and reported, and the others keep their
// position in the file.

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "convert/molecule_records.h"
#include "convert_fixtures.h"

namespace murex::convert::test {
namespace {

struct Bad_record_case {
  const char* name;
  const char* format;
  std::string text;
  std::optional<std::string> field;
  std::vector<std::size_t> kept;      // source_index of the molecules read with --skip-bad
  std::vector<std::size_t> rejected;  // record numbers rejected
  std::vector<std::size_t> lines;     // and the lines they start on
  const char* reason;                 // words of the first rejection's reason
};

std::vector<Bad_record_case> bad_record_cases() {
  return {
      {"invalid_smiles", "smi", "CC a\n\nCCO b\nC%%x c\nCN d\n\nC1CC e\nCCC f\n", std::nullopt, {1, 2, 4, 6},
       {3, 5}, {4, 7}, "molecule 3 cannot be read"},
      {"smiles_missing_field", "smi", "CC a\nCCC b\n", std::string("activity"), {}, {1, 2}, {1, 2},
       "no field \"activity\""},
      {"sdf_without_m_end", "sdf",
       ethanol_record("one") + ethanol_record("two") + ethanol_record("three", false) + ethanol_record("four"),
       std::nullopt, {1, 2, 4}, {3}, {29}, "molecule 3 (the record from line 29)"},
      {"sdf_missing_field", "sdf",
       ethanol_record("one") + ethanol_record("two", true, std::nullopt) + ethanol_record("three"),
       std::string("activity"), {1, 3}, {2}, {15}, "molecule 2 (two) has no field \"activity\""},
  };
}

class Molecule_records : public ::testing::TestWithParam<Bad_record_case> {};

INSTANTIATE_TEST_SUITE_P(Cases, Molecule_records, ::testing::ValuesIn(bad_record_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Every block size gives the error of the whole file.
TEST_P(Molecule_records, WithoutSkipBadTheErrorIsTheWholeFilesError) {
  const Bad_record_case& c = GetParam();
  const Molecule_options options{c.format, false, c.field};
  std::string whole;
  try {
    std::istringstream in(c.text);
    read_molecules(in, "m", options, [](const std::string&) {});
    FAIL() << "no error";
  } catch (const Convert_error& error) {
    whole = error.what();
  }
  for (const std::size_t block : {1, 2, 3, 1000}) {
    try {
      std::istringstream in(c.text);
      read_molecule_blocks(in, "m", options, false, block, [](const std::string&) {}, nullptr,
                           [](std::vector<Converted_graph>&) {});
      FAIL() << "no error with blocks of " << block;
    } catch (const Convert_error& error) {
      EXPECT_EQ(error.what(), whole) << "blocks of " << block;
    }
  }
}

TEST_P(Molecule_records, WithSkipBadBadRecordsAreLeftOutAndNamed) {
  const Bad_record_case& c = GetParam();
  const Molecule_options options{c.format, false, c.field};
  for (const std::size_t block : {1, 2, 1000}) {
    std::vector<Rejected_record> rejected;
    std::vector<std::size_t> kept;
    std::istringstream in(c.text);
    const std::size_t records = read_molecule_blocks(
        in, "m", options, true, block, [](const std::string&) {},
        [&](const Rejected_record& record) { rejected.push_back(record); },
        [&](std::vector<Converted_graph>& molecules) {
          for (const auto& molecule : molecules) kept.push_back(molecule.source_index);
        });
    EXPECT_EQ(records, kept.size() + rejected.size());
    EXPECT_EQ(kept, c.kept) << "blocks of " << block;
    ASSERT_EQ(rejected.size(), c.rejected.size()) << "blocks of " << block;
    for (std::size_t k = 0; k < rejected.size(); ++k) {
      EXPECT_EQ(rejected[k].source, "m");
      EXPECT_EQ(rejected[k].number, c.rejected[k]);
      EXPECT_EQ(rejected[k].line, c.lines[k]);
      EXPECT_FALSE(rejected[k].first_line.empty());
    }
    EXPECT_NE(rejected[0].reason.find(c.reason), std::string::npos) << rejected[0].reason;
  }
}

TEST(Molecule_records_rejects, LinesAreTabSeparatedOnOneLine) {
  EXPECT_EQ(rejects_header(), "file\trecord\tline\ttext\treason\n");
  EXPECT_EQ(rejects_line({"a.smi", 3, 7, "C%%x\tc", "molecule 3 cannot be read:\nno"}),
            "a.smi\t3\t7\tC%%x c\tmolecule 3 cannot be read: no\n");
}

}  // namespace
}  // namespace murex::convert::test
