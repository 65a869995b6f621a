// The classes a class field gives: kept as read in classes.tsv, and refused
// when there are many of them or they are small (a field of identifiers or
// cluster numbers) unless --allow-many-classes asks for them, with the counts
// and the way to two classes in the message. Nothing is written then.

#include <gtest/gtest.h>

#include "convert_fixtures.h"

namespace murex::convert::test {
namespace {

using murex::test::PrintTo;  // parameterized cases print as their names
using murex::test::read_file;
using murex::test::Run_result;
using murex::test::Scratch_dir;

// An SDF file of one-carbon molecules, the field "group" of molecule k
// holding values[k].
std::string sdf_with_groups(const std::vector<std::string>& values) {
  // Each record is one molecule titled m1, m2 and so on, with one carbon atom and no bonds, then
  // "M  END", then the data item "group" holding values[k], a blank line and "$$$$". An empty list
  // gives an empty file.
  std::string text;
  for (std::size_t k = 0; k < values.size(); ++k) {
    text += "m" + std::to_string(k + 1) +
            "\n  test\n\n  1  0  0  0  0  0  0  0  0  0999 V2000\n"
            "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
            "M  END\n>  <group>\n" +
            values[k] + "\n\n$$$$\n";
  }
  return text;
}

// Expands each (value, count) pair into count copies, keeping the pairs in order: {{"a", 5}, {"b",
// 4}} gives five "a" followed by four "b".
std::vector<std::string> repeated(const std::vector<std::pair<std::string, int>>& groups) {
  std::vector<std::string> values;
  for (const auto& [value, count] : groups) values.insert(values.end(), static_cast<std::size_t>(count), value);
  return values;
}

// Gives count classes named g0, g1 and so on, with five molecules each. Five is the smallest class
// size the refusal cases accept, so only the number of classes can cause a refusal: 10 gives 50
// values and 11 gives 55.
std::vector<std::string> groups_of_five(int count) {
  std::vector<std::pair<std::string, int>> groups;
  for (int g = 0; g < count; ++g) groups.emplace_back("g" + std::to_string(g), 5);
  return repeated(groups);
}

struct Class_case {
  const char* name;
  std::vector<std::string> values;
  std::vector<std::string> extra_args;
  const char* refusal;  // words of the message; nullptr: accepted
};

class Field_classes : public ::testing::TestWithParam<Class_case> {};

// An accepted case must exit with 0 and write classes.tsv. A refused case must exit with 1 and
// name the file and field at the very start of the message. It must also contain the case's words
// and mention both ways out, --threshold X and --allow-many-classes.
TEST_P(Field_classes, AreRefusedWhenManyOrSmallUnlessAsked) {
  const Class_case& c = GetParam();
  Scratch_dir scratch;
  scratch.write("m.sdf", sdf_with_groups(c.values));
  std::vector<std::string> args = {"chem", "m.sdf", "-o", "out", "--class-field", "group"};
  args.insert(args.end(), c.extra_args.begin(), c.extra_args.end());
  const Run_result run = run_convert(scratch.path(), args);
  if (c.refusal == nullptr) {
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(std::filesystem::exists(scratch.path() / "out/classes.tsv"));
    return;
  }
  EXPECT_EQ(run.status, 1);
  // rfind with position 0 returns 0 only when the message begins with this text, so this checks a
  // prefix.
  EXPECT_EQ(run.err.rfind("murex-convert: error: m.sdf: field \"group\" gives ", 0), 0u) << run.err;
  EXPECT_NE(run.err.find(c.refusal), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("--threshold X"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("--allow-many-classes"), std::string::npos) << run.err;
  // A refusal must leave no output behind: neither the class table nor the graph map exists.
  EXPECT_FALSE(std::filesystem::exists(scratch.path() / "out/classes.tsv"));
  EXPECT_FALSE(std::filesystem::exists(scratch.path() / "out/graph_map.tsv"));
}

// Ten classes are accepted and eleven are refused. In the smallest-first case the sizes x 3, y 1,
// z 9 and w 2 are listed as y 1, w 2, x 3, and z is left out because it has at least five
// molecules.
INSTANTIATE_TEST_SUITE_P(
    Cases, Field_classes,
    ::testing::Values(
        Class_case{"two_classes_of_five", repeated({{"a", 5}, {"b", 5}}), {}, nullptr},
        Class_case{"ten_classes_of_five", groups_of_five(10), {}, nullptr},
        Class_case{"eleven_classes", groups_of_five(11), {}, "gives 11 classes (more than 10):"},
        Class_case{"a_small_class", repeated({{"a", 5}, {"b", 4}}), {},
                   "gives 2 classes, 1 of them with fewer than 5 molecules (\"b\" 4):"},
        Class_case{"small_classes_smallest_first", repeated({{"x", 3}, {"y", 1}, {"z", 9}, {"w", 2}}), {},
                   "3 of them with fewer than 5 molecules (\"y\" 1, \"w\" 2, \"x\" 3)"},
        Class_case{"asked_for", groups_of_five(11), {"--allow-many-classes"}, nullptr},
        Class_case{"small_classes_asked_for", repeated({{"a", 1}, {"b", 1}}), {"--allow-many-classes"}, nullptr},
        Class_case{"threshold_chosen", repeated({{"1", 1}, {"9", 6}}), {"--threshold", "5"}, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// The values contain characters that are not letters or digits, so their file names are made with
// underscores. Both "<10" and ">10" would become class__10.txt, so the second one is given a "_2"
// suffix. The class column still holds the values exactly as they were read.
TEST(Convert_class_table, KeepsTheValuesAsReadBeforeTheyBecomeFileNames) {
  Scratch_dir scratch;
  scratch.write("m.sdf", sdf_with_groups(repeated({{"<10", 2}, {">10", 1}, {"a b", 1}})));
  const Run_result run =
      run_convert(scratch.path(), {"chem", "m.sdf", "-o", "out", "--class-field", "group", "--allow-many-classes"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(read_file(scratch.path() / "out/classes.tsv"),
            "class_file\tclass\tgraphs\nclass__10.txt\t<10\t2\nclass__10_2.txt\t>10\t1\nclass_a_b.txt\ta b\t1\n");
}

}  // namespace
}  // namespace murex::convert::test
