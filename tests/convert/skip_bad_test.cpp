// murex-convert chem and csv on files with a bad record: without --skip-bad
// the run stops naming the file and record and writes nothing; with it the
// bad records are counted in a warning and listed in the rejects file, and
// the other molecules keep their position in the file in graph_map.tsv.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "convert_fixtures.h"

namespace murex::convert::test {
namespace {

using murex::test::PrintTo;  // parameterized cases print as their names

namespace fs = std::filesystem;
using murex::test::read_file;
using murex::test::Scratch_dir;

struct Skip_case {
  const char* name;
  const char* file;
  std::string text;
  std::vector<std::string> args;  // after the command and the file
  std::string error;              // without --skip-bad: the message after "murex-convert: <file>:"
  std::string source_indexes;     // with it: graph_map.tsv's source_index column, one per line (class 0 first)
  std::string rejects;            // the rejects file's lines after its header, without "<file>\t"
};

class Skip_bad : public ::testing::TestWithParam<Skip_case> {};

INSTANTIATE_TEST_SUITE_P(
    Cases, Skip_bad,
    ::testing::Values(
        Skip_case{"sdf_without_m_end", "m.sdf",
                  ethanol_record("one") + ethanol_record("two", false) + ethanol_record("three"), {},
                  "15: molecule 2 (the record from line 15) has no \"M  END\"", "1\n3\n",
                  "2\t15\ttwo\tmolecule 2 (the record from line 15) has no \"M  END\" line before its \"$$$$\" line 27\n"},
        Skip_case{"sdf_missing_field", "m.sdf",
                  ethanol_record("one", true, "1") + ethanol_record("two", true, std::nullopt) +
                      ethanol_record("three", true, "2"),
                  {"--class-field", "activity", "--allow-many-classes"}, "15: molecule 2 (two) has no field \"activity\"",
                  "1\n3\n", "2\t15\ttwo\tmolecule 2 (two) has no field \"activity\"\n"},
        Skip_case{"sdf_value_not_a_number", "m.sdf",
                  ethanol_record("one", true, "1") + ethanol_record("two", true, "high") +
                      ethanol_record("three", true, "2"),
                  {"--class-field", "activity", "--threshold", "1.5"}, " molecule 2 (two): field \"activity\" holds",
                  "1\n3\n", "2\t0\ttwo\tmolecule 2 (two): field \"activity\" holds \"high\", not a number\n"},
        Skip_case{"csv_invalid_smiles_and_missing_field", "m.csv", "id,smiles,class\na,CCO,1\nb,C%%x,1\nc,CN\nd,CC,0\n",
                  {"--smiles-column", "smiles", "--class-column", "class", "--allow-many-classes"},
                  "4: row 3 has 2 fields, the header 3", "4\n1\n",
                  "2\t3\tC%%x\tmolecule 2 cannot be read\n"
                  "3\t4\tc,CN\trow 3 has 2 fields, the header 3\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(Skip_bad, StopsOrSkipsAndListsTheBadRecords) {
  const Skip_case& c = GetParam();
  Scratch_dir dir;
  dir.write(c.file, c.text);
  const std::string command = std::string(c.file).ends_with(".csv") ? "csv" : "chem";
  std::vector<std::string> args = {command, c.file};
  args.insert(args.end(), c.args.begin(), c.args.end());

  std::vector<std::string> strict = args;
  strict.insert(strict.end(), {"-o", "strict"});
  const auto stopped = run_convert(dir.path(), strict);
  EXPECT_EQ(stopped.status, 1);
  const std::string expected = "murex-convert: error: " + std::string(c.file) + ":" + c.error;
  EXPECT_EQ(stopped.err.substr(0, expected.size()), expected) << stopped.err;
  EXPECT_FALSE(fs::exists(dir.path() / "strict" / "graph_map.tsv"));

  std::vector<std::string> lenient = args;
  lenient.insert(lenient.end(), {"--skip-bad", "--rejects", "rejects.tsv", "-o", "out"});
  const auto skipped = run_convert(dir.path(), lenient);
  ASSERT_EQ(skipped.status, 0) << skipped.err;
  EXPECT_NE(skipped.err.find("murex-convert: warning: " + std::string(c.file) + ": skipped"), std::string::npos)
      << skipped.err;
  std::string indexes;
  const auto map_lines = murex::test::lines_of(read_file(dir.path() / "out" / "graph_map.tsv"));
  for (std::size_t k = 1; k < map_lines.size(); ++k) {
    const std::size_t first = map_lines[k].find('\t', map_lines[k].find('\t') + 1) + 1;
    indexes += map_lines[k].substr(first, map_lines[k].find('\t', first) - first) + "\n";
  }
  EXPECT_EQ(indexes, c.source_indexes);
  std::string expected_rejects = "file\trecord\tline\ttext\treason\n";
  for (const std::string& line : murex::test::lines_of(c.rejects)) expected_rejects += c.file + ("\t" + line) + "\n";
  EXPECT_EQ(read_file(dir.path() / "rejects.tsv"), expected_rejects);
}

TEST(Skip_bad_options, RejectsNeedsSkipBad) {
  Scratch_dir dir;
  const auto result = run_convert(dir.path(), {"chem", "m.smi", "--rejects", "r.tsv", "-o", "out"});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("--rejects needs --skip-bad"), std::string::npos) << result.err;
}

}  // namespace
}  // namespace murex::convert::test
