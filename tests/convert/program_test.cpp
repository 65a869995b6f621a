// murex-convert as a program: exact outputs on the fixtures, bad input, a
// murex run on a converted dataset, and the real datasets when present.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

#include "convert_fixtures.h"

namespace murex::convert::test {
namespace {

using murex::test::PrintTo;  // parameterized cases print as their names

namespace fs = std::filesystem;
using murex::test::lines_of;
using murex::test::read_file;
using murex::test::Run_result;
using murex::test::Scratch_dir;

// The files a conversion left in `folder`, name -> content.
std::map<std::string, std::string> files_in(const fs::path& folder) {
  // Keys are bare file names and the iteration does not descend into subfolders, so two maps
  // compare equal exactly when the folder holds the same names with the same contents, in any
  // order.
  std::map<std::string, std::string> files;
  // directory_iterator throws on a missing path; returning an empty map instead lets the error
  // tests treat "no output folder" and "empty output folder" alike.
  if (!fs::exists(folder)) return files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    files[entry.path().filename().string()] = read_file(entry.path());
  }
  return files;
}

// Counts the rows of graph_map.tsv minus its heading line: a heading and two rows give 2.
std::size_t graphs_in_map(const fs::path& folder) { return lines_of(read_file(folder / "graph_map.tsv")).size() - 1; }

// Columns of every graph_map.tsv: the class file, the graph's number inside that file, its 1-based
// position in the source, and its source id. In the fixtures, "class_-1.txt\t1\t2\t2" is the first
// graph of class_-1.txt and the second of the source.
constexpr const char* map_heading = "class_file\tgraph_number\tsource_index\tsource_id\n";
// Molecules read as by default: how murex-convert records it.
constexpr const char* default_typing =
    "setting\tvalue\nkeep_hydrogens\tno\ncharges\tno\nlargest_fragment\tno\nnormalise\tno\naromaticity\topen_babel\n";

// One conversion command and everything it must leave in the output folder and print.
struct Fixture_case {
  const char* name;
  // An argument starting with '@' names a fixture and is turned into its path by resolved(); "-o
  // out" is appended by the test.
  std::vector<std::string> args;  // before -o out; fixture names are resolved
  // murex.ini is left out because the test only checks that it exists, then erases it before
  // comparing; any other extra or missing file fails the comparison.
  std::map<std::string, std::string> expected;  // output files other than murex.ini
  // Expected second line of standard output.
  std::string command;  // the murex command line printed
};

class ConvertFixture : public ::testing::TestWithParam<Fixture_case> {};

// Cases are named by their name field. Pairs show one option at a time: tu_numbers_kept matches
// tu_with_readme_names but keeps numeric labels; gspan_class_by_id, with classes given by id, puts
// the same graphs in swapped class files. In the gspan cases no class file lists source position
// 3, so graph numbers and source indices differ. The printed -c counts the class files and -f
// lists them in the order of classes.tsv.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConvertFixture,
    ::testing::Values(
        Fixture_case{"tu_with_readme_names",
                     {"tu", "@TINY", "--names", "@tiny_README.txt"},
                     {{"class_-1.txt", "1 O 2(aromatic)\n2 C\n"},
                      {"class_1.txt", "1 C 2(single)\n2 N 3(double)\n3 C\n\n1 N\n"},
                      {"graph_map.tsv", std::string(map_heading) +
                                            "class_-1.txt\t1\t2\t2\nclass_1.txt\t1\t1\t1\nclass_1.txt\t2\t3\t3\n"},
                      {"classes.tsv", std::string("class_file\tclass\tgraphs\n") + "class_-1.txt\t-1\t1\nclass_1.txt\t1\t2\n"}},
                     "cd out && murex -c 2 -f class_-1.txt,class_1.txt -d 0 -b 5"},
        Fixture_case{"tu_numbers_kept",
                     {"tu", "@TINY"},
                     {{"class_-1.txt", "1 2 2(0)\n2 0\n"},
                      {"class_1.txt", "1 0 2(1)\n2 1 3(2)\n3 0\n\n1 1\n"},
                      {"graph_map.tsv", std::string(map_heading) +
                                            "class_-1.txt\t1\t2\t2\nclass_1.txt\t1\t1\t1\nclass_1.txt\t2\t3\t3\n"},
                      {"classes.tsv", std::string("class_file\tclass\tgraphs\n") + "class_-1.txt\t-1\t1\nclass_1.txt\t1\t2\n"}},
                     "cd out && murex -c 2 -f class_-1.txt,class_1.txt -d 0 -b 5"},
        Fixture_case{"gspan_class_per_line",
                     {"gspan", "@tiny.gspan", "--classes", "@tiny.classes"},
                     {{"class_a.txt", "1 C 2(double)\n2 O\n"},
                      {"class_b.txt", "1 N 3(triple)\n2 C 3(single)\n3 C\n\n1 C\n"},
                      {"graph_map.tsv",
                       std::string(map_heading) + "class_a.txt\t1\t1\t10\nclass_b.txt\t1\t2\t11\nclass_b.txt\t2\t4\t13\n"},
                      {"classes.tsv", std::string("class_file\tclass\tgraphs\n") + "class_a.txt\ta\t1\nclass_b.txt\tb\t2\n"}},
                     "cd out && murex -c 2 -f class_a.txt,class_b.txt -d 0 -b 5"},
        Fixture_case{"gspan_class_by_id",
                     {"gspan", "@tiny.gspan", "--classes", "@tiny_ids.tsv"},
                     {{"class_a.txt", "1 N 3(triple)\n2 C 3(single)\n3 C\n\n1 C\n"},
                      {"class_b.txt", "1 C 2(double)\n2 O\n"},
                      {"graph_map.tsv",
                       std::string(map_heading) + "class_a.txt\t1\t2\t11\nclass_a.txt\t2\t4\t13\nclass_b.txt\t1\t1\t10\n"},
                      {"classes.tsv", std::string("class_file\tclass\tgraphs\n") + "class_a.txt\ta\t2\nclass_b.txt\tb\t1\n"}},
                     "cd out && murex -c 2 -f class_a.txt,class_b.txt -d 0 -b 5"},
        Fixture_case{"gspan_one_class",
                     {"gspan", "@tiny.gspan", "--class", "all"},
                     {{"class_all.txt", "1 C 2(double)\n2 O\n\n1 N 3(triple)\n2 C 3(single)\n3 C\n\n1 C\n"},
                      {"graph_map.tsv", std::string(map_heading) +
                                            "class_all.txt\t1\t1\t10\nclass_all.txt\t2\t2\t11\nclass_all.txt\t3\t4\t13\n"},
                      {"classes.tsv", std::string("class_file\tclass\tgraphs\n") + "class_all.txt\tall\t3\n"}},
                     "cd out && murex -c 1 -f class_all.txt -d 0 -b 5"},
        Fixture_case{"sdf_threshold",
                     {"chem", "@tiny.sdf", "--class-field", "activity", "--threshold", "7"},
                     {{"class_below_7.txt", "1 C 2(single)\n2 C 3(single)\n3 O\n"},
                      {"class_atleast_7.txt", "1 C 2(single)\n2 C 3(double)\n3 O\n\n1 Na\n"},
                      {"graph_map.tsv", std::string(map_heading) +
                                            "class_below_7.txt\t1\t1\tethanol\nclass_atleast_7.txt\t1\t2\tacetaldehyde\n"
                                            "class_atleast_7.txt\t2\t3\tsodium\n"},
                      {"classes.tsv", std::string("class_file\tclass\tgraphs\n") + "class_below_7.txt\tactivity < 7\t1\nclass_atleast_7.txt\tactivity >= 7\t2\n"},
                      {"typing.tsv", default_typing}},
                     "cd out && murex -c 2 -f class_below_7.txt,class_atleast_7.txt -d 0 -b 5"},
        Fixture_case{"sdf_field_values",
                     {"chem", "@tiny.sdf", "--class-field", "kind", "--allow-many-classes"},
                     {{"class_alcohol.txt", "1 C 2(single)\n2 C 3(single)\n3 O\n"},
                      {"class_aldehyde.txt", "1 C 2(single)\n2 C 3(double)\n3 O\n"},
                      {"class_ion.txt", "1 Na\n"},
                      {"graph_map.tsv", std::string(map_heading) +
                                            "class_alcohol.txt\t1\t1\tethanol\nclass_aldehyde.txt\t1\t2\tacetaldehyde\n"
                                            "class_ion.txt\t1\t3\tsodium\n"},
                      {"classes.tsv", std::string("class_file\tclass\tgraphs\n") + "class_alcohol.txt\talcohol\t1\nclass_aldehyde.txt\taldehyde\t1\nclass_ion.txt\tion\t1\n"},
                      {"typing.tsv", default_typing}},
                     "cd out && murex -c 3 -f class_alcohol.txt,class_aldehyde.txt,class_ion.txt -d 0 -b 5"},
        Fixture_case{"sdf_charges_largest_fragment",
                     {"chem", "@tiny.sdf", "--class-field", "activity", "--threshold", "7", "--charges",
                      "--largest-fragment"},
                     {{"class_below_7.txt", "1 C 2(single)\n2 C 3(single)\n3 O\n"},
                      {"class_atleast_7.txt", "1 C 2(single)\n2 C 3(double)\n3 O\n\n1 Na\n"},
                      {"graph_map.tsv", std::string(map_heading) +
                                            "class_below_7.txt\t1\t1\tethanol\nclass_atleast_7.txt\t1\t2\tacetaldehyde\n"
                                            "class_atleast_7.txt\t2\t3\tsodium\n"},
                      {"classes.tsv", std::string("class_file\tclass\tgraphs\n") + "class_below_7.txt\tactivity < 7\t1\nclass_atleast_7.txt\tactivity >= 7\t2\n"},
                      {"typing.tsv", "setting\tvalue\nkeep_hydrogens\tno\ncharges\tyes\nlargest_fragment\tyes\n"
                                     "normalise\tno\naromaticity\topen_babel\n"}},
                     "cd out && murex -c 2 -f class_below_7.txt,class_atleast_7.txt -d 0 -b 5"},
        Fixture_case{"smiles_one_class_per_file",
                     {"chem", "@tiny.smi", "@other.smi"},
                     {{"class_tiny.txt",
                       "1 C 2(double)\n2 C 3(single)\n3 C 4(triple)\n4 N\n\n"
                       "1 C 2(aromatic) 6(aromatic)\n2 C 3(aromatic)\n3 C 4(aromatic)\n4 C 5(aromatic)\n"
                       "5 C 6(aromatic)\n6 C 7(single)\n7 O\n"},
                      {"class_other.txt", "1 C 2(single)\n2 O\n"},
                      {"graph_map.tsv", std::string(map_heading) +
                                            "class_tiny.txt\t1\t1\tacrylonitrile\nclass_tiny.txt\t2\t2\tphenol\n"
                                            "class_other.txt\t1\t1\tmethanol\n"},
                      {"classes.tsv", std::string("class_file\tclass\tgraphs\n") + "class_tiny.txt\t" + fixture("tiny.smi").string() + "\t2\nclass_other.txt\t" + fixture("other.smi").string() + "\t1\n"},
                      {"typing.tsv", default_typing}},
                     "cd out && murex -c 2 -f class_tiny.txt,class_other.txt -d 0 -b 5"}),
    [](const auto& info) { return std::string(info.param.name); });

