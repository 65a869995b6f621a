// murex-report takes the graphs the search lists for a pattern as holding it,
// without a match, only when a run record proves the folder the run's own and
// the run is undirected; then the exact sets are those of a full match. In
// every other case (no record, an earlier run's record, a directed run) every
// listed graph is matched, so mismatched class files and a -d 3 run read
// without --dummy-labels are still caught. Which way a report went shows
// under a step budget: a listed graph taken without a match is never
// undetermined, a matched one may be.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "report_test_support.h"
#include "text/run_record.h"

namespace murex::report::test {
namespace {

namespace fs = std::filesystem;
using murex::test::read_file;
using murex::test::Scratch_dir;


// How many graphs the search lists for their pattern are left undetermined
// in a report's patterns.csv.
std::size_t listed_undetermined(const fs::path& report, std::size_t classes) {
  const auto rows = parse_csv(read_file(report / "patterns.csv"));
  const auto column = [&](const std::string& name) {
    const auto at = std::find(rows[0].begin(), rows[0].end(), name);
    EXPECT_NE(at, rows[0].end()) << name;
    return static_cast<std::size_t>(at - rows[0].begin());
  };
  std::size_t count = 0;
  for (std::size_t r = 1; r < rows.size(); ++r) {
    for (std::size_t c = 0; c < classes; ++c) {
      const auto listed = words_of(rows[r][column("graphs_" + std::to_string(c))]);
      for (const std::string& graph : words_of(rows[r][column("undetermined_" + std::to_string(c))])) {
        count += listed.count(graph);
      }
    }
  }
  return count;
}

enum class Listed { taken, matched };

struct Trust_case {
  const char* name;
  const char* fixture;  // "hubs" (written here), or a folder of fixtures/
  std::vector<std::string> murex_args;
  bool recorded;                              // the run record written after the run
  std::function<void(const fs::path&)> change;  // made to the folder after that, when given
  std::vector<std::string> report_args;
  std::string error;  // a part of the error; "" when the report is made
  Listed listed = Listed::matched;
};

const std::vector<std::string> hub_args = {"-c", "2", "-f", "one.txt,two.txt", "-d", "0", "-b", "1"};
const std::vector<std::string> directed_hub_args = {"-c", "2", "-f", "one.txt,two.txt", "-d", "1", "-b", "1"};
const std::vector<std::string> chem_report_args = {"."};
const std::vector<std::string> two_files = {".", "-f", "one.txt,two.txt"};

void earlier_run(const fs::path& d) { std::ofstream(d / "initial_status.out", std::ios::app) << "\n"; }

TEST(Report_search_sets, TakenOnlyWhenARunRecordProvesAnUndirectedRun) {
  const std::vector<Trust_case> cases = {
      {"undirected, proving record", "hubs", hub_args, true, nullptr, two_files, "", Listed::taken},
      {"chemistry, proving record", "chem", chem_fixture_args, true, nullptr, chem_report_args, "", Listed::taken},
      {"undirected, no record", "hubs", hub_args, false, nullptr, two_files, "", Listed::matched},
      {"undirected, an earlier run's record", "hubs", hub_args, true, earlier_run, two_files, "", Listed::matched},
      {"directed, proving record", "hubs", directed_hub_args, true, nullptr, two_files, "", Listed::matched},
      {"directed -d 3 read without --dummy-labels, proving record", "directed",
       {"-c", "2", "-d", "3", "-s", "1", "-b", "1", "-f", "one.txt,two.txt"}, true, nullptr, two_files,
       "if the run used dummy labels (-d 3), give --dummy-labels"},
      {"a class file changed after the run", "chem", chem_fixture_args, true,
       [](const fs::path& d) {
         std::string text = read_file(d / "inactive.txt");
         text.replace(text.find("2(double)"), 9, "2(single)");
         write_file(d / "inactive.txt", text);
       },
       chem_report_args, "./inactive.txt: is not the class file the run read (./run_record.tsv)"},
      {"class files in another order, proving record", "chem", chem_fixture_args, true, nullptr,
       {".", "-f", "inactive.txt,active.txt"},
       "./run_record.tsv: the run read the class files active.txt, inactive.txt, in this order"},
      {"class files in another order, an earlier run's record", "chem", chem_fixture_args, true, earlier_run,
       {".", "-f", "inactive.txt,active.txt"}, "which does not contain it: the class files do not match the run"},
      {"class files in another order, no record", "chem", chem_fixture_args, false, nullptr,
       {".", "-f", "inactive.txt,active.txt"}, "which does not contain it: the class files do not match the run"},
  };
  for (const Trust_case& c : cases) {
    SCOPED_TRACE(c.name);
    Scratch_dir scratch;
    const fs::path run = scratch.path();
    const std::string fixture = c.fixture;
    if (fixture == "hubs") {
      scratch.write("one.txt", hub_class_file(6, 6, 0));
      scratch.write("two.txt", hub_class_file(6, 3, 3));
      scratch.write("murex.ini", "#CEVALFUNC frequency 0.3\n#GEVALFUNC info_gain 0.0\n");
      const auto murex = murex::test::run_in(run, c.murex_args);
      ASSERT_EQ(murex.status, 0) << murex.err;
    } else {
      make_run(scratch, fixture, c.murex_args);
    }
    const std::vector<std::string> class_files =
        fixture == "chem" ? std::vector<std::string>{"active.txt", "inactive.txt"}
                          : std::vector<std::string>{"one.txt", "two.txt"};
    const auto with = [&](std::vector<std::string> more) {
      std::vector<std::string> args = c.report_args;
      args.insert(args.end(), more.begin(), more.end());
      return args;
    };
    // The answer of a full match: the report without a record.
    if (c.error.empty()) {
      const auto full = run_report(run, with({"-o", "full", "--no-drawings"}));
      ASSERT_EQ(full.status, 0) << full.err;
    }
    if (c.recorded) {
      const auto recorded = record_run(run, class_files);
      ASSERT_TRUE(recorded.has_value());
      write_file(run / run_record_name, run_record_text(*recorded));
    }
    if (c.change) c.change(run);

    const auto result = run_report(run, with({"-o", "out", "--no-drawings"}));
    if (!c.error.empty()) {
      EXPECT_EQ(result.status, 1);
      EXPECT_NE(result.err.find(c.error), std::string::npos) << result.err;
      EXPECT_FALSE(fs::exists(run / "out"));
      continue;
    }
    ASSERT_EQ(result.status, 0) << result.err;
    for (const char* file : {"patterns.json", "patterns.csv", "occurrences.csv", "occurrences_search.csv"}) {
      EXPECT_EQ(read_file(run / "out" / file), read_file(run / "full" / file)) << file;
    }
    // Under a tight budget a matched listed graph can be left undetermined;
    // one taken without a match never is.
    if (fixture == "hubs") {
      const auto bounded = run_report(run, with({"-o", "bounded", "--no-drawings", "--exact-budget", "14"}));
      ASSERT_EQ(bounded.status, 0) << bounded.err;
      const std::size_t open = listed_undetermined(run / "bounded", 2);
      if (c.listed == Listed::taken) {
        EXPECT_EQ(open, 0u);
      } else {
        EXPECT_GT(open, 0u);
      }
    }
  }
}

}  // namespace
}  // namespace murex::report::test
