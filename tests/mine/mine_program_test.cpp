// murex-mine as a program, end to end with the real murex-convert, murex and
// murex-report beside it: the run folder holds what the four steps by hand
// would leave (the same good_pair.out byte for byte), the report's path is
// printed, progress goes to standard error; every failure is one message
// and status 1. Also the companions' --help and --version, and the folder
// lock murex-mine and murex-report share with murex.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "base/folder_lock.h"
#include "support/run_murex.h"

namespace murex::test {
namespace {

namespace fs = std::filesystem;
using murex::test::PrintTo;  // parameterized cases print as their names

const std::string kBin = MUREX_BIN_DIR;
const std::string kMine = kBin + "/murex-mine";
const fs::path kExample = MUREX_EXAMPLE_DIR;
const fs::path kFixtures = MUREX_CONVERT_FIXTURES;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

struct Program_case {
  const char* name;
};

class Companion : public ::testing::TestWithParam<Program_case> {};

TEST_P(Companion, AnswersVersionAndHelpWithStatusZero) {
  Scratch_dir scratch;
  const std::string program = kBin + "/" + GetParam().name;
  const Run_result version = run_in(scratch.path(), {"--version"}, program);
  EXPECT_EQ(version.status, 0) << version.err;
  EXPECT_EQ(version.out, std::string(GetParam().name) + " " + MUREX_PROJECT_VERSION + "\n");
  EXPECT_EQ(version.err, "");
  const Run_result help = run_in(scratch.path(), {"--help"}, program);
  EXPECT_EQ(help.status, 0) << help.err;
  EXPECT_TRUE(contains(help.out, "--version")) << help.out;
  EXPECT_EQ(help.err, "");
}

INSTANTIATE_TEST_SUITE_P(Programs, Companion,
                         ::testing::Values(Program_case{"murex-mine"}, Program_case{"murex-convert"},
                                           Program_case{"murex-report"}, Program_case{"murex-match"}),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           for (char& c : name) c = c == '-' ? '_' : c;
                           return name;
                         });

// The MUTAG example's data files: murex-mine's run gives the good_pair.out of
// the example's own command line and murex.ini (the defaults are the same).
TEST(Mine_program, RunsTheExampleEndToEnd) {
  Scratch_dir scratch;
  const Run_result run = run_in(scratch.path(),
                                {(kExample / "class_nonmutagenic.txt").string(),
                                 (kExample / "class_mutagenic.txt").string(), "-o", "run", "-j", "2"},
                                kMine);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "run/report/report.html\n");
  EXPECT_TRUE(fs::is_regular_file(scratch.path() / "run/report/report.html"));
  EXPECT_TRUE(fs::is_regular_file(scratch.path() / "run/report/patterns.json"));
  EXPECT_EQ(read_file(scratch.path() / "run/murex.ini"), "#CEVALFUNC frequency 0.1\n#GEVALFUNC info_gain 0.0\n");
  EXPECT_EQ(read_file(scratch.path() / "run/classes.tsv"),
            "class_file\tclass\tgraphs\nclass_nonmutagenic.txt\tclass_nonmutagenic\t63\n"
            "class_mutagenic.txt\tclass_mutagenic\t125\n");
  // Every stage is named with its time; murex's own progress lines are not passed on raw.
  for (const char* part : {"murex-mine: murex: murex -c 2 -f class_nonmutagenic.txt,class_mutagenic.txt -d 0 -s 1 -b 5",
                           "murex-mine: murex: data read and pairs counted, ", " iterations, ", " patterns, ",
                           "murex-mine: report: done, ", "murex-mine: done: "}) {
    EXPECT_TRUE(contains(run.err, part)) << part << "\n" << run.err;
  }
  EXPECT_FALSE(contains(run.err, "Select end")) << run.err;