// Replaces each '@'-prefixed argument with the fixture path of the rest of it ("@TINY" becomes
// fixture("TINY")); other arguments pass unchanged. An empty argument reads its terminating '\0'
// and is kept as is.
std::vector<std::string> resolved(const std::vector<std::string>& args) {
  std::vector<std::string> out;
  for (const auto& arg : args) out.push_back(arg[0] == '@' ? fixture(arg.substr(1)).string() : arg);
  return out;
}

// Runs the converter in a fresh scratch folder and requires the exact file set, not a superset,
// plus exactly two stdout lines.
TEST_P(ConvertFixture, WritesExactlyTheExpectedFiles) {
  const Fixture_case& c = GetParam();
  Scratch_dir scratch;
  auto args = resolved(c.args);
  // "out" is relative, so it lands inside the scratch folder that the checks below read.
  args.insert(args.end(), {"-o", "out"});
  const Run_result run = run_convert(scratch.path(), args);
  ASSERT_EQ(run.status, 0) << run.err;
  auto files = files_in(scratch.path() / "out");
  // murex.ini must exist but its content is not compared, so it is erased before the map
  // comparison.
  ASSERT_EQ(files.count("murex.ini"), 1u);
  files.erase("murex.ini");
  EXPECT_EQ(files, c.expected);
  const auto out = lines_of(run.out);
  ASSERT_EQ(out.size(), 2u) << run.out;
  // rfind with position 0 is the starts-with test: it only matches at the start.
  EXPECT_EQ(out[0].rfind("murex-convert: ", 0), 0u);
  EXPECT_EQ(out[1], c.command);
}

