// murex-report --refine on a run folder made by the real murex: the refined
// patterns join the files with their exact sets, marked, and patterns.json
// says what the refinement did.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "report_test_support.h"

namespace murex::report::test {
namespace {

namespace fs = std::filesystem;
using murex::test::read_file;
using murex::test::Scratch_dir;

// Beam 0: the run reports single links only, so that larger patterns are the refinement's.
const std::vector<std::string> chem_args = {"-c", "2", "-d", "0", "-s", "1", "-b", "0", "-f", "active.txt,inactive.txt"};

std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// The chemistry fixture scored by information gain.
void make_info_gain_run(Scratch_dir& scratch) {
  make_run(scratch, "chem", chem_args);
  std::ofstream(scratch.path() / "murex.ini", std::ios::binary | std::ios::app) << "#GEVALFUNC info_gain 0\n";
  // Run again with the function in place: murex-report refuses a murex.ini changed after the run.
  ASSERT_EQ(murex::test::run_in(scratch.path(), chem_args).status, 0);
}

TEST(Report_refine, RefinedPatternsJoinEveryFileMarked) {
  Scratch_dir scratch;
  make_info_gain_run(scratch);
  const auto plain = run_report(scratch.path(), {".", "-o", "plain"});
  ASSERT_EQ(plain.status, 0) << plain.err;
  const auto result = run_report(scratch.path(), {".", "--refine", "1", "--top", "6"});
  ASSERT_EQ(result.status, 0) << result.err;
  const fs::path out = scratch.path() / "report";
  const std::string json = read_file(out / "patterns.json");
  std::size_t where = 0;
  ASSERT_TRUE(is_valid_json(json, where)) << json.substr(where > 40 ? where - 40 : 0, 80);
  EXPECT_NE(json.find("\"refinement\": {\"min_support\": 1, \"k\": 6, \"proven\": true, \"best_remaining_bound\": null"),
            std::string::npos)
      << json.substr(0, 600);

  const auto run_rows = parse_csv(read_file(scratch.path() / "plain" / "patterns.csv"));
  const auto rows = parse_csv(read_file(out / "patterns.csv"));
  ASSERT_GE(rows.size(), run_rows.size());
  const std::size_t run_patterns = run_rows.size() - 1;
  const std::size_t refined = rows.size() - run_rows.size();
  // The refined column comes before the closed one, the last.
  ASSERT_GE(rows[0].size(), 2u);
  const std::size_t refined_column = rows[0].size() - 2;
  EXPECT_EQ(rows[0][refined_column], "refined");
  EXPECT_EQ(rows[0].back(), "closed");
  EXPECT_EQ(count_of(json, "\"refined\": true"), refined);
  EXPECT_EQ(count_of(json, "\"refined\": false"), run_patterns);
  EXPECT_GT(refined, 0u);
  EXPECT_LE(refined, 6u);
  for (std::size_t r = 1; r < rows.size(); ++r) {
    ASSERT_EQ(rows[r].size(), rows[0].size());
    const bool is_refined = r > run_patterns;
    EXPECT_EQ(rows[r][refined_column], is_refined ? "true" : "false");
    // The run's patterns keep their fields, bar the exact ranks the newcomers may take.
    if (!is_refined) {
      for (std::size_t f = 0; f < 8; ++f) EXPECT_EQ(rows[r][f], run_rows[r][f]);
      continue;
    }
    // A refined pattern: no search graphs or score, its exact support and score.
    EXPECT_EQ(rows[r][0], std::to_string(r));
    EXPECT_EQ(rows[r][2], "");
    EXPECT_EQ(rows[r][7], "0");
    const std::size_t exact_total = refined_column - 1 - 2 * 4;  // total_exact_support column
    EXPECT_EQ(rows[0][exact_total], "total_exact_support");
    EXPECT_NE(rows[r][exact_total], "0");
  }
  // occurrences.csv has a column for each pattern, the refined ones included.
  const auto occurrences = parse_csv(read_file(out / "occurrences.csv"));
  ASSERT_FALSE(occurrences.empty());
  EXPECT_EQ(occurrences[0].back(), "pattern_" + std::to_string(rows.size() - 1));
  // Without --refine nothing of this appears.
  EXPECT_EQ(read_file(scratch.path() / "plain" / "patterns.json").find("refine"), std::string::npos);
}

TEST(Report_refine, BudgetLeavesTheResultUnproven) {
  Scratch_dir scratch;
  make_info_gain_run(scratch);
  const auto result = run_report(scratch.path(), {".", "--refine", "0.2", "--top", "3", "--refine-budget", "1"});
  ASSERT_EQ(result.status, 0) << result.err;
  const std::string json = read_file(scratch.path() / "report" / "patterns.json");
  EXPECT_NE(json.find("\"proven\": false, \"best_remaining_bound\": 0"), std::string::npos) << json.substr(0, 600);
  EXPECT_NE(json.find("\"patterns_expanded\": 1,"), std::string::npos);
}

TEST(Report_refine, BadOptionsAreRefused) {
  Scratch_dir scratch;
  make_info_gain_run(scratch);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{".", "--refine", "1.5"}, {".", "--refine", "abc"}, {".", "--refine", "0"},
        {".", "--refine", "1", "--top", "0"}, {".", "--refine", "1", "--refine-budget", "x"}}) {
    const auto result = run_report(scratch.path(), args);
    EXPECT_EQ(result.status, 1) << args[2];
    EXPECT_NE(result.err.find("murex-report: "), std::string::npos) << result.err;
    EXPECT_FALSE(fs::exists(scratch.path() / "report")) << args[2];
  }
}

TEST(Report_refine, NeedsAGoodPairFunction) {
  Scratch_dir scratch;
  make_run(scratch, "chem", chem_args);
  std::ofstream(scratch.path() / "murex.ini", std::ios::binary | std::ios::trunc) << "#CEVALFUNC frequency 0.5\n";
  const auto result = run_report(scratch.path(), {".", "--refine", "1"});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("--refine needs one"), std::string::npos) << result.err;
}

}  // namespace
}  // namespace murex::report::test
