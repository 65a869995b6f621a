// SIGINT and SIGTERM end a run with "Error: Interrupted" (BEL) and status 1,
// and leave the folder as it was before the run: the previous good_pair.out
// and timelog.out whole, and no temporary file.
//
// The run is kept from finishing without any timing: its progress lines go
// into a pipe of one page that the test stops reading once the search has
// started, and the run prints far more than a page before it would end, so
// it is still running (or waiting on the pipe) when the signal comes.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "base/interrupt.h"
#include "base/replaced_file.h"
#include "support/run_murex.h"

namespace murex::test {
namespace {

namespace fs = std::filesystem;

const std::string kIni = "#CEVALFUNC frequency 0.5\n#GEVALFUNC frequency 0\n";
const std::string kPreviousResult = "Good_pairs of an earlier run\n";
const std::string kPreviousTimelog = "Read data : 1 s\nChunk= 2 s\nClone= 0 s\nALL= 3 s\n";

// One hub with `leaves` leaves: each chunking step binds one more leaf, so
// the run takes one iteration (three progress lines) per leaf.
std::string hub(int leaves) {
  std::string data = "1 b\n";
  for (int i = 2; i <= leaves + 1; ++i) data += std::to_string(i) + " a 1(x)\n";
  return data;
}

std::set<std::string> names_in(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

struct Signal_case {
  const char* name;
  int signal_number;
};

class Interrupted_run : public ::testing::TestWithParam<Signal_case> {};

TEST_P(Interrupted_run, EndsWithTheMessageAndLeavesThePreviousResults) {
  Scratch_dir scratch;
  Scratch_dir logs;
  scratch.write("hub.txt", hub(3000));
  scratch.write("murex.ini", kIni);
  scratch.write("good_pair.out", kPreviousResult);
  scratch.write("timelog.out", kPreviousTimelog);

  int progress[2];
  ASSERT_EQ(pipe2(progress, O_CLOEXEC), 0);
  fcntl(progress[1], F_SETPIPE_SZ, 4096);
  const pid_t pid = spawn_in(scratch.path(), {"-c", "1", "-d", "0", "-s", "1", "-f", "hub.txt", "-b", "1"},
                             MUREX_BINARY, progress[1], logs.path() / "err");
  close(progress[1]);

  // "Select " is flushed once the data is read, counted and reported.
  std::string seen;
  char buffer[256];
  while (seen.find("Select") == std::string::npos) {
    const ssize_t n = read(progress[0], buffer, sizeof buffer);
    if (n <= 0) break;
    seen.append(buffer, static_cast<std::size_t>(n));
  }
  EXPECT_NE(seen.find("Select"), std::string::npos) << seen;
  kill(pid, GetParam().signal_number);
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  close(progress[0]);

  EXPECT_TRUE(WIFEXITED(wstatus)) << "ended by signal " << WTERMSIG(wstatus);
  EXPECT_EQ(exit_status_of(wstatus), 1);
  EXPECT_EQ(read_file(logs.path() / "err"), "Error: Interrupted\a\n");
  EXPECT_EQ(read_file(scratch.path() / "good_pair.out"), kPreviousResult);
  EXPECT_EQ(read_file(scratch.path() / "timelog.out"), kPreviousTimelog);
  // initial_status.out is appended before the search starts.
  EXPECT_EQ(names_in(scratch.path()),
            (std::set<std::string>{"hub.txt", "murex.ini", "good_pair.out", "timelog.out", "initial_status.out"}));
}

INSTANTIATE_TEST_SUITE_P(Signals, Interrupted_run,
                         ::testing::Values(Signal_case{"Sigint", SIGINT}, Signal_case{"Sigterm", SIGTERM}),
                         [](const auto& info) { return std::string(info.param.name); });

// An interrupt while a replacement is being written removes its temporary.
TEST(Interrupt_death_test, RemovesTheTemporaryBeingWritten) {
  Scratch_dir scratch;
  scratch.write("good_pair.out", kPreviousResult);
  const fs::path name = scratch.path() / "good_pair.out";
  EXPECT_EXIT(
      {
        install_interrupt_handlers();
        Replaced_file file(name);
        if (!file.ok() || !file.write("half of a new result") || names_in(scratch.path()).size() != 2) _exit(2);
        raise(SIGTERM);
        _exit(3);
      },
      ::testing::ExitedWithCode(1), exactly(kInterruptedMessage));
  EXPECT_EQ(names_in(scratch.path()), std::set<std::string>{"good_pair.out"});
  EXPECT_EQ(read_file(name), kPreviousResult);
}

}  // namespace
}  // namespace murex::test