// A graph without nodes is skipped with a warning on stderr while the run still succeeds; -h
// prints usage with status 0; a run without -o fails with status 1 and names "-o OUT".
TEST(ConvertProgram, WarnsAboutSkippedGraphsAndPrintsUsage) {
  Scratch_dir scratch;
  const Run_result run = run_convert(scratch.path(), resolved({"tu", "@TINY", "-o", "out"}));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("warning: " + fixture("TINY").string() + "/TINY_A.txt: graph 4 (4) has no nodes"),
            std::string::npos)
      << run.err;
  const Run_result help = run_convert(scratch.path(), {"-h"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("murex-convert tu FOLDER -o OUT"), std::string::npos);
  const Run_result wrong = run_convert(scratch.path(), {"tu", "x"});
  EXPECT_EQ(wrong.status, 1);
  EXPECT_NE(wrong.err.find("-o OUT"), std::string::npos) << wrong.err;
}

// The typing table describes the molecules of the last conversion only.
TEST(ConvertProgram, TypingTableGoesWhenGraphsReplaceMolecules) {
  // Both conversions write to the same "out" folder, so the second must remove the typing table
  // the first wrote.
  Scratch_dir scratch;
  scratch.write("m.smi", "CC a\n");
  // --charges is used so the first table is told apart from the default one by its "charges\tyes"
  // line.
  ASSERT_EQ(run_convert(scratch.path(), {"chem", "m.smi", "-o", "out", "--charges"}).status, 0);
  EXPECT_NE(read_file(scratch.path() / "out" / "typing.tsv").find("charges\tyes\n"), std::string::npos);
  const Run_result run = run_convert(scratch.path(), resolved({"gspan", "@tiny.gspan", "--class", "all", "-o", "out"}));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_FALSE(fs::exists(scratch.path() / "out" / "typing.tsv"));
}

