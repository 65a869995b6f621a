// Reports that cannot be written. good_pair.out is the result: a run that
// cannot create or write it says so and ends with status 1. timelog.out and
// initial_status.out each get one warning and the run still succeeds.
// (The tests run as root, so write failures come from /dev/full, which
// accepts the open and refuses every write, from a path below a regular
// file, which cannot be created, or from a file-size limit, which stops a
// write half-way as a full disk does.) A failed write leaves no temporary
// file and the previous file whole.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/run_murex.h"

namespace murex::test {
namespace {

const std::vector<std::string> kArgs = {"-c", "1", "-d", "0", "-s", "1", "-f", "a.txt", "-b", "1"};
const std::string kData = "1 a\n2 b 1(x) 3(y)\n3 c\n\n1 a\n2 b 1(x)\n";
const std::string kIni = "#CEVALFUNC frequency 0.5\n#GEVALFUNC frequency 0\n";

std::set<std::string> names_in(const std::filesystem::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

enum class Blocked_by { full_disk, parent_is_a_file };

struct Output_case {
  const char* name;
  const char* file;
  Blocked_by how;
  int status;
  std::string err;
};

const std::vector<Output_case> kCases = {
    {"GoodPairsOnAFullDisk", "good_pair.out", Blocked_by::full_disk, 1,
     "Error: Unable to write good_pair.out\a\n"},
    {"GoodPairsCannotBeCreated", "good_pair.out", Blocked_by::parent_is_a_file, 1,
     "Error: Unable to write good_pair.out\a\n"},
    {"TimelogOnAFullDisk", "timelog.out", Blocked_by::full_disk, 0, "Warning: Unable to write timelog.out\n"},
    {"TimelogCannotBeCreated", "timelog.out", Blocked_by::parent_is_a_file, 0,
     "Warning: Unable to write timelog.out\n"},
    {"InitialStatusOnAFullDisk", "initial_status.out", Blocked_by::full_disk, 0,
     "Warning: Unable to write initial_status.out\n"},
    {"InitialStatusCannotBeCreated", "initial_status.out", Blocked_by::parent_is_a_file, 0,
     "Warning: Unable to write initial_status.out\n"},
};

class Output_failure : public ::testing::TestWithParam<Output_case> {};

TEST_P(Output_failure, IsReportedAndOnlyALostResultFailsTheRun) {
  const Output_case& c = GetParam();
  if (c.how == Blocked_by::full_disk && !std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  Scratch_dir scratch;
  if (c.how == Blocked_by::full_disk) {
    std::filesystem::create_symlink("/dev/full", scratch.path() / c.file);
  } else {
    scratch.write("plain_file", "");
    std::filesystem::create_symlink("plain_file/" + std::string(c.file), scratch.path() / c.file);
  }
  const Run_result result = run_murex(scratch, kArgs, {{"a.txt", kData}, {"murex.ini", kIni}});
  EXPECT_EQ(result.status, c.status);
  EXPECT_EQ(result.err, c.err);
  const bool result_lost = c.status != 0;
  EXPECT_EQ(result.out.find("Done.") != std::string::npos, !result_lost) << result.out;
  // The other reports are written as usual.
  for (const std::string other : {"good_pair.out", "timelog.out", "initial_status.out"}) {
    if (other != c.file) {
      EXPECT_FALSE(result.file(other).empty()) << other;
    }
  }
  if (!result_lost) {
    EXPECT_EQ(result.file("good_pair.out").rfind("Good_pairs", 0), 0u);
  }
  std::set<std::string> left = {"a.txt", "murex.ini", "good_pair.out", "timelog.out", "initial_status.out"};
  if (c.how == Blocked_by::parent_is_a_file) left.insert("plain_file");
  EXPECT_EQ(names_in(scratch.path()), left);
}

INSTANTIATE_TEST_SUITE_P(Cases, Output_failure, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Output_failure, EveryReportBlockedGivesEachMessageOnce) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  Scratch_dir scratch;
  for (const char* file : {"good_pair.out", "timelog.out", "initial_status.out"}) {
    std::filesystem::create_symlink("/dev/full", scratch.path() / file);
  }
  const Run_result result = run_murex(scratch, kArgs, {{"a.txt", kData}, {"murex.ini", kIni}});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            "Warning: Unable to write initial_status.out\n"
            "Warning: Unable to write timelog.out\n"
            "Error: Unable to write good_pair.out\a\n");
}

TEST(Output_failure, AResultThatCannotBeWrittenWholeKeepsThePreviousOne) {
  Scratch_dir scratch;
  // A hub with 40 leaves is chunked one leaf at a time, and good_pair.out
  // lists every star on the way with its link matrix: over 20 KB, far past
  // the limit of 4 KB (8 blocks of `ulimit -f`) that every other output stays
  // well under. With SIGXFSZ ignored, the write that would pass the limit
  // fails (EFBIG).
  std::string data = "1 b\n";
  for (int i = 2; i <= 41; ++i) data += std::to_string(i) + " a 1(x)\n";
  const std::string previous = "Good_pairs of an earlier run\n";
  scratch.write("a.txt", data);
  scratch.write("murex.ini", kIni);
  scratch.write("good_pair.out", previous);
  std::vector<std::string> args = {"-c", "trap '' XFSZ; ulimit -f 8; exec \"$0\" \"$@\"", MUREX_BINARY};
  args.insert(args.end(), kArgs.begin(), kArgs.end());
  const Run_result result = run_in(scratch.path(), args, "/bin/sh");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "Error: Unable to write good_pair.out\a\n");
  EXPECT_EQ(result.file("good_pair.out"), previous);
  EXPECT_EQ(result.file("timelog.out").rfind("Read data : ", 0), 0u);
  EXPECT_EQ(names_in(scratch.path()),
            (std::set<std::string>{"a.txt", "murex.ini", "good_pair.out", "timelog.out", "initial_status.out"}));
}

// good_pair.out goes to its temporary in blocks of 64 KB as it is written. A
// hub with 80 leaves gives about 190 KB, so a write fails either inside the
// first block (a limit of 16 KB) or after a whole block has reached the
// temporary (a limit of exactly 64 KB): either way the previous result stays
// and no temporary is left.
TEST(Output_failure, AResultLostPartWayThroughItsBlocksKeepsThePreviousOne) {
  std::string data = "1 b\n";
  for (int i = 2; i <= 81; ++i) data += std::to_string(i) + " a 1(x)\n";
  for (const char* blocks : {"32", "128"}) {
    SCOPED_TRACE(std::string("ulimit -f ") + blocks);
    Scratch_dir scratch;
    const std::string previous = "Good_pairs of an earlier run\n";
    scratch.write("a.txt", data);
    scratch.write("murex.ini", kIni);
    scratch.write("good_pair.out", previous);
    std::vector<std::string> args = {"-c", std::string("trap '' XFSZ; ulimit -f ") + blocks + "; exec \"$0\" \"$@\"",
                                     MUREX_BINARY};
    args.insert(args.end(), kArgs.begin(), kArgs.end());
    const Run_result result = run_in(scratch.path(), args, "/bin/sh");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "Error: Unable to write good_pair.out\a\n");
    EXPECT_EQ(result.file("good_pair.out"), previous);
    EXPECT_EQ(names_in(scratch.path()),
              (std::set<std::string>{"a.txt", "murex.ini", "good_pair.out", "timelog.out", "initial_status.out"}));
  }
}

}  // namespace
}  // namespace murex::test
