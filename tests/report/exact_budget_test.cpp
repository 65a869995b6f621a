// murex-report --exact-budget: graphs whose containment the budget leaves
// open are listed as undetermined (patterns.csv, occurrences.csv, the page),
// never counted either way, and a pattern with any has no exact score; a
// report without the option lists nothing of the kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include "report_test_support.h"

namespace murex::report::test {
namespace {

namespace fs = std::filesystem;
using murex::test::read_file;
using murex::test::Scratch_dir;

TEST(Report_exact_budget, LeavesGraphsUndeterminedAndNeverGuesses) {
  Scratch_dir scratch;
  scratch.write("one.txt", hub_class_file(6, 6, 0));
  scratch.write("two.txt", hub_class_file(6, 3, 3));
  scratch.write("murex.ini", "#CEVALFUNC frequency 0.3\n#GEVALFUNC info_gain 0.0\n");
  // The mining run writes the results that both reports below read.
  const auto run = murex::test::run_in(scratch.path(), {"-c", "2", "-f", "one.txt,two.txt", "-d", "0", "-b", "1"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The two reports differ only in --exact-budget, so their rows can be compared one by one.
  const auto whole = run_report(scratch.path(), {".", "-f", "one.txt,two.txt", "-o", "whole", "--dot", "/nonexistent/dot"});
  ASSERT_EQ(whole.status, 0) << whole.err;
  const auto bounded =
      run_report(scratch.path(), {".", "-f", "one.txt,two.txt", "-o", "bounded", "--dot", "/nonexistent/dot", "--exact-budget", "14"});
  ASSERT_EQ(bounded.status, 0) << bounded.err;

  // Without the option, not even the word appears in patterns.json.
  EXPECT_EQ(read_file(scratch.path() / "whole" / "patterns.json").find("undetermined"), std::string::npos);
  const auto exact = parse_csv(read_file(scratch.path() / "whole" / "patterns.csv"));
  const auto open = parse_csv(read_file(scratch.path() / "bounded" / "patterns.csv"));
  const auto occurrences = parse_csv(read_file(scratch.path() / "bounded" / "occurrences.csv"));
  // Rows are matched by position, so both files must list the same patterns in the same order.
  ASSERT_EQ(exact.size(), open.size());
  ASSERT_GT(exact.size(), 3u);
  // Finds a column by its header name, so the checks do not depend on column order.
  const auto column = [](const std::vector<std::string>& header, const std::string& name) {
    const auto at = std::find(header.begin(), header.end(), name);
    EXPECT_NE(at, header.end()) << name;
    return static_cast<std::size_t>(at - header.begin());
  };
  std::size_t undetermined = 0;
  std::size_t decided = 0;
  // Row 0 is the header.
  for (std::size_t r = 1; r < exact.size(); ++r) {
    std::size_t open_here = 0;
    // Per-class columns end in the class number.
    for (const std::string c : {"0", "1"}) {
      const auto truth = words_of(exact[r][column(exact[0], "exact_graphs_" + c)]);
      const auto held = words_of(open[r][column(open[0], "exact_graphs_" + c)]);
      const auto left = words_of(open[r][column(open[0], "undetermined_" + c)]);
      std::set<std::string> either = held;
      either.insert(left.begin(), left.end());
      // The budget may only move graphs into the undetermined list: held ⊆ truth ⊆ held ∪
      // undetermined. No graph is wrongly held or wrongly dropped.
      EXPECT_TRUE(std::includes(truth.begin(), truth.end(), held.begin(), held.end())) << "pattern row " << r;
      EXPECT_TRUE(std::includes(either.begin(), either.end(), truth.begin(), truth.end())) << "pattern row " << r;
      open_here += left.size();
      // occurrences.csv (class, class_file, graph_number, source_index,
      // source_id, patterns): undetermined cells are empty.
      for (std::size_t g = 1; g < occurrences.size(); ++g) {
        // The first column is the class.
        if (occurrences[g][0] != c) continue;
        // The pattern's column is named from the first cell of its patterns.csv row.
        const std::string& cell = occurrences[g][column(occurrences[0], "pattern_" + open[r][0])];
        const std::string& number = occurrences[g][2];
        // For example, a graph number listed as undetermined must have an empty cell. A held one
        // must show "1", and any other must show "0".
        EXPECT_EQ(cell, left.count(number) ? "" : held.count(number) ? "1" : "0");
      }
    }
    // One undetermined graph in either class empties the exact score. Otherwise the score equals
    // the unbounded report's.
    if (open_here != 0) {
      EXPECT_EQ(open[r][column(open[0], "exact_score")], "") << "pattern row " << r;
      ++undetermined;
    } else {
      EXPECT_EQ(open[r][column(open[0], "exact_score")], exact[r][column(exact[0], "exact_score")]);
      ++decided;
    }
  }
  // Both kinds of row must occur, or the comparison would prove little.
  EXPECT_GT(undetermined, 0u);
  EXPECT_GT(decided, 0u);
  // The page names the undetermined graphs too.
  EXPECT_NE(read_file(scratch.path() / "bounded" / "report.html").find("undetermined in "), std::string::npos);
}

}  // namespace
}  // namespace murex::report::test
