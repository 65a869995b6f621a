// A commit that replaces a previous report's folder of many files leaves
// exactly the new report, whether the old files go on one thread or several.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>

#include "report/staged_output.h"

namespace murex::report {
namespace {

namespace fs = std::filesystem;

std::set<std::string> names_in(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

TEST(Staged_commit, ReplacesAFolderOfManyFilesWholly) {
  for (const unsigned threads : {1u, 0u, 4u}) {
    SCOPED_TRACE(threads);
    const fs::path dir = fs::temp_directory_path() / ("murex-staged-commit-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    {
      Staged_output first(dir);
      fs::create_directory(first.staged("patterns"));
      for (int k = 0; k < 300; ++k) first.write("patterns/old_" + std::to_string(k) + ".dot", "old");
      // A folder and a link among the old files: removed, the link not followed.
      fs::create_directory(first.staged("patterns/inner"));
      first.write("patterns/inner/deep.txt", "deep");
      fs::create_symlink(dir / "kept.txt", first.staged("patterns/link"));
      first.write("page.html", "old page");
      first.commit("page.html");
    }
    {
      std::ofstream(dir / "kept.txt") << "kept";
      Staged_output second(dir);
      fs::create_directory(second.staged("patterns"));
      for (int k = 0; k < 3; ++k) second.write("patterns/new_" + std::to_string(k) + ".dot", "new");
      second.write("page.html", "new page");
      second.commit("page.html", threads);
    }
    EXPECT_EQ(names_in(dir / "patterns"), (std::set<std::string>{"new_0.dot", "new_1.dot", "new_2.dot"}));
    // No staging folder stays; the file the old link named is untouched.
    EXPECT_EQ(names_in(dir), (std::set<std::string>{"kept.txt", "page.html", "patterns"}));
    fs::remove_all(dir);
  }
}

}  // namespace
}  // namespace murex::report
