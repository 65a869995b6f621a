// Replaced files: the new content appears whole under the name, through a
// symbolic link when the name is one, and nothing else is left behind.

#include "base/replaced_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "support/run_murex.h"

namespace murex::test {
namespace {

namespace fs = std::filesystem;

// Only names directly in the folder are listed, so a temporary left beside the target shows up as
// an extra name.
std::set<std::string> names_in(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

TEST(Replaced_file, ReplacesTheFileWhole) {
  Scratch_dir scratch;
  // The earlier content is longer than the new one, so any leftover tail would show in the read.
  scratch.write("good_pair.out", "an earlier result that is longer than the new one\n");
  ASSERT_TRUE(replace_file(scratch.path() / "good_pair.out", "new\n"));
  EXPECT_EQ(read_file(scratch.path() / "good_pair.out"), "new\n");
  EXPECT_EQ(names_in(scratch.path()), std::set<std::string>{"good_pair.out"});
}

TEST(Replaced_file, ALinkStaysAndTheFileItLeadsToIsReplaced) {
  Scratch_dir scratch;
  fs::create_directory(scratch.path() / "results");
  scratch.write("results/good_pair.out", "earlier\n");
  // The relative target resolves against the link's own folder.
  fs::create_symlink("results/good_pair.out", scratch.path() / "good_pair.out");
  ASSERT_TRUE(replace_file(scratch.path() / "good_pair.out", "new\n"));
  EXPECT_TRUE(fs::is_symlink(scratch.path() / "good_pair.out"));
  EXPECT_EQ(read_file(scratch.path() / "results" / "good_pair.out"), "new\n");
  // No temporary remains in either folder.
  EXPECT_EQ(names_in(scratch.path()), (std::set<std::string>{"good_pair.out", "results"}));
  EXPECT_EQ(names_in(scratch.path() / "results"), std::set<std::string>{"good_pair.out"});
}

TEST(Replaced_file, AnUncommittedFileLeavesThePreviousOneAndNoTemporary) {
  Scratch_dir scratch;
  scratch.write("timelog.out", "earlier\n");
  {
    Replaced_file file(scratch.path() / "timelog.out");
    ASSERT_TRUE(file.ok());
    ASSERT_TRUE(file.write("half"));
    // While the replacement is uncommitted, the temporary sits beside the original.
    EXPECT_EQ(names_in(scratch.path()).size(), 2u);
  }
  // Destroying the object without committing keeps the earlier content and removes the temporary.
  EXPECT_EQ(read_file(scratch.path() / "timelog.out"), "earlier\n");
  EXPECT_EQ(names_in(scratch.path()), std::set<std::string>{"timelog.out"});
}

}  // namespace
}  // namespace murex::test
