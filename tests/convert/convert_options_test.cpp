// The command line of murex-convert.

#include <gtest/gtest.h>

#include "convert/convert_options.h"
#include "convert_fixtures.h"

namespace murex::convert::test {
namespace {

using murex::test::PrintTo;  // parameterized cases print as their names

// Parses one command line of each kind and checks the fields it fills. The order of the options on
// the line does not matter, because -o may come last.
TEST(ConvertOptions, ReadsEachKind) {
  const auto tu = Convert_options::parse({"tu", "DIR", "-o", "OUT", "--prefix", "DS", "--names", "R"});
  EXPECT_EQ(tu.kind, Convert_options::Kind::tu);
  EXPECT_EQ(tu.inputs, std::vector<std::string>{"DIR"});
  EXPECT_EQ(tu.output, "OUT");
  EXPECT_EQ(tu.prefix, "DS");
  EXPECT_EQ(tu.names, "R");
  // The threshold is kept both as a number and as the text it was written as.
  const auto chem = Convert_options::parse(
      {"chem", "a.sdf", "b.sdf", "--class-field", "F", "--threshold", "6.5", "--keep-hydrogens", "-o", "O"});
  EXPECT_EQ(chem.inputs, (std::vector<std::string>{"a.sdf", "b.sdf"}));
  EXPECT_EQ(chem.threshold, 6.5);
  EXPECT_EQ(chem.threshold_text, "6.5");
  EXPECT_TRUE(chem.keep_hydrogens);
  // allow_many_classes stays false unless the flag is given, and the flag is accepted only
  // together with --class-field.
  EXPECT_FALSE(chem.allow_many_classes);
  EXPECT_TRUE(Convert_options::parse({"chem", "a.sdf", "--class-field", "F", "--allow-many-classes", "-o", "O"})
                  .allow_many_classes);
  // For csv, --class-column fills the same class_field as --class-field does for chem, and the
  // word "tab" becomes the tab character.
  const auto csv = Convert_options::parse({"csv", "t.csv", "--smiles-column", "S", "--class-column", "A", "--threshold",
                                           "7", "--id-column", "N", "--delimiter", "tab", "-o", "O"});
  EXPECT_EQ(csv.kind, Convert_options::Kind::csv);
  EXPECT_EQ(csv.smiles_column, "S");
  EXPECT_EQ(csv.class_field, "A");
  EXPECT_EQ(csv.id_column, "N");
  EXPECT_EQ(csv.delimiter, '\t');
  // Any other single character is taken as the delimiter as it is.
  EXPECT_EQ(Convert_options::parse({"csv", "t", "--smiles-column", "S", "--class", "x", "--delimiter", ";", "-o", "O"})
                .delimiter,
            ';');
  const auto edges = Convert_options::parse(
      {"edgelist", "a.edges", "b.edges", "--class", "x", "--directed", "--node-labels", "L", "-o", "O"});
  EXPECT_EQ(edges.kind, Convert_options::Kind::edgelist);
  EXPECT_EQ(edges.inputs.size(), 2u);
  EXPECT_TRUE(edges.directed);
  EXPECT_EQ(edges.node_labels, "L");
  // graphml is undirected unless told otherwise and does not accept --directed, while gspan does.
  const auto graphml =
      Convert_options::parse({"graphml", "g.graphml", "--classes", "c", "--node-key", "n", "--edge-key", "e", "-o", "O"});
  EXPECT_EQ(graphml.node_key, "n");
  EXPECT_EQ(graphml.edge_key, "e");
  EXPECT_FALSE(graphml.directed);
  EXPECT_TRUE(Convert_options::parse({"gspan", "g", "--class", "x", "--directed", "-o", "O"}).directed);
  // -h alone, or --help after a command, gives the help kind with no inputs or -o needed.
  EXPECT_EQ(Convert_options::parse({"-h"}).kind, Convert_options::Kind::help);
  EXPECT_EQ(Convert_options::parse({"gspan", "--help"}).kind, Convert_options::Kind::help);
}

// One command line that must be rejected; words is a piece of text the error message has to
// contain.
struct Bad_case {
  const char* name;
  std::vector<std::string> args;
  const char* words;
};

class ConvertOptionsErrors : public ::testing::TestWithParam<Bad_case> {};

// Among the cases: gspan, csv and edgelist each need exactly one of --class or --classes, tu and
// csv take a single input, and an option belonging to another command is reported as unknown.
// Also, --threshold needs the class option of its own command, a delimiter must be one character
// other than a double quote, and an option given twice is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConvertOptionsErrors,
    ::testing::Values(Bad_case{"nothing", {}, "no command"},
                      Bad_case{"unknown_command", {"sdf", "x", "-o", "o"}, "unknown command"},
                      Bad_case{"no_output", {"tu", "x"}, "-o OUT"},
                      Bad_case{"output_without_value", {"tu", "x", "-o"}, "-o needs a value"},
                      Bad_case{"no_input", {"tu", "-o", "o"}, "no input"},
                      Bad_case{"two_tu_inputs", {"tu", "x", "y", "-o", "o"}, "one input"},
                      Bad_case{"gspan_without_classes", {"gspan", "g", "-o", "o"}, "exactly one"},
                      Bad_case{"gspan_with_both", {"gspan", "g", "-o", "o", "--class", "a", "--classes", "c"},
                               "exactly one"},
                      Bad_case{"option_of_another_kind", {"tu", "x", "-o", "o", "--class-field", "F"},
                               "unknown option --class-field"},
                      Bad_case{"threshold_not_a_number", {"chem", "m", "-o", "o", "--class-field", "F", "--threshold", "x"},
                               "needs a number"},
                      Bad_case{"threshold_without_field", {"chem", "m", "-o", "o", "--threshold", "1"},
                               "needs --class-field"},
                      Bad_case{"many_classes_without_field", {"chem", "m", "-o", "o", "--allow-many-classes"},
                               "--allow-many-classes needs --class-field"},
                      Bad_case{"option_twice", {"tu", "x", "-o", "o", "-o", "p"}, "twice"},
                      Bad_case{"csv_without_smiles_column", {"csv", "t", "-o", "o", "--class", "x"}, "--smiles-column"},
                      Bad_case{"csv_without_class", {"csv", "t", "-o", "o", "--smiles-column", "s"}, "exactly one"},
                      Bad_case{"csv_two_tables", {"csv", "t", "u", "-o", "o", "--smiles-column", "s", "--class", "x"},
                               "one input"},
                      Bad_case{"csv_threshold_without_column",
                               {"csv", "t", "-o", "o", "--smiles-column", "s", "--class", "x", "--threshold", "1"},
                               "needs --class-column"},
                      Bad_case{"csv_long_delimiter",
                               {"csv", "t", "-o", "o", "--smiles-column", "s", "--class", "x", "--delimiter", ";;"},
                               "one character"},
                      Bad_case{"csv_quote_delimiter",
                               {"csv", "t", "-o", "o", "--smiles-column", "s", "--class", "x", "--delimiter", "\""},
                               "one character"},
                      Bad_case{"edgelist_without_classes", {"edgelist", "g", "-o", "o"}, "exactly one"},
                      Bad_case{"graphml_directed_option", {"graphml", "g", "-o", "o", "--class", "x", "--directed"},
                               "unknown option --directed"},
                      Bad_case{"chem_directed_option", {"chem", "m", "-o", "o", "--directed"}, "unknown option --directed"}),
    [](const auto& info) { return std::string(info.param.name); });

// The test passes only when parse throws a Usage_error whose message contains the case's words. If
// parse returns normally, FAIL marks the case as "accepted". Any other exception escapes the catch
// and fails the test.
TEST_P(ConvertOptionsErrors, AreRejectedWithAReason) {
  try {
    Convert_options::parse(GetParam().args);
    FAIL() << "accepted";
  } catch (const Usage_error& error) {
    EXPECT_NE(std::string(error.what()).find(GetParam().words), std::string::npos) << error.what();
  }
}

}  // namespace
}  // namespace murex::convert::test
