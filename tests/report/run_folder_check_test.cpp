// murex-report refuses a run folder whose class files or murex.ini were
// changed after the run, naming what changed; the earlier report stays whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "report/run_folder_check.h"
#include "report_test_support.h"

namespace murex::report::test {
namespace {

namespace fs = std::filesystem;
using murex::test::read_file;
using murex::test::Scratch_dir;

const std::vector<std::string> chem_args = {"-c", "2", "-d", "0", "-s", "1", "-b", "1", "-f", "active.txt,inactive.txt"};

void write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
void append(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary | std::ios::app) << text;
}

struct Changed_run {
  const char* name;
  std::function<void(const fs::path&)> change;  // made to the run folder after the run
  std::string message;                          // the whole error line after "murex-report: error: "
  std::vector<std::string> args = {"."};
};

TEST(Run_folder_check, RefusesWhatChangedAfterTheRun) {
  const std::vector<Changed_run> cases = {
      {"graphs appended to a class file",
       [](const fs::path& d) { append(d / "inactive.txt", "\n1 C 2(single)\n2 O\n\n1 C\n"); },
       "./initial_status.out: the class files active.txt, inactive.txt are not the run's: the node label \"C\" "
       "occurs 7 times in them, 5 times in the run; were they changed after the run?"},
      {"a label changed in place",
       [](const fs::path& d) {
         std::string text = read_file(d / "inactive.txt");
         text.replace(text.rfind("2 O"), 3, "2 S");
         write(d / "inactive.txt", text);
       },
       "./initial_status.out: the class files active.txt, inactive.txt are not the run's: the node label \"O\" "
       "occurs 3 times in them, 4 times in the run; were they changed after the run?"},
      {"a score edited",
       [](const fs::path& d) {
         std::string text = read_file(d / "good_pair.out");
         text.replace(text.find("evaluation= 0.25\n"), 16, "evaluation= 0.3");
         write(d / "good_pair.out", text);
       },
       "./good_pair.out:2: the entry scores 0.3, but \"frequency\" (./murex.ini) gives 0.25 over the class files "
       "active.txt, inactive.txt: good_pair.out, murex.ini or the class files were changed after the run"},
      {"another good-pair function",
       [](const fs::path& d) { append(d / "murex.ini", "#GEVALFUNC norm_prb 0\n"); },
       "./murex.ini:4: names the good-pair function \"norm_prb\", but the run's scores in ./good_pair.out are those "
       "of \"frequency\": murex.ini was changed after the run"},
      {"a higher threshold", [](const fs::path& d) { append(d / "murex.ini", "#GEVALFUNC frequency 0.9\n"); },
       "./good_pair.out:2: the entry scores 0.25, below the threshold 0.9 that ./murex.ini (line 4) gives: murex "
       "writes no such entry, so murex.ini was changed after the run"},
  };
  Scratch_dir scratch;
  make_run(scratch, "chem", chem_args);
  ASSERT_EQ(run_report(scratch.path(), {"."}).status, 0);
  const std::string earlier_html = read_file(scratch.path() / "report" / "report.html");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Scratch_dir copy;
    fs::copy(scratch.path(), copy.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    c.change(copy.path());
    const auto result = run_report(copy.path(), c.args);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "murex-report: error: " + c.message + "\n");
    EXPECT_EQ(read_file(copy.path() / "report" / "report.html"), earlier_html);
  }
}

// The same folder with nothing changed, and with changes murex itself would
// not see (a comment, the chunk function), is reported.
TEST(Run_folder_check, AcceptsTheRunAsItIs) {
  Scratch_dir scratch;
  make_run(scratch, "chem", chem_args);
  append(scratch.path() / "murex.ini", "// a note\n#CEVALFUNC gini 0.1\n#GEVALFUNC nosuch 5\n");
  const auto result = run_report(scratch.path(), {"."});
  EXPECT_EQ(result.status, 0) << result.err;
}

struct Setting_case {
  const char* name;
  std::string ini;
  std::optional<std::string> function;
  double threshold;
  std::size_t line;
};

// murex.ini's good-pair function as murex installs it.
TEST(Run_folder_check, ReadsTheGoodPairSettingAsMurexDoes) {
  const std::vector<Setting_case> cases = {
      {"one line", "#CEVALFUNC frequency 0.5\n#GEVALFUNC info_gain 0.25\n", "info_gain", 0.25, 2},
      {"the last known name wins", "#GEVALFUNC gini 0.1\n#GEVALFUNC nosuch 3\n", "gini", 0.1, 1},
      {"a later line without threshold starts at 0", "#GEVALFUNC gini 0.1\n#GEVALFUNC frequency\n", "frequency", 0.0,
       2},
      {"tabs separate, other white space does not", "#GEVALFUNC\tnorm_prb\t0.5\n#GEVALFUNC gini\v0\n", "norm_prb", 0.5,
       1},
      {"none", "// nothing\n#CEVALFUNC frequency 0.5\n", std::nullopt, 0.0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto setting = parse_good_pair_setting(c.ini);
    ASSERT_EQ(setting.has_value(), c.function.has_value());
    if (!setting) continue;
    EXPECT_EQ(setting->function, *c.function);
    EXPECT_DOUBLE_EQ(setting->threshold, c.threshold);
    EXPECT_EQ(setting->line, c.line);
  }
}

}  // namespace
}  // namespace murex::report::test