  // The same by hand: the example's folder, its command line, in a copy.
  fs::copy(kExample, scratch.path() / "by_hand");
  const Run_result by_hand = run_in(scratch.path() / "by_hand",
                                    split_args(read_file(kExample / "args")));
  ASSERT_EQ(by_hand.status, 0) << by_hand.err;
  EXPECT_EQ(read_file(scratch.path() / "run/good_pair.out"), read_file(scratch.path() / "by_hand/good_pair.out"));

  // The run record murex-mine leaves lets murex-report tell a good_pair.out
  // cut at the end of an entry.
  ASSERT_TRUE(fs::is_regular_file(scratch.path() / "run/run_record.tsv"));
  std::string cut = read_file(scratch.path() / "run/good_pair.out");
  cut.resize(cut.find('\n', cut.find("evaluation= ")) + 1);
  std::ofstream(scratch.path() / "run/good_pair.out", std::ios::binary) << cut;
  const Run_result report = run_in(scratch.path() / "run", {".", "-f", "class_nonmutagenic.txt,class_mutagenic.txt"},
                                   kBin + "/murex-report");
  EXPECT_EQ(report.status, 1);
  EXPECT_TRUE(contains(report.err, "./good_pair.out: holds 1 pattern, the run wrote ")) << report.err;
}

// A folder murex-convert wrote is taken as it is: its class files in its
// graph map's order, the map and the class table along.
TEST(Mine_program, TakesAConvertedFolder) {
  Scratch_dir scratch;
  const Run_result run = run_in(scratch.path(), {kExample.string(), "-o", "run", "--beam", "1"}, kMine);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(contains(run.err, "-f class_nonmutagenic.txt,class_mutagenic.txt -d 0 -s 1 -b 1")) << run.err;
  EXPECT_EQ(read_file(scratch.path() / "run/graph_map.tsv"), read_file(kExample / "graph_map.tsv"));
  const std::string json = read_file(scratch.path() / "run/report/patterns.json");
  EXPECT_TRUE(contains(json, "\"graphs\": 125, \"name\": \"mutagenic\"}")) << json.substr(0, 400);
  EXPECT_TRUE(contains(json, "\"sources\": [")) << "the graph map gives the sources";
}

// Molecules with a class field: converted, the class table kept, the classes
// named in patterns.json and on the page.
TEST(Mine_program, MinesMoleculesWithTheirClassesNamed) {
  Scratch_dir scratch;
  const Run_result run = run_in(scratch.path(),
                                {(kFixtures / "tiny.sdf").string(), "-o", "out dir", "--class-field", "activity",
                                 "--threshold", "7", "--beam", "1", "--chunk-threshold", "0.3"},
                                kMine);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "out dir/report/report.html\n");
  EXPECT_TRUE(contains(run.err, "murex-mine: convert: 3 graphs written to out dir")) << run.err;
  EXPECT_EQ(read_file(scratch.path() / "out dir/classes.tsv"),
            "class_file\tclass\tgraphs\nclass_below_7.txt\tactivity < 7\t1\nclass_atleast_7.txt\tactivity >= 7\t2\n");
  const std::string json = read_file(scratch.path() / "out dir/report/patterns.json");
  EXPECT_TRUE(contains(json, "{\"class\": 0, \"file\": \"class_below_7.txt\", \"graphs\": 1, \"name\": \"activity < 7\"}"))
      << json.substr(0, 400);
  EXPECT_TRUE(contains(read_file(scratch.path() / "out dir/report/report.html"),
                       "class 1: <strong>activity &gt;= 7</strong> (class_atleast_7.txt)"));
}

TEST(Mine_program, MinesATuFolderWithLinkWeights) {
  Scratch_dir scratch;
  scratch.write("weights.txt", "1,0.5");  // no line end: the last line still counts
  const Run_result run = run_in(scratch.path(),
                                {(kFixtures / "TINY").string(), "-o", "run", "--chunk-function",
                                 "frequency_regarding_link", "--chunk-threshold", "0.2", "--link-weights",
                                 "weights.txt", "--beam", "2", "--induced"},
                                kMine);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(read_file(scratch.path() / "run/efrl.ini"), "1,0.5\n");
  EXPECT_EQ(read_file(scratch.path() / "run/murex.ini"),
            "#CEVALFUNC frequency_regarding_link 0.2\n#GEVALFUNC info_gain 0.0\n");
  EXPECT_TRUE(contains(run.err, "-d 0 -s 0 -b 2")) << run.err;
  EXPECT_TRUE(fs::is_regular_file(scratch.path() / "run/report/report.html"));
}

