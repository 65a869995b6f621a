#include "report/staged_output.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <unistd.h>

#include "report/report_error.h"

namespace murex::report {
namespace {

namespace fs = std::filesystem;

class Staged_output_test : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("murex-staged-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  static std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  fs::path dir_;
};

// Pieces of every size, single characters and runs longer than a block,
// arrive whole and in order.
TEST_F(Staged_output_test, StreamedFileHoldsEveryPieceInOrder) {
  std::string expected;
  {
    Staged_output output(dir_);
    output.write("big.txt", [&](std::ostream& out) {
      for (std::size_t k = 0; k < 3000; ++k) {
        const std::string piece(k % 7 == 0 ? 1500 : k % 5, static_cast<char>('a' + k % 26));
        out << piece << static_cast<char>('0' + k % 10);
        expected += piece;
        expected += static_cast<char>('0' + k % 10);
      }
      const std::string run(3u << 20, 'z');
      out.write(run.data(), static_cast<std::streamsize>(run.size()));
      expected += run;
      out << "end\n";
      expected += "end\n";
    });
    output.write("small.txt", [](std::ostream& out) { out << "x"; });
    output.write("empty.txt", [](std::ostream&) {});
    output.commit("small.txt");
  }
  EXPECT_EQ(read(dir_ / "big.txt"), expected);
  EXPECT_EQ(read(dir_ / "small.txt"), "x");
  EXPECT_TRUE(fs::exists(dir_ / "empty.txt"));
  EXPECT_EQ(fs::file_size(dir_ / "empty.txt"), 0u);
}

// A writer that fails leaves nothing in the output folder; a file that
// cannot be made is an error naming it.
TEST_F(Staged_output_test, FailedWritesLeaveNothing) {
  {
    Staged_output output(dir_);
    EXPECT_THROW(output.write("part.txt",
                              [](std::ostream& out) {
                                out << std::string(2u << 20, 'p');
                                throw std::runtime_error("stopped");
                              }),
                 std::runtime_error);
    try {
      output.write("no-such-folder/file.txt", [](std::ostream& out) { out << "x"; });
      ADD_FAILURE() << "no error";
    } catch (const Report_error& error) {
      EXPECT_NE(std::string(error.what()).find("no-such-folder/file.txt"), std::string::npos) << error.what();
    }
  }
  // The output folder was made for this output: it goes too.
  EXPECT_FALSE(fs::exists(dir_));
  // One that was there before stays, as it was.
  fs::create_directory(dir_);
  std::ofstream(dir_ / "earlier.txt") << "earlier";
  {
    Staged_output output(dir_);
    output.write("part.txt", "x");
  }
  EXPECT_FALSE(fs::exists(dir_ / "part.txt"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

// A new report replaces an earlier one whole: its drawings folder (many
// files, a folder inside it, a symbolic link leading out of it) is retired
// and removed with the staging folder; what the link leads to stays, and
// nothing but the new report is left.
TEST_F(Staged_output_test, CommitReplacesAnEarlierReportWhole) {
  const fs::path outside = dir_.string() + "-outside";
  fs::remove_all(outside);
  fs::create_directories(outside / "kept");
  std::ofstream(outside / "kept" / "file.txt") << "outside";
  fs::create_directories(dir_ / "patterns" / "inner" / "deeper");
  for (int k = 1; k <= 300; ++k) {
    std::ofstream(dir_ / "patterns" / ("pattern_" + std::to_string(k) + ".dot")) << "old " << k;
  }
  std::ofstream(dir_ / "patterns" / "inner" / "deeper" / "x.svg") << "old";
  fs::create_directory_symlink(outside / "kept", dir_ / "patterns" / "link");
  std::ofstream(dir_ / "report.html") << "old page";
  std::ofstream(dir_ / "notes.txt") << "the user's";
  {
    Staged_output output(dir_);
    fs::create_directory(output.staged("patterns"));
    for (int k = 1; k <= 2; ++k) {
      output.write("patterns/pattern_" + std::to_string(k) + ".dot", "new " + std::to_string(k));
    }
    output.write("report.html", "new page");
    output.commit("report.html");
  }
  EXPECT_EQ(read(dir_ / "report.html"), "new page");
  EXPECT_EQ(read(dir_ / "notes.txt"), "the user's");  // not the report's: left as it was
  EXPECT_EQ(read(dir_ / "patterns" / "pattern_2.dot"), "new 2");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "patterns"), fs::directory_iterator()), 2);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 3);  // no staging folder
  EXPECT_EQ(read(outside / "kept" / "file.txt"), "outside");
  fs::remove_all(outside);
}

// Whole texts are written as given, and a file that cannot be made is an
// error naming its place in the output folder.
TEST_F(Staged_output_test, TextWritesAreWholeOrAnError) {
  Staged_output output(dir_);
  const std::string text = std::string(5u << 20, 'q') + "\r\nend";
  output.write("text.txt", text);
  EXPECT_EQ(read(output.staged("text.txt")), text);
  try {
    output.write("missing/text.txt", "x");
    ADD_FAILURE() << "no error";
  } catch (const Report_error& error) {
    EXPECT_EQ(error.source(), (dir_ / "missing/text.txt").string());
  }
}

}  // namespace
}  // namespace murex::report
