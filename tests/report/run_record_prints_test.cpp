// The check against the run record compares the class files by the bytes
// the report parsed, not by a second reading of the files: a class file
// changed between the two readings is still caught.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "report/report_error.h"
#include "report/run_folder_check.h"
#include "report_test_support.h"
#include "text/run_record.h"
#include "text/sha256.h"

namespace murex::report::test {
namespace {

namespace fs = std::filesystem;
using murex::test::read_file;
using murex::test::Scratch_dir;

File_print print_of(const std::string& bytes) { return File_print{bytes.size(), sha256_hex(bytes)}; }

TEST(Run_record_prints, ClassFilesAreComparedByTheBytesParsed) {
  Scratch_dir scratch;
  make_run(scratch, "chem", chem_fixture_args);
  const fs::path run = scratch.path();
  const auto recorded = record_run(run, {"active.txt", "inactive.txt"});
  ASSERT_TRUE(recorded.has_value());
  write_file(run / run_record_name, run_record_text(*recorded));
  const std::string active = read_file(run / "active.txt");
  std::string inactive = read_file(run / "inactive.txt");
  std::string edited = inactive;
  edited.replace(edited.find("2(double)"), 9, "2(single)");

  struct Case {
    const char* name;
    std::vector<std::optional<File_print>> prints;  // of the bytes "parsed"
    std::string on_disk;                             // inactive.txt when the check runs
    std::string error;                               // "" when proven
  };
  const std::vector<Case> cases = {
      {"the bytes on disk parsed", {print_of(active), print_of(inactive)}, inactive, ""},
      // Parsed before it was put back as the run read it: the parsed bytes count.
      {"other bytes parsed, the run's on disk now", {print_of(active), print_of(edited)}, inactive,
       "is not the class file the run read"},
      // Parsed as the run read them, changed since: the report holds the run's data.
      {"the run's bytes parsed, other bytes on disk now", {print_of(active), print_of(inactive)}, edited, ""},
      {"no print (not read): the file is read", {print_of(active), std::nullopt}, inactive, ""},
      {"no print, and the file changed", {print_of(active), std::nullopt}, edited,
       "is not the class file the run read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_file(run / "inactive.txt", c.on_disk);
    std::ostringstream err;
    if (c.error.empty()) {
      EXPECT_TRUE(check_against_run_record(run, {"active.txt", "inactive.txt"}, c.prints, err));
    } else {
      try {
        check_against_run_record(run, {"active.txt", "inactive.txt"}, c.prints, err);
        ADD_FAILURE() << "not refused";
      } catch (const Report_error& error) {
        const std::string what = error.what();
        EXPECT_NE(what.find("inactive.txt: " + c.error), std::string::npos) << what;
      }
    }
    EXPECT_EQ(err.str(), "");
  }
}

}  // namespace
}  // namespace murex::report::test
