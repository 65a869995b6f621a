// murex-report refuses a run folder whose class files or murex.ini were
// changed after the run, naming what changed; the earlier report stays whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "report/run_folder_check.h"
#include "report_test_support.h"
#include "text/run_record.h"

namespace murex::report::test {
namespace {

namespace fs = std::filesystem;
using murex::test::read_file;
using murex::test::Scratch_dir;

void append(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary | std::ios::app) << text;
}

struct Changed_run {
  const char* name;
  std::function<void(const fs::path&)> change;  // made to the run folder after the run
  std::string message;                          // the whole error line after "murex-report: error: "
  std::vector<std::string> args = {"."};
};

// Reports the run folder `run` once, then each case's change on a copy of it:
// the report is refused with the case's message and the earlier page stays.
void expect_refused(const fs::path& run, const std::vector<Changed_run>& cases) {
  ASSERT_EQ(run_report(run, {"."}).status, 0);
  const std::string earlier_html = read_file(run / "report" / "report.html");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Scratch_dir copy;
    fs::copy(run, copy.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    c.change(copy.path());
    const auto result = run_report(copy.path(), c.args);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "murex-report: error: " + c.message + "\n");
    EXPECT_EQ(read_file(copy.path() / "report" / "report.html"), earlier_html);
  }
}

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
         write_file(d / "inactive.txt", text);
       },
       "./initial_status.out: the class files active.txt, inactive.txt are not the run's: the node label \"O\" "
       "occurs 3 times in them, 4 times in the run; were they changed after the run?"},
      {"a score edited",
       [](const fs::path& d) {
         std::string text = read_file(d / "good_pair.out");
         text.replace(text.find("evaluation= 0.25\n"), 16, "evaluation= 0.3");
         write_file(d / "good_pair.out", text);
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
  make_run(scratch, "chem", chem_fixture_args);
  expect_refused(scratch.path(), cases);
}

// The same folder with nothing changed, and with changes murex itself would
// not see (a comment, the chunk function), is reported.
TEST(Run_folder_check, AcceptsTheRunAsItIs) {
  Scratch_dir scratch;
  make_run(scratch, "chem", chem_fixture_args);
  append(scratch.path() / "murex.ini", "// a note\n#CEVALFUNC gini 0.1\n#GEVALFUNC nosuch 5\n");
  const auto result = run_report(scratch.path(), {"."});
  EXPECT_EQ(result.status, 0) << result.err;
}

// The run record murex-mine writes when murex has ended.
void record(const fs::path& run) {
  const auto recorded = record_run(run, {"active.txt", "inactive.txt"});
  ASSERT_TRUE(recorded.has_value());
  write_file(run / run_record_name, run_record_text(*recorded));
}

// A run record catches what the checks above cannot: a good_pair.out cut at
// the end of an entry, a class file changed only in its links, any change to
// murex.ini; a damaged record is an error of its own.
TEST(Run_folder_check, RefusesWhatDiffersFromTheRunRecord) {
  const std::vector<Changed_run> cases = {
      {"good_pair.out cut after its first entry",
       [](const fs::path& d) {
         std::string text = read_file(d / "good_pair.out");
         text.resize(text.find('\n', text.find("evaluation= ")) + 1);
         write_file(d / "good_pair.out", text);
       },
       "./good_pair.out: holds 1 pattern, the run wrote 8 (./run_record.tsv): it was cut or changed after the run"},
      {"a link label changed, the nodes kept",
       [](const fs::path& d) {
         std::string text = read_file(d / "inactive.txt");
         text.replace(text.find("2(double)"), 9, "2(single)");
         write_file(d / "inactive.txt", text);
       },
       "./inactive.txt: is not the class file the run read (./run_record.tsv): the same size, other bytes "
       "(SHA-256 dda5b2c87910... now, 3aa432e44475... then); it was changed after the run"},
      {"a comment added to murex.ini", [](const fs::path& d) { append(d / "murex.ini", "// a note\n"); },
       "./murex.ini: is not the murex.ini the run read (./run_record.tsv): it has 124 bytes now, 114 then; it was "
       "changed after the run"},
      {"murex.ini removed", [](const fs::path& d) { fs::remove(d / "murex.ini"); },
       "./murex.ini: is not the murex.ini the run read (./run_record.tsv): it is missing now; it was changed after "
       "the run"},
      {"a score edited in place",
       [](const fs::path& d) {
         std::string text = read_file(d / "good_pair.out");
         text.replace(text.find("evaluation= 0.25\n"), 16, "evaluation= 0.35");
         write_file(d / "good_pair.out", text);
       },
       "./good_pair.out: is not the good_pair.out the run wrote (./run_record.tsv): the same size, other bytes "
       "(SHA-256 9ed7230ec435... now, f02624a1f508... then); it was changed after the run"},
      {"other class files given",
       [](const fs::path& d) { fs::copy_file(d / "active.txt", d / "copy.txt"); }, "./run_record.tsv: the run read "
       "the class files active.txt, inactive.txt, in this order; the report is given inactive.txt, copy.txt",
       {".", "-f", "inactive.txt,copy.txt"}},
      {"a damaged record",
       [](const fs::path& d) {
         std::string text = read_file(d / "run_record.tsv");
         text.replace(text.find("bytes="), 6, "bytes=x");
         write_file(d / "run_record.tsv", text);
       },
       "./run_record.tsv:3: \"bytes=x79\" is not a whole count (a damaged run record: remove it to report without "
       "its checks)"},
      {"a record of another format",
       [](const fs::path& d) { write_file(d / "run_record.tsv", "murex run record 2\n"); },
       "./run_record.tsv:1: is a run record of version \"2\"; this program reads version 1 (a damaged run record: "
       "remove it to report without its checks)"},
      {"a record without good_pairs",
       [](const fs::path& d) {
         std::string text = read_file(d / "run_record.tsv");
         text.resize(text.find("good_pairs"));
         write_file(d / "run_record.tsv", text);
       },
       "./run_record.tsv: has no good_pairs line (a damaged run record: remove it to report without its checks)"},
  };
  Scratch_dir scratch;
  make_run(scratch, "chem", chem_fixture_args);
  record(scratch.path());
  expect_refused(scratch.path(), cases);
}

// A folder that matches its record is reported; without a record the report
// runs as it always did; a record of an earlier run (murex has run in the
// folder since) is left out with a warning.
TEST(Run_folder_check, ReportsAFolderThatMatchesItsRecordOrHasNone) {
  Scratch_dir scratch;
  make_run(scratch, "chem", chem_fixture_args);
  const auto without = run_report(scratch.path(), {"."});
  EXPECT_EQ(without.status, 0) << without.err;
  EXPECT_EQ(without.err.find("run_record"), std::string::npos) << without.err;
  record(scratch.path());
  const auto with = run_report(scratch.path(), {"."});
  EXPECT_EQ(with.status, 0) << with.err;
  EXPECT_EQ(with.err, without.err);
  {
    // The class files named otherwise (without the graph map, which names them as the run did).
    Scratch_dir copy;
    fs::copy(scratch.path(), copy.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::remove(copy.path() / "graph_map.tsv");
    const auto other_names =
        run_report(copy.path(), {".", "-f", "./active.txt," + (copy.path() / "inactive.txt").string()});
    EXPECT_EQ(other_names.status, 0) << other_names.err;
  }
  append(scratch.path() / "initial_status.out", "\n");
  append(scratch.path() / "murex.ini", "// a later run's note\n");
  const auto earlier = run_report(scratch.path(), {"."});
  EXPECT_EQ(earlier.status, 0) << earlier.err;
  EXPECT_NE(earlier.err.find("murex-report: warning: ./run_record.tsv is of an earlier run (./initial_status.out has "
                             "changed since it was written): its checks are left out\n"),
            std::string::npos)
      << earlier.err;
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
