// murex-report on run folders made by the real murex from the fixtures.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <set>
#include <sstream>

#include "report_test_support.h"

namespace murex::report::test {
namespace {

namespace fs = std::filesystem;
using murex::test::read_file;
using murex::test::Scratch_dir;

// Arguments for murex on the directed fixture. The -f list names the same class files, in the same
// order, that the directed tests later pass to murex-report with -f. The report refuses class
// files given in another order than the run's.
const std::vector<std::string> directed_args = {"-c", "2", "-d", "1", "-s", "1", "-b", "1", "-f", "one.txt,two.txt"};

// Loads a reference output from the fixture root's expected folder. Tests compare whole files
// against it byte for byte, so any change to the output format also needs a change to these files.
std::string expected(const std::string& name) {
  return read_file(fs::path(MUREX_REPORT_FIXTURES) / "expected" / name);
}

// Counts every place where part occurs, overlapping ones included, because the search resumes one
// byte after each hit rather than after the whole match. For example, "aaa" holds "aa" twice. An
// empty part matches at every position, so it gives text.size() + 1.
std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// Checks text with the shared JSON validator, which reports through where the byte at which
// parsing failed.
void expect_valid_json(const std::string& text) {
  std::size_t where = 0;
  // The excerpt starts 40 bytes before the failure, clamped to 0 so that a failure near the start
  // cannot underflow the unsigned subtraction. substr cuts the 80-byte window short at the end of
  // the text.
  EXPECT_TRUE(is_valid_json(text, where)) << "invalid JSON at byte " << where << ": "
                                          << text.substr(where > 40 ? where - 40 : 0, 80);
}

// The undirected chemistry run: class files and source identities come from graph_map.tsv.
TEST(Report_program, ChemistryRunWithMapping) {
  // Each test gets its own scratch folder, so the runs and reports of different tests never share
  // files.
  Scratch_dir scratch;
  make_run(scratch, "chem", chem_fixture_args);
  // "." is the run folder relative to the scratch folder. The report goes to the default report/
  // folder inside it, which is what out names below.
  const auto result = run_report(scratch.path(), {"."});
  // ASSERT rather than EXPECT: without a finished report the file reads below would only add
  // misleading failures.
  ASSERT_EQ(result.status, 0) << result.err;
  // An empty error stream means the mapped chemistry run raises no warning at all, not even about
  // drawing.
  EXPECT_EQ(result.err, "");
  const fs::path out = scratch.path() / "report";

  // Every pattern, checked by hand against the data files: names, links,
  // graphs per class with their sources, supports, fractions and SMARTS.
  EXPECT_EQ(read_file(out / "patterns.csv"),
            "pattern,rank,score,node_count,nodes,links,smarts,total_support,support_0,fraction_0,graphs_0,sources_0,"
            "support_1,fraction_1,graphs_1,sources_1,exact_rank,exact_score,total_exact_support,exact_support_0,"
            "exact_fraction_0,exact_graphs_0,exact_sources_0,exact_support_1,exact_fraction_1,exact_graphs_1,"
            "exact_sources_1,closed\r\n"
            "1,3,0.25,2,C C,1-2:single,[#6]-[#6],1,0,0,,,1,0.5,1,ethane,3,0.25,1,0,0,,,1,0.5,1,ethane,true\r\n"
            "2,1,0.5,2,C N,1-2:single,[#6]-[#7],2,2,1,1 2,\"nitromethane, \"\"NM\"\"; formamide\",0,0,,,1,0.5,2,2,1,1 2,"
            "\"nitromethane, \"\"NM\"\"; formamide\",0,0,,,true\r\n"
            "3,2,0.5,2,C O,1-2:double,[#6]=[#8],2,1,0.5,2,formamide,1,0.5,2,formaldehyde <HCHO>,2,0.5,2,1,0.5,2,formamide,1,"
            "0.5,2,formaldehyde <HCHO>,true\r\n"
            "4,4,0.25,2,N O,1-2:single,[#7]-[#8],1,1,0.5,1,\"nitromethane, \"\"NM\"\"\",0,0,,,4,0.25,1,1,0.5,1,"
            "\"nitromethane, \"\"NM\"\"\",0,0,,,false\r\n"
            "5,5,0.25,2,N O,1-2:double,[#7]=[#8],1,1,0.5,1,\"nitromethane, \"\"NM\"\"\",0,0,,,5,0.25,1,1,0.5,1,"
            "\"nitromethane, \"\"NM\"\"\",0,0,,,false\r\n"
            "6,6,0.25,3,C N O,1-2:single 2-3:single,[#6]-[#7]-[#8],1,1,0.5,1,\"nitromethane, \"\"NM\"\"\",0,0,,,6,0.25,1,1,"
            "0.5,1,\"nitromethane, \"\"NM\"\"\",0,0,,,true\r\n"
            "7,7,0.25,3,C N O,1-2:single 2-3:double,[#6]-[#7]=[#8],1,1,0.5,1,\"nitromethane, \"\"NM\"\"\",0,0,,,7,0.25,1,1,"
            "0.5,1,\"nitromethane, \"\"NM\"\"\",0,0,,,true\r\n"
            "8,8,0.25,3,C N O,1-2:single 1-3:double,[#6](-[#7])=[#8],1,1,0.5,2,formamide,0,0,,,8,0.25,1,1,0.5,2,formamide,0,0,,"
            ",true\r\n");
  // One row per graph of each class with a 0/1 per pattern, in CRLF lines and CSV quoting that
  // doubles quotes. Worked example: pattern 3 (C=O) holds in formamide (class 0, graph 2) and
  // formaldehyde (class 1, graph 2), so pattern_3 is 1 in just those two rows.
  EXPECT_EQ(read_file(out / "occurrences.csv"),
            "class,class_file,graph_number,source_index,source_id,pattern_1,pattern_2,pattern_3,pattern_4,pattern_5,"
            "pattern_6,pattern_7,pattern_8\r\n"
            "0,active.txt,1,1,\"nitromethane, \"\"NM\"\"\",0,1,0,1,1,1,1,0\r\n"
            "0,active.txt,2,3,formamide,0,1,1,0,0,0,0,1\r\n"
            "1,inactive.txt,1,2,ethane,1,0,0,0,0,0,0,0\r\n"
            "1,inactive.txt,2,4,formaldehyde <HCHO>,0,0,1,0,0,0,0,0\r\n");

  // patterns.json must parse as a whole before any of the substring checks below mean anything.
  const std::string json = read_file(out / "patterns.json");
  expect_valid_json(json);
  // The same data as pattern 2 in the CSV: support 2 of the class's 2 graphs gives fraction 1.
  // Here the quote in the source name is escaped with a backslash, where the CSV doubles it.
  EXPECT_NE(json.find("{\"class\": 0, \"support\": 2, \"fraction\": 1, \"graphs\": [1, 2], "
                      "\"sources\": [\"nitromethane, \\\"NM\\\"\", \"formamide\"], \"exact_support\": 2, "
                      "\"exact_fraction\": 1, \"exact_graphs\": [1, 2], "
                      "\"exact_sources\": [\"nitromethane, \\\"NM\\\"\", \"formamide\"]}"),
            std::string::npos);
  // The good-pair function is read from the run's murex.ini, not from the command line.
  EXPECT_NE(json.find("\"good_pair_function\": \"frequency\""), std::string::npos);
  EXPECT_NE(json.find("\"smarts\": \"[#6](-[#7])=[#8]\""), std::string::npos);
  // A per-class summary pairs the class index with its file and its graph count.
  EXPECT_NE(json.find("{\"class\": 1, \"file\": \"inactive.txt\", \"graphs\": 2}"), std::string::npos);
  // A run folder that does not say how its molecules were read: no typing.
  EXPECT_EQ(json.find("\"typing\""), std::string::npos);

  // Chemistry patterns are drawn by RDKit, without Graphviz.
  for (int k = 1; k <= 8; ++k) {
    // Drawings are named by pattern number, pattern_1 to pattern_8, matching the eight rows of
    // patterns.csv.
    const fs::path drawing = out / "patterns" / ("pattern_" + std::to_string(k));
    EXPECT_NE(read_file(drawing.string() + ".svg").find("xmlns:rdkit="), std::string::npos) << k;
    EXPECT_FALSE(fs::exists(drawing.string() + ".dot")) << k;
  }
  // No drawing is written beyond the last pattern.
  EXPECT_FALSE(fs::exists(out / "patterns" / "pattern_9.svg"));
  // The page inlines each drawing. Exactly 8 "<svg" means one per pattern and no other SVG
  // elements on the page.
  EXPECT_EQ(count_of(read_file(out / "report.html"), "<svg"), 8u);
  // Nothing of the staging folder is left behind.
  for (const auto& entry : fs::directory_iterator(out)) {
    // rfind(prefix, 0) == 0 is a starts-with test, so this fails for any entry whose name begins
    // with ".murex-report".
    EXPECT_NE(entry.path().filename().string().rfind(".murex-report", 0), 0u) << entry.path();
  }
}

// A run on molecules read with charges (murex-convert --charges): typing.tsv
// goes into patterns.json as "typing", and the SMARTS carry the charges, with
// atoms known neutral written so.
TEST(Report_program, ChargedRunRecordsItsTypingAndWritesChargedSmarts) {
  // Class files written here rather than taken from a fixture. "N+" and "O-" are charged atoms,
  // and a blank line separates two graphs.
  Scratch_dir scratch;
  scratch.write("active.txt", "1 C 2(single)\n2 N+ 3(double) 4(single)\n3 O\n4 O-\n\n1 C 2(single)\n2 N+ 3(single)\n3 C\n");
  scratch.write("inactive.txt", "1 C 2(single)\n2 N 3(double)\n3 O\n\n1 C 2(single)\n2 C\n");
  // murex.ini gives both the class and the good-pair evaluation functions that murex reads.
  scratch.write("murex.ini", "#CEVALFUNC frequency 0.1\n#GEVALFUNC info_gain 0.0\n");
  // typing.tsv is a header line followed by setting/value rows. yes/no values turn into JSON
  // booleans, while aromaticity stays a string.
  scratch.write("typing.tsv",
                "setting\tvalue\nkeep_hydrogens\tno\ncharges\tyes\nlargest_fragment\tyes\nnormalise\tyes\n"
                "aromaticity\topen_babel\n");
  // murex is run directly because the inputs were written by hand above instead of by make_run.
  const auto run = murex::test::run_in(scratch.path(), chem_fixture_args);
  ASSERT_EQ(run.status, 0) << run.err;
  // No graph_map.tsv exists here, so the class files must be named with -f, in the run's order.
  const auto result = run_report(scratch.path(), {".", "-f", "active.txt,inactive.txt"});
  ASSERT_EQ(result.status, 0) << result.err;
  const std::string json = read_file(scratch.path() / "report" / "patterns.json");
  expect_valid_json(json);
  // The typing object sits at the top level of patterns.json, two spaces in, with keys in the
  // order of the table.
  EXPECT_NE(json.find("\n  \"typing\": {\"keep_hydrogens\": false, \"charges\": true, \"largest_fragment\": true, "
                      "\"normalise\": true, \"aromaticity\": \"open_babel\"},\n"),
            std::string::npos)
      << json;
  // The carbon beside N+ has a charge known to be zero, so it is written &+0 rather than left
  // open.
  EXPECT_NE(json.find("\"smarts\": \"[#6&+0]-[#7&+]\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"smarts\": \"[#7&+]-[#8&-]\""), std::string::npos) << json;

  // A table murex-report cannot read is an error naming it.
  scratch.write("typing.tsv", "setting\tvalue\ncharges\tperhaps\n");
  const auto bad = run_report(scratch.path(), {".", "-f", "active.txt,inactive.txt"});
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.err.find("typing.tsv: line 2: charges should be yes or no"), std::string::npos) << bad.err;
}

// Naming the class files gives the same results as reading them from the mapping.
// The good-pair function is taken from murex.ini as murex reads it: tokens are
// separated by blanks and tabs only, so "frequency\v0" names no function.
TEST(Report_program, GoodPairFunctionAsMurexReadsIt) {
  Scratch_dir scratch;
  make_run(scratch, "chem", chem_fixture_args);
  // Appended after the fixture's lines. A vertical tab is not a separator, so the second line's
  // function token is "frequency\v0" as a whole.
  std::ofstream(scratch.path() / "murex.ini", std::ios::binary | std::ios::app)
      << "#GEVALFUNC info_gain 0\n#GEVALFUNC frequency\v0\n";
  // The run reads murex.ini as it now is (a murex.ini changed after the run is refused).
  ASSERT_EQ(murex::test::run_in(scratch.path(), chem_fixture_args).status, 0);
  // The expected function is info_gain, from the appended line whose token murex recognises.
  const auto result = run_report(scratch.path(), {"."});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_NE(read_file(scratch.path() / "report" / "patterns.json").find("\"good_pair_function\": \"info_gain\""),
            std::string::npos);
}

// Shows that -f and graph_map.tsv lead to the same pattern data, differing only in the source
// columns that the mapping alone can supply.
TEST(Report_program, ClassFilesFromTheCommandLine) {
  Scratch_dir scratch;
  make_run(scratch, "chem", chem_fixture_args);
  // A first report from the mapping goes to by-map, for comparison.
  ASSERT_EQ(run_report(scratch.path(), {".", "-o", "by-map"}).status, 0);
  // With the mapping gone, -f is the only way left to name the class files.
  fs::remove(scratch.path() / "graph_map.tsv");
  const auto result = run_report(scratch.path(), {".", "-f", "active.txt,inactive.txt", "-o", "by-f"});
  ASSERT_EQ(result.status, 0) << result.err;
  const std::string csv = read_file(scratch.path() / "by-f" / "patterns.csv");
  // Without the mapping, every sources_ and exact_sources_ column is absent from the header.
  EXPECT_EQ(csv.substr(0, csv.find("\r\n")),
            "pattern,rank,score,node_count,nodes,links,smarts,total_support,support_0,fraction_0,graphs_0,"
            "support_1,fraction_1,graphs_1,exact_rank,exact_score,total_exact_support,exact_support_0,exact_fraction_0,"
            "exact_graphs_0,exact_support_1,exact_fraction_1,exact_graphs_1,closed");
  const auto rows = parse_csv(csv);
  const auto mapped_rows = parse_csv(read_file(scratch.path() / "by-map" / "patterns.csv"));
  // Both reports must find the same number of patterns before the rows are compared pairwise.
  ASSERT_EQ(rows.size(), mapped_rows.size());
  // Starts at 1 to skip the header row. Columns 0 to 10 run from pattern to graphs_0, and both
  // headers agree there. From column 11 on they differ, because the mapped header goes on with
  // sources_0.
  for (std::size_t r = 1; r < rows.size(); ++r) {
    // The same pattern columns, only without the sources.
    EXPECT_EQ(std::vector<std::string>(rows[r].begin(), rows[r].begin() + 11),
              std::vector<std::string>(mapped_rows[r].begin(), mapped_rows[r].begin() + 11));
  }
}

// A directed run: links keep their direction, both directions of a pair are
// two links, and label names with commas, quotes and markup survive every format.
TEST(Report_program, DirectedRun) {
  // Uses the same directed arguments as the report's -f below, so run and report read the classes
  // in the same order.
  Scratch_dir scratch;
  make_run(scratch, "directed", directed_args);
  const auto result = run_report(scratch.path(), {".", "-f", "one.txt,two.txt"});
  ASSERT_EQ(result.status, 0) << result.err;
  const fs::path out = scratch.path() / "report";
  const std::string json = read_file(out / "patterns.json");
  expect_valid_json(json);
  // The whole JSON and CSV are pinned to reference files, so any change in layout, escaping or
  // order shows up here.
  EXPECT_EQ(json, expected("directed_patterns.json"));
  EXPECT_EQ(read_file(out / "patterns.csv"), expected("directed_patterns.csv"));
  const auto rows = parse_csv(read_file(out / "patterns.csv"));
  // A header plus seven patterns.
  ASSERT_EQ(rows.size(), 8u);
  // Field 4 is nodes and field 5 is links. Label names with commas stay whole inside one quoted
  // CSV field, and directed links are written from>to.
  EXPECT_EQ(rows[7][4], "a,b a,b c&d");
  EXPECT_EQ(rows[7][5], "1>2:<x> 1>3:\"q\"");

  // Directed patterns are drawn from DOT source, as a digraph with -> edges.
  const std::string dot = read_file(out / "patterns" / "pattern_7.dot");
  EXPECT_NE(dot.find("digraph pattern_7 {"), std::string::npos);
  // Element ids take the form p<pattern>_e<link> and p<pattern>_n<node>. A quote inside a DOT
  // label is escaped with a backslash.
  EXPECT_NE(dot.find("n1 -> n3 [id=\"p7_e2\", label=\"\\\"q\\\"\"];"), std::string::npos);
  EXPECT_NE(dot.find("n1 [id=\"p7_n1\", label=\"a,b\""), std::string::npos);

  // The page's data: label names as JSON strings in which no '<' can end the script.
  const std::string html = read_file(out / "report.html");
  EXPECT_NE(html.find("\"links\":[[1,2,\"\\u003cx>\"],[1,3,\"\\\"q\\\"\"]]"), std::string::npos);
  EXPECT_NE(html.find("\"nodes\":[\"a,b\",\"a,b\",\"c&d\"]"), std::string::npos);
  // The raw label "<x>" must not appear anywhere in the HTML, not even in the text of the tables.
  EXPECT_EQ(html.find("<x>"), std::string::npos);
}

// A run with dummy labels (-d 3) lays the code out by node numbers.
TEST(Report_program, DirectedRunWithDummyLabels) {
  Scratch_dir scratch;
  // "-d 3" gives dummy labels, and the report must be told so with --dummy-labels.
  make_run(scratch, "directed", {"-c", "2", "-d", "3", "-s", "1", "-b", "1", "-f", "one.txt,two.txt"});
  const auto result = run_report(scratch.path(), {".", "-f", "one.txt,two.txt", "--dummy-labels"});
  ASSERT_EQ(result.status, 0) << result.err;
  const auto rows = parse_csv(read_file(scratch.path() / "report" / "patterns.csv"));
  std::vector<std::string> patterns;
  // Joins the nodes and links fields of each pattern row (the header is skipped) into one string,
  // so the whole list is checked in a single comparison.
  for (std::size_t r = 1; r < rows.size(); ++r) patterns.push_back(rows[r][4] + " | " + rows[r][5]);
  // The same patterns as the real-label run, in murex's dummy node order.
  EXPECT_EQ(patterns, (std::vector<std::string>{
                          "a,b a,b | 1>2:<x>",
                          "a,b c&d | 1>2:\"q\"",
                          "a,b c&d | 2>1:\"q\" 1>2:\"q\"",
                          "a,b c&d | 2>1:<x> 1>2:\"q\"",
                          "c&d a,b | 1>2:\"q\"",
                          "c&d a,b | 1>2:<x>",
                          "a,b c&d a,b | 1>2:\"q\" 1>3:<x>",
                      }));
}

// Patterns that are no molecules are drawn by Graphviz.
TEST(Report_program, DrawsSvgWithGraphviz) {
  // Skips only when dot is found in neither of the two usual places. Otherwise the test expects
  // the report to find and run it.
  if (!fs::exists("/usr/bin/dot") && !fs::exists("/usr/local/bin/dot")) GTEST_SKIP() << "Graphviz dot is not installed";
  Scratch_dir scratch;
  make_run(scratch, "directed", directed_args);
  const auto result = run_report(scratch.path(), {".", "-f", "one.txt,two.txt"});
  ASSERT_EQ(result.status, 0) << result.err;
  const fs::path patterns = scratch.path() / "report" / "patterns";
  // The SVG written by dot replaces the DOT source for each pattern.
  const std::string svg = read_file(patterns / "pattern_7.svg");
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  // A '&' in a label appears as &amp; in the SVG text.
  EXPECT_NE(svg.find(">c&amp;d</text>"), std::string::npos);
  // No intermediate file named after the DOT file is left in patterns/.
  EXPECT_FALSE(fs::exists(patterns / "pattern_7.dot.svg"));
  const std::string html = read_file(scratch.path() / "report" / "report.html");
  // Seven patterns give seven inline drawings.
  EXPECT_EQ(count_of(html, "<svg"), 7u);
  // Each SVG's XML declaration is removed before it goes into the HTML.
  EXPECT_EQ(html.find("<?xml"), std::string::npos);
  // Since every drawing succeeded, no DOT-source fallback block appears.
  EXPECT_EQ(html.find("<pre class=\"dot\">"), std::string::npos);
}

TEST(Report_program, KeepsDotFilesWhenGraphvizIsMissing) {
  Scratch_dir scratch;
  make_run(scratch, "directed", directed_args);
  // --dot names a program that does not exist. The report still succeeds, degrading the drawings
  // instead of failing.
  const auto result = run_report(scratch.path(), {".", "-f", "one.txt,two.txt", "--dot", "/nonexistent/dot"});
  ASSERT_EQ(result.status, 0) << result.err;
  // A single warning for the whole report rather than one per pattern, and it names the path that
  // failed.
  EXPECT_EQ(count_of(result.err, "warning"), 1u) << result.err;
  EXPECT_NE(result.err.find("/nonexistent/dot"), std::string::npos);
  const fs::path patterns = scratch.path() / "report" / "patterns";
  // The DOT source stays on disk in place of the SVG.
  EXPECT_TRUE(fs::exists(patterns / "pattern_1.dot"));
  EXPECT_FALSE(fs::exists(patterns / "pattern_1.svg"));
  const std::string html = read_file(scratch.path() / "report" / "report.html");
  // Each of the seven patterns shows its DOT source on the page instead of a drawing.
  EXPECT_EQ(count_of(html, "<pre class=\"dot\">"), 7u);
  EXPECT_EQ(html.find("<svg"), std::string::npos);
}

// --no-drawings runs neither Graphviz nor RDKit's drawing and writes no
// patterns/ folder; the tables are those of a run that draws.
TEST(Report_program, NoDrawingsDrawsNothing) {
  // Covers both drawing routes: RDKit for chemistry and Graphviz for directed graphs.
  for (const bool chemistry : {true, false}) {
    Scratch_dir scratch;
    make_run(scratch, chemistry ? "chem" : "directed", chemistry ? chem_fixture_args : directed_args);
    std::vector<std::string> args = {"."};
    if (!chemistry) args = {".", "-f", "one.txt,two.txt"};
    std::vector<std::string> quiet = args;
    // Adds a bogus dot path. If --no-drawings still tried to run dot, the warning would make the
    // error stream non-empty.
    quiet.insert(quiet.end(), {"--no-drawings", "--dot", "/nonexistent/dot", "-o", "plain"});
    const auto plain = run_report(scratch.path(), quiet);
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.err, "");  // the missing dot is never run
    const fs::path out = scratch.path() / "plain";
    // No patterns/ folder is created at all, not even an empty one.
    EXPECT_FALSE(fs::exists(out / "patterns"));
    const std::string html = read_file(out / "report.html");
    EXPECT_EQ(html.find("<svg"), std::string::npos);
    // A second report with drawings goes to the default report/ folder, to compare with the plain
    // one.
    const auto drawn = run_report(scratch.path(), args);
    ASSERT_EQ(drawn.status, 0) << drawn.err;
    // The data files must match byte for byte, including the search-membership occurrences file.
    for (const char* name : {"patterns.json", "patterns.csv", "occurrences.csv", "occurrences_search.csv"}) {
      EXPECT_EQ(read_file(out / name), read_file(scratch.path() / "report" / name)) << name;
    }
  }
}