struct Failure_case {
  const char* name;
  std::map<std::string, std::string> files;  // written into the scratch folder
  std::vector<std::string> args;
  std::vector<std::string> words;  // standard error must contain each
};

class Mine_failure : public ::testing::TestWithParam<Failure_case> {};

TEST_P(Mine_failure, EndsWithStatusOneAndSaysWhy) {
  Scratch_dir scratch;
  for (const auto& [name, content] : GetParam().files) scratch.write(name, content);
  const Run_result run = run_in(scratch.path(), GetParam().args, kMine);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  for (const auto& words : GetParam().words) EXPECT_TRUE(contains(run.err, words)) << words << "\n" << run.err;
  EXPECT_FALSE(fs::exists(scratch.path() / "fresh")) << "a folder made by a failed run and left empty is removed";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Mine_failure,
    ::testing::Values(
        Failure_case{"usage", {}, {"a.txt"}, {"murex-mine: -o OUT (the run folder) is missing (murex-mine --help"}},
        Failure_case{"missing_input", {}, {"nothere.txt", "-o", "fresh"}, {"murex-mine: error: nothere.txt: no such file"}},
        Failure_case{"mixed_kinds", {{"a.txt", "1 C\n"}, {"m.sdf", ""}}, {"a.txt", "m.sdf", "-o", "fresh"},
                     {"the inputs are of mixed kinds"}},
        Failure_case{"bad_data_file",
                     {{"a.txt", "1 C 7(single)\n"}, {"b.txt", "1 C\n"}},
                     {"a.txt", "b.txt", "-o", "out"},
                     {"a.txt", "murex-mine: error: murex failed: murex ended with status 1 (its message is above)"}},
        Failure_case{"converter_refuses",
                     {{"m.smi", "CC a\n"}},
                     {"m.smi", "-o", "fresh", "--class-field", "act"},
                     {"murex-convert: error: ", "murex-mine: error: convert failed: murex-convert ended with status 1"}},
        Failure_case{"link_weights_missing",
                     {{"a.txt", "1 C\n"}},
                     {"a.txt", "-o", "fresh", "--chunk-function", "frequency_regarding_link", "--link-weights", "w"},
                     {"murex-mine: error: w: no such file"}},
        Failure_case{"output_is_a_file",
                     {{"a.txt", "1 C\n"}, {"o", ""}},
                     {"a.txt", "-o", "o"},
                     {"murex-mine: error: o: not a folder"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Folder_lock_shared, MineAndReportRefuseAFolderARunHolds) {
  Scratch_dir scratch;
  scratch.write("a.txt", "1 C 2(single)\n2 O\n");
  scratch.write("b.txt", "1 C\n");
  fs::create_directory(scratch.path() / "run");
  Folder_lock run_lock;
  ASSERT_EQ(run_lock.take((scratch.path() / "run").string(), Folder_lock::Mode::exclusive),
            Folder_lock::Outcome::locked);
  const Run_result mine = run_in(scratch.path(), {"a.txt", "b.txt", "-o", "run"}, kMine);
  EXPECT_EQ(mine.status, 1);
  EXPECT_EQ(mine.err, "murex-mine: error: run: another murex run is using this folder\n");
  EXPECT_FALSE(fs::exists(scratch.path() / "run/murex.ini"));
  const Run_result report = run_in(scratch.path(), {"run"}, kBin + "/murex-report");
  EXPECT_EQ(report.status, 1);
  EXPECT_EQ(report.err,
            "murex-report: error: run: a murex run is using this folder: make the report once it has ended\n");
  run_lock.release();
  const Run_result free = run_in(scratch.path(), {"a.txt", "b.txt", "-o", "run", "--beam", "1"}, kMine);
  EXPECT_EQ(free.status, 0) << free.err;
}

// SIGTERM (as SIGINT) reaches the running murex: it ends, murex-mine says so
// with status 1, and no temporary of murex's is left.
TEST(Mine_program, PassesATerminationOnToMurex) {
  Scratch_dir scratch;
  Scratch_dir logs;
  std::string hub = "1 b\n";
  for (int i = 2; i <= 3001; ++i) hub += std::to_string(i) + " a 1(x)\n";
  scratch.write("hub.txt", hub);
  scratch.write("other.txt", "1 a 2(x)\n2 b\n");
  const pid_t pid = spawn_in(scratch.path(), {"hub.txt", "other.txt", "-o", "run", "--beam", "1", "--chunk-threshold", "0.5"},
                             kMine, logs.path() / "out", logs.path() / "err");
  // murex-mine says when murex has read the data; the hub then takes
  // thousands of steps.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!contains(read_file(logs.path() / "err"), "data read") && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(contains(read_file(logs.path() / "err"), "data read")) << read_file(logs.path() / "err");
  kill(pid, SIGTERM);
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  EXPECT_EQ(exit_status_of(wstatus), 1);
  const std::string err = read_file(logs.path() / "err");
  EXPECT_TRUE(contains(err, "Error: Interrupted")) << err;
  EXPECT_TRUE(contains(err, "murex-mine: error: interrupted (SIGTERM)")) << err;
  EXPECT_FALSE(fs::exists(scratch.path() / "run/good_pair.out"));
  for (const auto& entry : fs::directory_iterator(scratch.path() / "run")) {
    EXPECT_FALSE(contains(entry.path().filename().string(), ".partial-")) << entry.path();
  }
}

// A signal while a program without a handler of its own runs (murex-convert,
// murex-report): the program ends, murex-mine removes the temporaries it
// left, and the run folder it made, now empty. A stand-in murex-convert that
// leaves a temporary and waits shows it; murex-mine runs from a copy in a
// folder with the stand-in, which it finds next to itself.
TEST(Mine_program, RemovesWhatAnInterruptedProgramLeft) {
  Scratch_dir scratch;
  Scratch_dir bin;
  fs::copy_file(kMine, bin.path() / "murex-mine");
  bin.write("murex-convert",
            "#!/bin/sh\n"
            "prev=; for a in \"$@\"; do [ \"$prev\" = -o ] && out=$a; prev=$a; done\n"
            "touch \"$out/.graph_map.tsv.partial-$$\"\n"
            "echo $$ > \"$out/../convert.pid\"\n"
            "echo converting >&2\n"
            "exec sleep 60\n");
  fs::permissions(bin.path() / "murex-convert", fs::perms::owner_all);
  fs::permissions(bin.path() / "murex-mine", fs::perms::owner_all);
  scratch.write("m.smi", "CC a\n");
  Scratch_dir logs;
  const pid_t pid = spawn_in(scratch.path(), {"m.smi", "-o", "run"}, (bin.path() / "murex-mine").string(),
                             logs.path() / "out", logs.path() / "err");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!contains(read_file(logs.path() / "err"), "converting") && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(contains(read_file(logs.path() / "err"), "converting")) << read_file(logs.path() / "err");
  EXPECT_TRUE(fs::exists(scratch.path() / "run"));
  kill(pid, SIGTERM);
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  EXPECT_EQ(exit_status_of(wstatus), 1);
  const std::string err = read_file(logs.path() / "err");
  EXPECT_TRUE(contains(err, "murex-mine: error: interrupted (SIGTERM)")) << err;
  EXPECT_FALSE(fs::exists(scratch.path() / "run")) << "the temporary is removed, and the folder made for the run";
  const pid_t convert_pid = std::stoi(read_file(scratch.path() / "convert.pid"));
  EXPECT_NE(kill(convert_pid, 0), 0) << "the stand-in still runs";
}

}  // namespace
}  // namespace murex::test