// Expects an empty stderr even though Open Babel reads the odd ring with a warning; both lines,
// including "CC" without an id, still become graphs.
TEST(ConvertProgram, OpenBabelWarningsAreSilenced) {
  // Open Babel warns that it cannot kekulize this ring, and reads it anyway.
  Scratch_dir scratch;
  scratch.write("m.smi", "c1cccc1 odd\nCC\n");
  const Run_result run = run_convert(scratch.path(), {"chem", "m.smi", "-o", "out"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(graphs_in_map(scratch.path() / "out"), 2u);
}

// ------------------------------------------------------------------ bad input

struct Error_case {
  // One failing command with the files it needs and the location and words its single error line
  // must contain.
  const char* name;
  // Paths may hold folders; the test creates their parents before writing.
  std::map<std::string, std::string> files;  // written into the scratch folder
  std::vector<std::string> args;             // "-o out" is added
  // Matched as a plain substring of stderr, so "D/D_node_labels.txt:" matches any line number.
  const char* located;                       // "file:line" the message must name
  const char* words;
};

// A small valid TU dataset: three nodes in graphs 1, 1, 2, one undirected edge 1-2 written both
// ways, two graph labels and three node labels. Each error case breaks one file of it.
const std::map<std::string, std::string> tu_files = {{"D/D_A.txt", "1, 2\n2, 1\n"},
                                                      {"D/D_graph_indicator.txt", "1\n1\n2\n"},
                                                      {"D/D_graph_labels.txt", "0\n1\n"},
                                                      {"D/D_node_labels.txt", "5\n6\n7\n"}};

// Empty content removes the file instead of writing an empty one; tu_missing_file uses this to
// drop the node labels.
std::map<std::string, std::string> tu_with(const std::string& name, const std::string& content) {
  auto files = tu_files;
  if (content.empty()) {
    files.erase(name);
  } else {
    files[name] = content;
  }
  return files;
}

// Graph 0 has two nodes joined by one edge and graph 1 a single node, so any class source must
// cover two graphs.
const char* const two_graphs = "t # 0\nv 0 a\nv 1 b\ne 0 1 x\nt # 1\nv 0 a\n";

class ConvertErrors : public ::testing::TestWithParam<Error_case> {};

INSTANTIATE_TEST_SUITE_P(
    Cases, ConvertErrors,
    ::testing::Values(
        Error_case{"tu_missing_file", tu_with("D/D_node_labels.txt", ""), {"tu", "D"}, "D/D_node_labels.txt:",
                   "cannot open"},
        Error_case{"tu_unknown_node", tu_with("D/D_A.txt", "1, 2\n2, 4\n"), {"tu", "D"}, "D/D_A.txt:2:", "node 4"},
        Error_case{"tu_edge_between_graphs", tu_with("D/D_A.txt", "1, 2\n2, 3\n"), {"tu", "D"}, "D/D_A.txt:2:",
                   "between"},
        Error_case{"tu_count_mismatch", tu_with("D/D_node_labels.txt", "5\n6\n7\n8\n"), {"tu", "D"},
                   "D/D_node_labels.txt:4:", "more node labels"},
        Error_case{"tu_line_does_not_parse", tu_with("D/D_A.txt", "1, 2\n2; 1\n"), {"tu", "D"}, "D/D_A.txt:2:",
                   "expected"},
        Error_case{"tu_label_without_name", tu_with("names.txt", "5 C\n6 N\n"),
                   {"tu", "D", "--node-names", "names.txt"}, "D/D_node_labels.txt:3:", "no name"},
        Error_case{"gspan_line_does_not_parse", {{"g.txt", "t # 0\nv 0 a\nedge 0 1\n"}, {"c.txt", "x\n"}},
                   {"gspan", "g.txt", "--classes", "c.txt"}, "g.txt:3:", "does not parse"},
        Error_case{"gspan_unknown_node", {{"g.txt", "t # 0\nv 0 a\ne 0 3 x\n"}, {"c.txt", "x\n"}},
                   {"gspan", "g.txt", "--classes", "c.txt"}, "g.txt:3:", "unknown node 3"},
        Error_case{"gspan_fewer_class_lines", {{"g.txt", two_graphs}, {"c.txt", "x\n"}},
                   {"gspan", "g.txt", "--classes", "c.txt"}, "c.txt:2:", "1 class lines for 2 graphs"},
        Error_case{"gspan_unknown_class",
                   {{"g.txt", two_graphs}, {"c.txt", "0\n2\n"}, {"n.txt", "0 inactive\n1 active\n"}},
                   {"gspan", "g.txt", "--classes", "c.txt", "--class-names", "n.txt"}, "c.txt:2:",
                   "class 2 has no name"},
        Error_case{"gspan_unknown_graph_id", {{"g.txt", two_graphs}, {"c.txt", "x\t0\ny\t5\n"}},
                   {"gspan", "g.txt", "--classes", "c.txt"}, "c.txt:2:", "unknown graph id 5"},
        Error_case{"gspan_missing_class_file", {{"g.txt", two_graphs}}, {"gspan", "g.txt", "--classes", "c.txt"},
                   "c.txt:", "cannot open"},
        Error_case{"chem_bad_molecule", {{"m.smi", "CC a\nCC b\nC1CC c\n"}}, {"chem", "m.smi"}, "m.smi:3:",
                   "molecule 3 cannot be read"},
        Error_case{"chem_malformed_chiral_atom", {{"m.smi", "CC a\n[C@[H] b\n"}}, {"chem", "m.smi"}, "m.smi:2:",
                   "molecule 2 cannot be read"},
        Error_case{"chem_missing_field", {{"m.smi", "CC a\n"}}, {"chem", "m.smi", "--class-field", "act"}, "m.smi:1:",
                   "no field"},
        Error_case{"chem_two_files_one_name", {{"a/m.smi", "CC a\n"}, {"b/m.smi", "CCC b\n"}},
                   {"chem", "a/m.smi", "b/m.smi"}, "b/m.smi:", "already gives the class \"m\""},
        Error_case{"chem_unknown_extension", {{"m.xyzzy", "CC a\n"}}, {"chem", "m.xyzzy"}, "m.xyzzy:",
                   "--format"},
        Error_case{"output_is_a_file", {{"g.txt", two_graphs}, {"taken/out", ""}},
                   {"gspan", "g.txt", "--class", "x", "-o", "taken/out"}, "taken/out:", "output folder"}),
    [](const auto& info) { return std::string(info.param.name); });

// Every failure must exit 1, print exactly one stderr line starting with "murex-convert: error: ",
// print nothing on stdout, and leave no files in "out".
TEST_P(ConvertErrors, NameFileAndLineAndLeaveNoResult) {
  const Error_case& c = GetParam();
  Scratch_dir scratch;
  for (const auto& [name, content] : c.files) {
    fs::create_directories((scratch.path() / name).parent_path());
    scratch.write(name, content);
  }
  auto args = c.args;
  // "-o out" is added only when the case lacks -o, so output_is_a_file keeps its own target.
  if (std::find(args.begin(), args.end(), "-o") == args.end()) args.insert(args.end(), {"-o", "out"});
  const Run_result run = run_convert(scratch.path(), args);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err.rfind("murex-convert: error: ", 0), 0u) << run.err;
  EXPECT_NE(run.err.find(c.located), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(c.words), std::string::npos) << run.err;
  // One newline in stderr means the whole error fits on a single line.
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_TRUE(run.out.empty()) << run.out;
  EXPECT_TRUE(files_in(scratch.path() / "out").empty()) << "the output folder holds files";
}

// A good conversion fills "out"; a second, failing one (edge to unknown node 9) into the same
// folder must leave every file byte for byte as it was.
TEST(ConvertProgram, FailureKeepsAnEarlierResultAndAddsNothing) {
  Scratch_dir scratch;
  scratch.write("g.txt", two_graphs);
  ASSERT_EQ(run_convert(scratch.path(), {"gspan", "g.txt", "--class", "x", "-o", "out"}).status, 0);
  const auto before = files_in(scratch.path() / "out");
  scratch.write("g.txt", "t # 0\nv 0 a\ne 0 9 x\n");
  EXPECT_EQ(run_convert(scratch.path(), {"gspan", "g.txt", "--class", "y", "-o", "out"}).status, 1);
  EXPECT_EQ(files_in(scratch.path() / "out"), before);
}

// ------------------------------------------------------------ murex on a result

// The link label numbers of initial_status.out: name -> number.
std::map<std::string, std::string> link_label_numbers(const std::string& status) {
  // Finds the first line starting with "Link_label", then reads each following line as "number
  // name" until a blank line or the end. Without such a heading the map is empty.
  std::map<std::string, std::string> numbers;
  const auto lines = lines_of(status);
  auto line = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("Link_label", 0) == 0; });
  if (line == lines.end()) return numbers;
  for (++line; line != lines.end() && !line->empty(); ++line) {
    std::istringstream fields(*line);
    std::string number, name;
    fields >> number >> name;
    numbers[name] = number;
  }
  return numbers;
}