TEST(Report_program, PrintsUsage) {
  Scratch_dir scratch;
  // -h needs no run folder.
  const auto result = run_report(scratch.path(), {"-h"});
  EXPECT_EQ(result.status, 0);
  // Usage goes to standard output, not the error stream, starting with the usage line. rfind(…, 0)
  // == 0 is a starts-with test.
  EXPECT_EQ(result.out.rfind("usage: murex-report RUN_DIR", 0), 0u);
}

// One failure case: a name for the trace, a change to apply to a copy of a good run, the report's
// arguments, and the message expected.
struct Bad_run {
  const char* name;
  // Receives the path of the copied run folder and edits or removes files there.
  std::function<void(const fs::path&)> spoil;  // changes the good run folder
  std::vector<std::string> args;
  // Compared to the whole of standard error, so any extra output also fails the case.
  std::string message;  // the whole error line, after "murex-report: "
};

// Every error: one line naming the file (and line), status 1, and no report
// written, while a report made earlier stays as it was.
TEST(Report_program, RejectsBadRuns) {
  // File names carry a "./" prefix because the run folder is given as "." and joined with the file
  // name. A path given directly, such as none.tsv, is printed as given.
  const std::vector<Bad_run> cases = {
      {"missing good pairs", [](const fs::path& d) { fs::remove(d / "good_pair.out"); }, {"."},
       "error: ./good_pair.out: cannot be opened for reading"},
      {"missing status", [](const fs::path& d) { fs::remove(d / "initial_status.out"); }, {"."},
       "error: ./initial_status.out: cannot be opened for reading"},
      {"missing mapping file", [](const fs::path&) {}, {".", "-f", "active.txt,gone.txt", "--map", "none.tsv"},
       "error: none.tsv: cannot be opened for reading"},
      {"missing data file", [](const fs::path& d) { fs::remove(d / "graph_map.tsv"); }, {".", "-f", "active.txt,gone.txt"},
       "error: ./gone.txt: cannot be opened for reading"},
      {"malformed numbers", [](const fs::path& d) { replace_in(d / "good_pair.out", "1 1 \n", "1 x \n"); }, {"."},
       "error: ./good_pair.out:2: bad node label numbers \"1 x \""},
      {"node label not in the table", [](const fs::path& d) { replace_in(d / "good_pair.out", "1 1 \n", "1 9 \n"); },
       {"."}, "error: ./good_pair.out:2: node label number 9 is not in the node label table of ./initial_status.out"},
      {"link label not in the table",
       [](const fs::path& d) { replace_in(d / "good_pair.out", "0 1 0 \n", "0 7 0 \n"); }, {"."},
       "error: ./good_pair.out:3: link label number 7 is not in the link label table of ./initial_status.out"},
      {"code of the wrong length",
       [](const fs::path& d) { replace_in(d / "good_pair.out", "0 1 0 \n", "0 1 0 0 \n"); }, {"."},
       "error: ./good_pair.out:3: a link code of 4 entries does not fit 2 nodes of an undirected run (expected 3)"},
      {"graph beyond its class",
       [](const fs::path& d) { replace_in(d / "good_pair.out", "    \n    1 \n", "    \n    3 \n"); }, {"."},
       "error: ./good_pair.out:5: graph number 3 is not a graph of inactive.txt (it has 2 graphs)"},
      {"fewer class files than the run had", [](const fs::path& d) { fs::remove(d / "graph_map.tsv"); },
       {".", "-f", "active.txt"}, "error: ./initial_status.out: the run had 2 classes, but 1 class files were given"},
      {"good pairs of another class count",
       [](const fs::path& d) {
         // With the mapping gone and the status file saying 1 class, the single -f file agrees
         // with initial_status.out. The mismatch then surfaces only in good_pair.out, whose
         // entries still list 2 classes.
         fs::remove(d / "graph_map.tsv");
         replace_in(d / "initial_status.out", "#_of_class_= 2", "#_of_class_= 1");
       },
       {".", "-f", "active.txt"},
       "error: ./good_pair.out:2: the entries list 2 classes, but 1 class files were given"},
      {"malformed mapping",
       [](const fs::path& d) { replace_in(d / "graph_map.tsv", "\tformamide\n", "\n"); }, {"."},
       "error: ./graph_map.tsv:3: expected 4 tab-separated fields, found 3"},
      {"mapping naming a file the run lacks",
       [](const fs::path& d) { std::ofstream(d / "extra.txt") << "1 C\n"; }, {".", "-f", "extra.txt,inactive.txt"},
       "error: ./graph_map.tsv: names the class file active.txt, which is not one of the run's class files"},
      {"mapping beyond the class",
       [](const fs::path& d) { replace_in(d / "graph_map.tsv", "ethane", "ethane\ninactive.txt\t3\t9\textra"); },
       {"."}, "error: ./graph_map.tsv: graph 3 of inactive.txt does not exist (inactive.txt has 2 graphs)"},
      {"no class files at all", [](const fs::path& d) { fs::remove(d / "graph_map.tsv"); }, {"."},
       "error: .: no class files: give them with -f as to murex, or put graph_map.tsv there"},
      {"run folder missing", [](const fs::path&) {}, {"nowhere"}, "error: nowhere: is not a folder"},
      {"unknown option", [](const fs::path&) {}, {".", "--colour"},
       "unknown option --colour (murex-report -h shows the usage)"},
      {"no run folder", [](const fs::path&) {}, {}, "no run folder given (murex-report -h shows the usage)"},
      {"output folder is a file", [](const fs::path& d) { std::ofstream(d / "taken") << "x"; }, {".", "-o", "taken"},
       "error: taken: cannot create the output folder"},
  };
  // One good run and report, made once. Each case starts from a copy of it.
  Scratch_dir scratch;
  make_run(scratch, "chem", chem_fixture_args);
  ASSERT_EQ(run_report(scratch.path(), {"."}).status, 0);
  const fs::path good = scratch.path();
  // Kept so every case can check that a failing report leaves the earlier one untouched.
  const std::string earlier_html = read_file(good / "report" / "report.html");
  for (const auto& c : cases) {
    // Labels any failure inside the loop with the case name.
    SCOPED_TRACE(c.name);
    // A fresh copy per case, so no spoil carries over into the next case.
    Scratch_dir copy;
    fs::copy(good, copy.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    c.spoil(copy.path());
    const auto result = run_report(copy.path(), c.args);
    EXPECT_EQ(result.status, 1);
    // Exactly one line, with the program-name prefix and a trailing newline.
    EXPECT_EQ(result.err, "murex-report: " + c.message + "\n");
    EXPECT_EQ(read_file(copy.path() / "report" / "report.html"), earlier_html);
    // A failure must not leave a staging folder beside the earlier report either.
    for (const auto& entry : fs::directory_iterator(copy.path() / "report")) {
      EXPECT_NE(entry.path().filename().string().rfind(".murex-report", 0), 0u) << entry.path();
    }
    // For the "taken" case, nothing may be written under the name that is already a file.
    EXPECT_FALSE(fs::exists(copy.path() / "taken" / "report.html"));
  }
}

}  // namespace
}  // namespace murex::report::test

