// Replays every saved fuzz input of murex-match's patterns.json reader
// (tests/fuzz_regressions/match_patterns/) the way its fuzz target feeds it
// (the bytes are the file): each must be read or end in a Report_error, never
// in another exception or a crash.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "match/pattern_set.h"
#include "report/report_error.h"
#include "support/run_murex.h"

namespace murex::match::test {
namespace {

using murex::test::Saved_fuzz_input;

std::vector<Saved_fuzz_input> saved_inputs() {
  auto inputs = murex::test::saved_fuzz_inputs();
  std::erase_if(inputs, [](const auto& input) { return input.target.rfind("match_", 0) != 0; });
  return inputs;
}

class Match_fuzz_regression : public ::testing::TestWithParam<Saved_fuzz_input> {};
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Match_fuzz_regression);

TEST_P(Match_fuzz_regression, IsReadOrEndsInAReportError) {
  const Saved_fuzz_input& saved = GetParam();
  ASSERT_EQ(saved.target, "match_patterns") << "no reader for the saved inputs of " << saved.target;
  try {
    parse_pattern_set(murex::test::read_file(saved.path), "patterns.json");
  } catch (const report::Report_error& error) {
    EXPECT_FALSE(std::string(error.what()).empty());
  } catch (const std::exception& other) {
    FAIL() << "not a Report_error: " << other.what();
  }
}

INSTANTIATE_TEST_SUITE_P(Saved, Match_fuzz_regression, ::testing::ValuesIn(saved_inputs()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace murex::match::test