// The graph sets of every one-link pattern of good_pair.out, by its link code
// ("0 L 0"): code -> per class the graph numbers.
std::map<std::string, std::vector<std::string>> one_link_patterns(const std::string& report, std::size_t classes) {
  std::map<std::string, std::vector<std::string>> patterns;
  const auto lines = lines_of(report);
  for (std::size_t k = 1; k + classes + 2 < lines.size() + 1;) {
    if (lines[k].empty()) {
      ++k;
      continue;
    }
    const std::string code = lines[k + 1];
    std::vector<std::string> sets;
    for (std::size_t c = 0; c < classes; ++c) sets.push_back(lines[k + 2 + c]);
    if (std::count(lines[k].begin(), lines[k].end(), ' ') == 2) patterns[code] = sets;
    k += classes + 3;  // labels, code, class lines, evaluation
  }
  return patterns;
}

// Graph 3 gets only its header, so it has no nodes and is left out. Each other graph g is C-C-O
// with a link "u<g>" that only it has and a link "shared". Classes q,p,q,p,q,q,p interleave, so
// numbers within class files differ from source positions. Each graph's unique-link pattern must
// list that graph's number under its own class and nothing under the other.
TEST(ConvertThenMurex, GraphMapNumbersAreThoseOfGoodPairOut) {
  // Every graph holds one link whose label no other graph has; the classes
  // interleave and an empty graph is left out, so murex's numbers differ
  // from the source positions.
  Scratch_dir scratch;
  std::string gspan;
  const int graphs = 7;
  for (int g = 1; g <= graphs; ++g) {
    gspan += "t # id" + std::to_string(g) + "\n";
    if (g == 3) continue;
    gspan += "v 0 C\nv 1 C\nv 2 O\ne 0 1 u" + std::to_string(g) + "\ne 1 2 shared\n";
  }
  scratch.write("g.txt", gspan);
  scratch.write("c.txt", "q\np\nq\np\nq\nq\np\n");
  const Run_result convert = run_convert(scratch.path(), {"gspan", "g.txt", "--classes", "c.txt", "-o", "out"});
  ASSERT_EQ(convert.status, 0) << convert.err;
  // The last stdout line is the murex command; stripping "cd out && murex " leaves its arguments,
  // which are run inside "out".
  const std::string command = lines_of(convert.out).back();
  const std::string prefix = "cd out && murex ";
  ASSERT_EQ(command.rfind(prefix, 0), 0u) << command;
  const auto murex_args = murex::test::split_args(command.substr(prefix.size()));
  const Run_result murex_run = murex::test::run_in(scratch.path() / "out", murex_args);
  ASSERT_EQ(murex_run.status, 0) << murex_run.err;

  const auto labels = link_label_numbers(read_file(scratch.path() / "out" / "initial_status.out"));
  const auto patterns = one_link_patterns(read_file(scratch.path() / "out" / "good_pair.out"), 2);
  // Class order as murex's report lists it: line c of each pattern belongs to class_files[c].
  const std::vector<std::string> class_files = {"class_p.txt", "class_q.txt"};
  const auto rows = lines_of(read_file(scratch.path() / "out" / "graph_map.tsv"));
  // The heading plus the six graphs with nodes gives seven rows, equal to the number of source
  // graphs.
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(graphs));  // heading + 6 graphs
  for (std::size_t r = 1; r < rows.size(); ++r) {
    std::istringstream fields(rows[r]);
    std::string file, number, index, id;
    std::getline(fields, file, '\t');
    std::getline(fields, number, '\t');
    std::getline(fields, index, '\t');
    std::getline(fields, id, '\t');
    // Graph g was written with id "id<g>", so each row's id must be "id" followed by its source
    // index.
    EXPECT_EQ(id, "id" + index);
    ASSERT_EQ(labels.count("u" + index), 1u) << rows[r];
    // Murex names links by number, so the unique label "u<index>" is first mapped through
    // initial_status.out.
    const auto pattern = patterns.find("0 " + labels.at("u" + index) + " 0 ");
    ASSERT_NE(pattern, patterns.end()) << "no pattern for u" << index;
    for (std::size_t c = 0; c < class_files.size(); ++c) {
      // A class line lists the numbers of the graphs holding the pattern, indented by four spaces:
      // the graph's own class line must hold exactly its number, and the other class line nothing.
      EXPECT_EQ(pattern->second[c], file == class_files[c] ? "    " + number + " " : "    ") << rows[r];
    }
  }
}