namespace murex::report::test {
namespace {

// Graph numbers per class from a patterns.csv row's space-separated field.
std::set<std::string> numbers_of(const std::string& field) {
  // Splits on whitespace. An empty field, for a class with no graphs, gives an empty set.
  std::set<std::string> numbers;
  std::istringstream in(field);
  // A std::set keeps both sets sorted in the same order, which std::includes needs below.
  for (std::string n; in >> n;) numbers.insert(n);
  return numbers;
}

// The MUTAG example at beam 1: the exact sets hold the search's, and are
// larger for many patterns (the search counts only what its chunking binds);
// occurrences.csv is exact membership, occurrences_search.csv the search's.
TEST(Report_program, ExactSupportOfARealRun) {
  Scratch_dir scratch;
  // The MUTAG example is found relative to the fixture root.
  const fs::path example = fs::path(MUREX_REPORT_FIXTURES) / ".." / ".." / ".." / "examples" / "mutag";
  for (const char* name : {"class_mutagenic.txt", "class_nonmutagenic.txt", "graph_map.tsv", "murex.ini"}) {
    fs::copy_file(example / name, scratch.path() / name);
  }
  // The class files are given in the run's order. The report takes the same order from
  // graph_map.tsv, since it gets no -f.
  const auto run = murex::test::run_in(
      scratch.path(), {"-c", "2", "-f", "class_nonmutagenic.txt,class_mutagenic.txt", "-d", "0", "-b", "1"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto result = run_report(scratch.path(), {"."});
  ASSERT_EQ(result.status, 0) << result.err;
  const fs::path out = scratch.path() / "report";
  const auto rows = parse_csv(read_file(out / "patterns.csv"));
  // A lower bound on the pattern count, so that the later counts of more than 5 have enough
  // patterns to come from.
  ASSERT_GT(rows.size(), 20u);
  // Finds columns by header name, so the checks do not depend on column positions.
  const auto column = [&](const std::string& name) {
    return static_cast<std::size_t>(std::find(rows[0].begin(), rows[0].end(), name) - rows[0].begin());
  };
  const auto exact_occurrences = parse_csv(read_file(out / "occurrences.csv"));
  const auto search_occurrences = parse_csv(read_file(out / "occurrences_search.csv"));
  // A header plus one row per graph.
  ASSERT_EQ(exact_occurrences.size(), 189u);
  // Both occurrence files share the same header and thus the same pattern columns.
  ASSERT_EQ(search_occurrences[0], exact_occurrences[0]);

  std::size_t larger = 0;
  std::size_t same_score_checked = 0;
  for (std::size_t r = 1; r < rows.size(); ++r) {
    bool same = true;
    // The class index as text, matching header suffixes such as "graphs_0".
    for (const std::string c : {"0", "1"}) {
      const auto search = numbers_of(rows[r][column("graphs_" + c)]);
      const auto exact = numbers_of(rows[r][column("exact_graphs_" + c)]);
      // Every graph the search reports must also be in the exact set.
      EXPECT_TRUE(std::includes(exact.begin(), exact.end(), search.begin(), search.end())) << "pattern " << r;
      // The exact support column must equal the size of its own graph list.
      EXPECT_EQ(std::to_string(exact.size()), rows[r][column("exact_support_" + c)]);
      same = same && exact == search;
      // The 0/1 columns of both occurrence files agree with the graph lists
      // (class, class_file, graph_number, source_index, source_id, patterns).
      for (std::size_t g = 1; g < exact_occurrences.size(); ++g) {
        // Only rows of the class being checked. The rows of the two occurrence files are compared
        // by position, so both must list graphs in the same order.
        if (exact_occurrences[g][0] != c) continue;
        const std::string& number = exact_occurrences[g][2];
        // Columns 0 to 4 are the graph's fields, so pattern r is column 4+r. For example,
        // pattern_1 is column 5.
        EXPECT_EQ(exact_occurrences[g][4 + r], exact.count(number) ? "1" : "0");
        EXPECT_EQ(search_occurrences[g][4 + r], search.count(number) ? "1" : "0");
      }
    }
    // Since includes held, unequal sets here mean the exact set is strictly larger in at least one
    // class.
    if (!same) ++larger;
    // Where the sets agree, the score recomputed from them is murex's own.
    if (same) {
      // Compared as text, so both scores must also be printed the same way.
      EXPECT_EQ(rows[r][column("exact_score")], rows[r][column("score")]) << "pattern " << r;
      ++same_score_checked;
    }
  }
  EXPECT_GT(larger, 5u);
  EXPECT_GT(same_score_checked, 5u);
  const std::string html = read_file(out / "report.html");
  // The exact score and exact support columns are sortable on the page.
  EXPECT_NE(html.find("data-sort=\"exact-score\""), std::string::npos);
  EXPECT_NE(html.find("<th class=\"sortable\" data-sort=\"exact-support\">exact support</th>"), std::string::npos);
}

// Class files in another order than the run's: the search's graphs do not
// hold the patterns, so the report stops and writes nothing, whether or not
// the graph counts happen to fit.
TEST(Report_program, RefusesClassFilesThatDoNotMatchTheRun) {
  Scratch_dir scratch;
  make_run(scratch, "chem", chem_fixture_args);
  // The run used active.txt,inactive.txt, so the same files in swapped order must be refused.
  const auto result = run_report(scratch.path(), {".", "-f", "inactive.txt,active.txt"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            "murex-report: error: ./good_pair.out: pattern 1 is reported in graph 1 of active.txt (class 1), which "
            "does not contain it: the class files do not match the run (read here as -f inactive.txt,active.txt); "
            "give murex-report the run's class files in the order of murex's -f\n");
  // The report folder is not even created.
  EXPECT_FALSE(fs::exists(scratch.path() / "report"));
}

// A directed run with dummy labels read as real ones decodes wrong patterns:
// the message names --dummy-labels.
TEST(Report_program, DummyLabelsReadAsRealOnesAreRefused) {
  Scratch_dir scratch;
  // A dummy-label run (-d 3), reported below without --dummy-labels.
  make_run(scratch, "directed", {"-c", "2", "-d", "3", "-s", "1", "-b", "1", "-f", "one.txt,two.txt"});
  const auto result = run_report(scratch.path(), {".", "-f", "one.txt,two.txt"});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("if the run used dummy labels (-d 3), give --dummy-labels"), std::string::npos)
      << result.err;
  // Nothing is written when refused.
  EXPECT_FALSE(fs::exists(scratch.path() / "report"));
}

// A good_pair.out older than the last run in initial_status.out belongs to
// an earlier run: the last one did not finish.
TEST(Report_program, RefusesTheResultsOfAnEarlierRun) {
  Scratch_dir scratch;
  make_run(scratch, "chem", chem_fixture_args);
  const fs::path good_pairs = scratch.path() / "good_pair.out";
  // Moves good_pair.out's write time two hours back. That alone makes the report refuse it, so the
  // decision rests on the file's modification time.
  fs::last_write_time(good_pairs, fs::last_write_time(good_pairs) - std::chrono::hours(2));
  const auto result = run_report(scratch.path(), {"."});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("the last run did not finish, and these results are not its"), std::string::npos)
      << result.err;
  // The refused report writes no folder.
  EXPECT_FALSE(fs::exists(scratch.path() / "report"));
}

}  // namespace
}  // namespace murex::report::test
