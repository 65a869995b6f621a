// Replays every saved fuzz input of murex-report's run-folder readers
// (tests/fuzz_regressions/report_run_folder/) the way its fuzz target feeds
// it: each must be read or end in a Report_error naming where it went wrong,
// never in another exception or a crash.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "reading_inputs.h"
#include "support/run_murex.h"

namespace murex::report::test {
namespace {

using murex::test::Saved_fuzz_input;

std::vector<Saved_fuzz_input> saved_inputs() {
  auto inputs = murex::test::saved_fuzz_inputs();
  std::erase_if(inputs, [](const auto& input) { return input.target.rfind("report_", 0) != 0; });
  return inputs;
}

class Report_fuzz_regression : public ::testing::TestWithParam<Saved_fuzz_input> {};
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Report_fuzz_regression);

TEST_P(Report_fuzz_regression, IsReadOrEndsInAReportError) {
  const Saved_fuzz_input& saved = GetParam();
  ASSERT_EQ(saved.target, "report_run_folder") << "no reader for the saved inputs of " << saved.target;
  const std::string bytes = murex::test::read_file(saved.path);
  try {
    murex::fuzz::feed_run_folder(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  } catch (const Report_error& error) {
    EXPECT_FALSE(std::string(error.what()).empty());
  } catch (const std::exception& other) {
    FAIL() << "not a Report_error: " << other.what();
  }
}

INSTANTIATE_TEST_SUITE_P(Saved, Report_fuzz_regression, ::testing::ValuesIn(saved_inputs()),
                         [](const auto& info) { return info.param.name; });

// The seed corpus is a run folder as murex leaves it: it passes every check.
TEST(Report_fuzz_seeds, RunFoldersAsMurexLeavesThemPass) {
  for (const char* seed : {"chem_run", "directed_induced_run", "chem_run_with_record"}) {
    SCOPED_TRACE(seed);
    const std::string bytes = murex::test::read_file(std::filesystem::path(MUREX_E2E_DIR).parent_path().parent_path() /
                                                     "fuzz" / "corpus" / "report_run_folder" / seed);
    EXPECT_NO_THROW(murex::fuzz::feed_run_folder(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  }
}

// The fuzz target reaches the run record's check: the seed with a record,
// its good_pair.out cut after the first entry, is refused.
TEST(Report_fuzz_seeds, TheRecordIsChecked) {
  std::string bytes = murex::test::read_file(std::filesystem::path(MUREX_E2E_DIR).parent_path().parent_path() /
                                             "fuzz" / "corpus" / "report_run_folder" / "chem_run_with_record");
  const std::size_t good_pairs = bytes.find('\0') + 1;
  const std::size_t first_end = bytes.find('\n', bytes.find("evaluation= ", good_pairs)) + 1;
  bytes.erase(first_end, bytes.find('\0', good_pairs) - first_end);
  try {
    murex::fuzz::feed_run_folder(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    ADD_FAILURE() << "accepted";
  } catch (const Report_error& error) {
    EXPECT_EQ(std::string(error.what()),
              "good_pair.out: holds 1 pattern, the run wrote 8 (run_record.tsv): it was cut or changed after the run");
  }
}

}  // namespace
}  // namespace murex::report::test
