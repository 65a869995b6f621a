// classes.tsv as murex-report reads it: the class names by class file, and
// a malformed table refused with its file and line.

#include <gtest/gtest.h>

#include "report/class_table.h"
#include "report/report_error.h"
#include "report/report_model.h"

namespace murex::report {
namespace {

// The header row is required, a row's third field is not kept in the map, and the empty line at
// the end adds no entry, so two rows give exactly two names.
TEST(Class_table, NamesTheClassesItLists) {
  const auto names = parse_class_table(
      "class_file\tclass\tgraphs\nclass__10.txt\t<10\t2\nclass_b.txt\tACT >= 7\t1\n\n", "classes.tsv");
  EXPECT_EQ(names, (std::map<std::string, std::string>{{"class__10.txt", "<10"}, {"class_b.txt", "ACT >= 7"}}));

  // Class 1 gets no name, so it is left out of the paragraph. The others are listed by class
  // index, not by table order, which puts class_b.txt first. Names are HTML-escaped: "ACT >= 7"
  // shows as "ACT &gt;= 7".
  Report report;
  report.classes.resize(3);
  report.classes[0].file = "class_b.txt";
  report.classes[1].file = "other.txt";
  report.classes[2].file = "class__10.txt";
  report.classes[0].name = names.at("class_b.txt");
  report.classes[2].name = names.at("class__10.txt");
  EXPECT_EQ(class_names_html(report),
            "<p class=\"class-names\">Classes: class 0: <strong>ACT &gt;= 7</strong> (class_b.txt); "
            "class 2: <strong>&lt;10</strong> (class__10.txt).</p>\n");
  // With no class named, the result is the empty string rather than an empty paragraph.
  report.classes[0].name.reset();
  report.classes[2].name.reset();
  EXPECT_EQ(class_names_html(report), "");
}

// One refused table: the test name, the table text and the full error message expected.
struct Bad_table {
  const char* name;
  const char* text;
  const char* message;
};

class Class_table_refused : public ::testing::TestWithParam<Bad_table> {};

TEST_P(Class_table_refused, NamingTheLine) {
  try {
    parse_class_table(GetParam().text, "run/classes.tsv");
    FAIL() << "accepted";
  } catch (const Report_error& error) {
    EXPECT_EQ(std::string(error.what()), GetParam().message);
  }
}

// Each instance is named by its name field, so names must be letters, digits and underscores, as
// in other_heading.
INSTANTIATE_TEST_SUITE_P(
    Cases, Class_table_refused,
    ::testing::Values(
        Bad_table{"empty", "", "run/classes.tsv:1: not a class table: the first line must be \"class_file<TAB>class<TAB>graphs\""},
        Bad_table{"other_heading", "class_file\tgraph_number\tsource_index\tsource_id\n",
                  "run/classes.tsv:1: not a class table: the first line must be \"class_file<TAB>class<TAB>graphs\""},
        Bad_table{"two_fields", "class_file\tclass\tgraphs\na.txt\t1\t2\nb.txt\tb\n",
                  "run/classes.tsv:3: a row needs three tab-separated fields: class_file, class, graphs"},
        Bad_table{"repeated", "class_file\tclass\tgraphs\na.txt\tx\t1\na.txt\ty\t1\n",
                  "run/classes.tsv:3: the class file a.txt is listed twice"}),
    [](const ::testing::TestParamInfo<Bad_table>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace murex::report
