// The check against the run record compares the files the report parsed by
// the bytes it parsed, not by a second reading of the files: a file changed
// between the two readings is still caught.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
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

// One byte of `text` changed, the size kept.
std::string edited(std::string text) {
  const std::size_t at = text.find_last_of("0123456789");
  text[at] = text[at] == '1' ? '2' : '1';
  return text;
}

TEST(Run_record_prints, FilesAreComparedByTheBytesParsed) {
  Scratch_dir scratch;
  make_run(scratch, "chem", chem_fixture_args);
  const fs::path run = scratch.path();
  const auto recorded = record_run(run, {"active.txt", "inactive.txt"});
  ASSERT_TRUE(recorded.has_value());
  write_file(run / run_record_name, run_record_text(*recorded));
  const std::vector<std::string> class_files = {"active.txt", "inactive.txt"};

  struct Case {
    const char* name;
    const char* file;      // the parsed file the case is about
    bool parsed_edited;    // the bytes parsed were changed (else they are the run's)
    bool disk_edited;      // the file on disk is changed when the check runs
    bool printed = true;   // its print is given (else the check reads the file)
    std::string error;     // "" when proven; "warning" when left out as of an earlier run
  };
  const std::vector<Case> cases = {
      {"the run's bytes parsed and on disk", "inactive.txt", false, false, true, ""},
      // Parsed before it was put back as the run read it: the parsed bytes count.
      {"a class file: other bytes parsed, the run's on disk now", "inactive.txt", true, false, true,
       "inactive.txt: is not the class file the run read"},
      // Parsed as the run read them, changed since: the report holds the run's data.
      {"a class file: the run's bytes parsed, other bytes on disk now", "inactive.txt", false, true, true, ""},
      {"a class file without a print is read", "inactive.txt", false, true, false,
       "inactive.txt: is not the class file the run read"},
      {"good_pair.out: other bytes parsed", "good_pair.out", true, false, true,
       "good_pair.out: is not the good_pair.out the run wrote"},
      {"good_pair.out: the run's bytes parsed", "good_pair.out", false, true, true, ""},
      {"initial_status.out: other bytes parsed", "initial_status.out", true, false, true, "warning"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scratch_dir copy;
    fs::copy(run, copy.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    std::map<fs::path, File_print> parsed;
    for (const char* name : {"active.txt", "inactive.txt", "initial_status.out", "good_pair.out"}) {
      const std::string bytes = read_file(run / name);
      const bool is_case = std::string(name) == c.file;
      if (is_case && c.disk_edited) write_file(copy.path() / name, edited(bytes));
      if (is_case && !c.printed) continue;
      parsed[copy.path() / name] = print_of(is_case && c.parsed_edited ? edited(bytes) : bytes);
    }
    std::ostringstream err;
    if (c.error.empty() || c.error == "warning") {
      EXPECT_EQ(check_against_run_record(copy.path(), class_files, parsed, err), c.error.empty());
      EXPECT_EQ(err.str().find("is of an earlier run") != std::string::npos, c.error == "warning") << err.str();
    } else {
      try {
        check_against_run_record(copy.path(), class_files, parsed, err);
        ADD_FAILURE() << "not refused";
      } catch (const Report_error& error) {
        const std::string what = error.what();
        EXPECT_NE(what.find(c.error), std::string::npos) << what;
      }
    }
  }
}

}  // namespace
}  // namespace murex::report::test
