// A run holds an exclusive lock on its folder: a second run started there
// while the first is going ends at once with one message and status 1, and
// the first completes with one block in initial_status.out. The lock itself:
// exclusive against every other, shared with shared, gone when released.
//
// The first run is kept going without any timing, as in interrupt_test.cpp:
// its progress lines go into a pipe of one page that the test stops reading
// once the search has started; it finishes once the test drains the pipe.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "base/folder_lock.h"
#include "support/run_murex.h"

namespace murex::test {
namespace {

namespace fs = std::filesystem;

const std::string kIni = "#CEVALFUNC frequency 0.5\n#GEVALFUNC frequency 0\n";

// One hub with `leaves` leaves: one chunking step (three progress lines) per leaf.
std::string hub(int leaves) {
  std::string data = "1 b\n";
  for (int i = 2; i <= leaves + 1; ++i) data += std::to_string(i) + " a 1(x)\n";
  return data;
}

std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

TEST(Folder_lock_run, ASecondRunInTheSameFolderEndsAtOnceAndTheFirstCompletes) {
  Scratch_dir scratch;
  Scratch_dir logs;
  scratch.write("hub.txt", hub(400));
  scratch.write("murex.ini", kIni);
  const std::vector<std::string> args = {"-c", "1", "-d", "0", "-s", "1", "-f", "hub.txt", "-b", "1"};

  int progress[2];
  ASSERT_EQ(pipe2(progress, O_CLOEXEC), 0);
  fcntl(progress[1], F_SETPIPE_SZ, 4096);
  const pid_t first = spawn_in(scratch.path(), args, MUREX_BINARY, progress[1], logs.path() / "err");
  close(progress[1]);
  std::string seen;
  char buffer[4096];
  while (seen.find("Select") == std::string::npos) {
    const ssize_t n = read(progress[0], buffer, sizeof buffer);
    if (n <= 0) break;
    seen.append(buffer, static_cast<std::size_t>(n));
  }
  ASSERT_NE(seen.find("Select"), std::string::npos) << seen;

  const Run_result second = run_in(scratch.path(), args);
  EXPECT_EQ(second.status, 1);
  EXPECT_EQ(second.err, std::string(kFolderBusyMessage) + "\a\n");
  EXPECT_EQ(second.out, "");

  while (read(progress[0], buffer, sizeof buffer) > 0) {
  }
  close(progress[0]);
  int wstatus = 0;
  waitpid(first, &wstatus, 0);
  EXPECT_EQ(exit_status_of(wstatus), 0);
  EXPECT_EQ(read_file(logs.path() / "err"), "");
  // One run's block: its heading line, its class count, its tables once.
  const std::string status = read_file(scratch.path() / "initial_status.out");
  EXPECT_EQ(count_of(status, "#_of_class_= "), 1u) << status.substr(0, 400);
  EXPECT_EQ(count_of(status, "Node_label ("), 1u);
  EXPECT_NE(read_file(scratch.path() / "good_pair.out"), "");

  // Once the first run has ended, the folder is free again.
  const Run_result third = run_in(scratch.path(), args);
  EXPECT_EQ(third.status, 0) << third.err;
}

TEST(Folder_lock_run, AFolderLockedByAReaderRefusesARun) {
  Scratch_dir scratch;
  scratch.write("hub.txt", hub(3));
  scratch.write("murex.ini", kIni);
  Folder_lock reader;
  ASSERT_EQ(reader.take(scratch.path().string(), Folder_lock::Mode::shared), Folder_lock::Outcome::locked);
  const Run_result refused = run_in(scratch.path(), {"-c", "1", "-f", "hub.txt", "-b", "1"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, std::string(kFolderBusyMessage) + "\a\n");
  EXPECT_FALSE(refused.has_file("initial_status.out"));
  reader.release();
  const Run_result done = run_in(scratch.path(), {"-c", "1", "-f", "hub.txt", "-b", "1"});
  EXPECT_EQ(done.status, 0) << done.err;
}

TEST(Folder_lock, ExclusiveAgainstEveryOtherSharedWithShared) {
  Scratch_dir scratch;
  const std::string folder = scratch.path().string();
  using Mode = Folder_lock::Mode;
  using Outcome = Folder_lock::Outcome;
  {
    Folder_lock a, b;
    ASSERT_EQ(a.take(folder, Mode::exclusive), Outcome::locked);
    EXPECT_EQ(b.take(folder, Mode::exclusive), Outcome::busy);
    EXPECT_EQ(b.take(folder, Mode::shared), Outcome::busy);
    EXPECT_FALSE(b.held());
    a.release();
    EXPECT_EQ(b.take(folder, Mode::exclusive), Outcome::locked);
  }
  {
    Folder_lock a, b, c;
    ASSERT_EQ(a.take(folder, Mode::shared), Outcome::locked);
    EXPECT_EQ(b.take(folder, Mode::shared), Outcome::locked);
    EXPECT_EQ(c.take(folder, Mode::exclusive), Outcome::busy);
    Folder_lock moved = std::move(a);
    b.release();
    EXPECT_EQ(c.take(folder, Mode::exclusive), Outcome::busy);  // the moved lock still holds
  }
  Folder_lock after;
  EXPECT_EQ(after.take(folder, Mode::exclusive), Outcome::locked);  // every lock above ended with its object
  Folder_lock none;
  EXPECT_EQ(none.take((scratch.path() / "missing").string(), Mode::exclusive), Outcome::unsupported);
  EXPECT_FALSE(none.held());
}

}  // namespace
}  // namespace murex::test