// ------------------------------------------------------------------ real data

std::map<std::string, std::size_t> graphs_per_class_file(const fs::path& folder) {
  // Counts graph_map.tsv rows by their first column, the class file, skipping the heading.
  std::map<std::string, std::size_t> counts;
  const auto rows = lines_of(read_file(folder / "graph_map.tsv"));
  for (std::size_t r = 1; r < rows.size(); ++r) ++counts[rows[r].substr(0, rows[r].find('\t'))];
  return counts;
}

// Datasets are looked for under MUREX_SHARED_DIR/data/raw; the tests below are skipped when they
// are absent.
fs::path raw(const std::string& name) { return fs::path(MUREX_SHARED_DIR) / "data" / "raw" / name; }

// Converts the TU MUTAG dataset with its README names and expects 63 graphs of class -1 and 125 of
// class 1, then requires murex to run on the result.
TEST(RealData, MutagTu) {
  if (!fs::exists(raw("MUTAG/MUTAG_A.txt"))) GTEST_SKIP() << "MUTAG is not present";
  Scratch_dir scratch;
  const Run_result run = run_convert(
      scratch.path(), {"tu", raw("MUTAG").string(), "--names", raw("MUTAG/README.txt").string(), "-o", "out"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(graphs_per_class_file(scratch.path() / "out"),
            (std::map<std::string, std::size_t>{{"class_-1.txt", 63}, {"class_1.txt", 125}}));
  // The first mutagenic compound: a nitro group on fused aromatic rings.
  const auto first = lines_of(read_file(scratch.path() / "out" / "class_1.txt"));
  // Graph 1 of class_1.txt starts with an aromatic carbon ring atom, and its node 15 is a nitrogen
  // with one double and one single link.
  EXPECT_EQ(first[0], "1 C 2(aromatic) 6(aromatic)");
  EXPECT_NE(std::find(first.begin(), first.end(), "15 N 16(double) 17(single)"), first.end());
  const Run_result murex_run =
      murex::test::run_in(scratch.path() / "out", {"-c", "2", "-f", "class_-1.txt,class_1.txt", "-d", "0", "-b", "0"});
  EXPECT_EQ(murex_run.status, 0) << murex_run.err;
}

// The gspan Chemical_340 dataset with a class per line must split into 240 graphs of class 0 and
// 100 of class 1.
TEST(RealData, Chemical340Gspan) {
  if (!fs::exists(raw("Chemical_340/Chemical_340"))) GTEST_SKIP() << "Chemical_340 is not present";
  Scratch_dir scratch;
  const Run_result run =
      run_convert(scratch.path(), {"gspan", raw("Chemical_340/Chemical_340").string(), "--classes",
                                   raw("Chemical_340/Chemical_340_class").string(), "-o", "out"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(graphs_per_class_file(scratch.path() / "out"),
            (std::map<std::string, std::size_t>{{"class_0.txt", 240}, {"class_1.txt", 100}}));
}

// With classes given by id, each map row's class file must match the class the label file gives
// its id.
TEST(RealData, MutagGspanWithClassesById) {
  if (!fs::exists(raw("gspan_mutag/mutag_graph.txt"))) GTEST_SKIP() << "gspan_mutag is not present";
  Scratch_dir scratch;
  const Run_result run =
      run_convert(scratch.path(), {"gspan", raw("gspan_mutag/mutag_graph.txt").string(), "--classes",
                                   raw("gspan_mutag/mutag_label.txt").string(), "-o", "out"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(graphs_per_class_file(scratch.path() / "out"),
            (std::map<std::string, std::size_t>{{"class_0.txt", 125}, {"class_1.txt", 63}}));
  // Every row names the class its id has in the label file.
  std::map<std::string, std::string> class_of;
  for (const auto& line : lines_of(read_file(raw("gspan_mutag/mutag_label.txt")))) {
    // Label lines are "class<TAB>id", so the map goes from id to class.
    class_of[line.substr(line.find('\t') + 1)] = line.substr(0, line.find('\t'));
  }
  const auto rows = lines_of(read_file(scratch.path() / "out" / "graph_map.tsv"));
  for (std::size_t r = 1; r < rows.size(); ++r) {
    // The id is the last tab-separated column of a map row.
    const std::string id = rows[r].substr(rows[r].rfind('\t') + 1);
    EXPECT_EQ(rows[r].substr(0, rows[r].find('\t')), "class_" + class_of[id] + ".txt") << rows[r];
  }
}

// Uses an SDF file from RDKit's installed test data; skipped when it is missing.
TEST(RealData, BenzodiazepineSdf) {
  const fs::path sdf = "/usr/share/RDKit/Projects/DbCLI/testData/bzr.sdf";
  if (!fs::exists(sdf)) GTEST_SKIP() << "rdkit-data is not installed";
  Scratch_dir scratch;
  const Run_result run = run_convert(
      scratch.path(), {"chem", sdf.string(), "--class-field", "ACTIVITY", "--threshold", "7", "-o", "out"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto counts = graphs_per_class_file(scratch.path() / "out");
  ASSERT_EQ(counts.size(), 2u);
  // With --threshold 7 every molecule falls in one of the two classes, so the counts add up to all
  // 163 molecules.
  EXPECT_EQ(counts.at("class_below_7.txt") + counts.at("class_atleast_7.txt"), 163u);
  const auto first = lines_of(read_file(scratch.path() / "out" / "graph_map.tsv"))[1];
  // The first molecule of the file has an ACTIVITY below 7, so it is graph 1 of class_below_7.txt.
  EXPECT_EQ(first, "class_below_7.txt\t1\t1\tAdinazolam");  // ACTIVITY 6.87
}

}  // namespace
}  // namespace murex::convert::test
