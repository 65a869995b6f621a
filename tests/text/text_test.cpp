// Reading text as murex and its companions do: the lines of a stream (where
// a carriage return belongs), blank-separated tokens, leading and whole-token
// integers with their sign rules, and the located error's message.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "text/integers.h"
#include "text/lines.h"
#include "text/located_error.h"
#include "support/run_murex.h"

namespace murex {
namespace {

using test::PrintTo;  // cases print as their names

// ---------------------------------------------------------------------------
// Lines

struct Lines_case {
  const char* name;
  std::string text;
  std::vector<std::string> lines;
  bool last_unended;  // no line feed ends the last line
};

// Only one carriage return directly before a line feed is dropped; one inside a line or ending an
// unended last line is kept, and a lone "\r" after the last line feed forms its own line.
const Lines_case kLinesCases[] = {
    {"Empty", "", {}, false},
    {"LineFeeds", "a\nb\n", {"a", "b"}, false},
    {"CarriageReturnBeforeLineFeedDropped", "a\r\nb\r\n", {"a", "b"}, false},
    {"OnlyOneCarriageReturnDropped", "a\r\r\n", {"a\r"}, false},
    {"CarriageReturnInsideKept", "a\rb\n", {"a\rb"}, false},
    {"LastLineWithoutLineFeed", "a\nb", {"a", "b"}, true},
    {"FinalCarriageReturnKept", "a\r\nb\r", {"a", "b\r"}, true},
    {"EmptyLines", "\n\r\n\n", {"", "", ""}, false},
    {"LoneCarriageReturnAfterLastLineFeed", "a\n\r", {"a", "\r"}, true},
};

class Read_line_test : public ::testing::TestWithParam<Lines_case> {};

TEST_P(Read_line_test, SplitsAtLineFeeds) {
  const Lines_case& c = GetParam();
  std::istringstream in(c.text);
  std::vector<std::string> lines;
  std::vector<bool> unended;
  std::string line;
  while (read_line(in, line)) {
    lines.push_back(line);
    // eof() right after a line is true only when read_line reached the end without a line feed,
    // which the cases expect for the last line at most.
    unended.push_back(in.eof());
  }
  EXPECT_EQ(lines, c.lines);
  // For "Empty" no line is read, so this loop checks nothing and only the empty list is compared.
  for (std::size_t k = 0; k < unended.size(); ++k) {
    EXPECT_EQ(unended[k], c.last_unended && k + 1 == unended.size()) << "line " << k + 1;
  }
  // Reaching the end may set eof and fail, but never bad.
  EXPECT_FALSE(in.bad());
}

// Test names come from the case names, which therefore use only letters, digits and underscores as
// gtest requires.
INSTANTIATE_TEST_SUITE_P(Cases, Read_line_test, ::testing::ValuesIn(kLinesCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Tokens

struct Token_case {
  const char* name;
  std::string line;
  std::vector<std::string> tokens;
};

// Only blanks and tabs separate tokens; vertical tab, form feed and carriage return stay inside
// them, and "//" is an ordinary token, not a comment.
const Token_case kTokenCases[] = {
    {"Empty", "", {}},
    {"BlanksAndTabsOnly", " \t \t", {}},
    {"Runs", "\t1  a\t\t2(x) ", {"1", "a", "2(x)"}},
    {"OtherWhiteSpaceInsideTokens", "a\vb c\fd e\r", {"a\vb", "c\fd", "e\r"}},
    {"SingleToken", "gini", {"gini"}},
    {"IniLine", "  #CEVALFUNC \t\tgini\t 0.5  ", {"#CEVALFUNC", "gini", "0.5"}},
    {"SlashesAreAToken", " // x", {"//", "x"}},
};

class Blank_separated_test : public ::testing::TestWithParam<Token_case> {};

TEST_P(Blank_separated_test, SplitsAtBlanksAndTabsOnly) {
  EXPECT_EQ(blank_separated(GetParam().line), GetParam().tokens);
}

INSTANTIATE_TEST_SUITE_P(Cases, Blank_separated_test, ::testing::ValuesIn(kTokenCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Integers

struct Leading_case {
  const char* name;
  std::string text;
  std::int64_t value;
  std::size_t digits;
  bool negative;
};

// k2To40 is 1099511627776.
constexpr std::int64_t k2To40 = std::int64_t{1} << 40;

// `digits` counts digits only, never the sign, so "-" gives 0 digits yet negative; in "+-3" the
// '+' is the sign and the '-' stops reading. Clamped trace: the 13 digits of 2^40 - 1 plus one
// more give 10995116277759, which is 10 * 2^40 - 1 and at least 2^40, so the final 1 is counted in
// digits (15) but not added to the value.
const Leading_case kLeadingCases[] = {
    {"Empty", "", 0, 0, false},
    {"NoDigits", "(x)", 0, 0, false},
    {"SignOnly", "-", 0, 0, true},
    {"Digits", "12(x)", 12, 2, false},
    {"LeadingZeros", "007", 7, 3, false},
    {"Plus", "+12", 12, 2, false},
    {"Minus", "-12a", -12, 2, true},
    {"SecondSignEndsTheNumber", "+-3", 0, 0, false},
    // 1099511627775 is 2^40 - 1: one more digit is taken, then none.
    {"ClampedFrom2To40On", "109951162777591", k2To40 * 10 - 1, 15, false},
};

class Leading_integer_test : public ::testing::TestWithParam<Leading_case> {};

// leading_integer reads only a prefix, so text after the digits, such as "(x)" or "a", is ignored.
TEST_P(Leading_integer_test, ReadsSignAndDigits) {
  const Leading_case& c = GetParam();
  const Leading_integer read = leading_integer(c.text);
  EXPECT_EQ(read.value, c.value);
  EXPECT_EQ(read.digits, c.digits);
  EXPECT_EQ(read.negative, c.negative);
}

INSTANTIATE_TEST_SUITE_P(Cases, Leading_integer_test, ::testing::ValuesIn(kLeadingCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct Whole_case {
  const char* name;
  std::string text;
  std::optional<std::int64_t> with_plus;     // Plus_sign::accepted
  std::optional<std::int64_t> without_plus;  // Plus_sign::refused
};

// Unlike leading_integer, parse_integer rejects any blank or trailing text; a plus sign is taken
// only under Plus_sign::accepted and never beside a minus. The full signed 64-bit range reads
// back, including INT64_MIN, whose magnitude is one above INT64_MAX, while one past INT64_MAX
// gives nullopt.
const Whole_case kWholeCases[] = {
    {"Digits", "42", 42, 42},
    {"LeadingZeros", "007", 7, 7},
    {"Minus", "-42", -42, -42},
    {"Plus", "+42", 42, std::nullopt},
    {"PlusMinus", "+-42", std::nullopt, std::nullopt},
    {"MinusPlus", "-+42", std::nullopt, std::nullopt},
    {"Empty", "", std::nullopt, std::nullopt},
    {"SignsOnly", "-", std::nullopt, std::nullopt},
    {"PlusOnly", "+", std::nullopt, std::nullopt},
    {"LeadingBlank", " 1", std::nullopt, std::nullopt},
    {"TrailingText", "1x", std::nullopt, std::nullopt},
    {"Largest", "9223372036854775807", INT64_MAX, INT64_MAX},
    {"Smallest", "-9223372036854775808", INT64_MIN, INT64_MIN},
    {"TooLarge", "9223372036854775808", std::nullopt, std::nullopt},
};

class Parse_integer_test : public ::testing::TestWithParam<Whole_case> {};

TEST_P(Parse_integer_test, TakesTheWholeTokenOrNothing) {
  const Whole_case& c = GetParam();
  // Each text is parsed under both sign rules, so every case pins both answers.
  EXPECT_EQ(parse_integer(c.text, Plus_sign::accepted), c.with_plus);
  EXPECT_EQ(parse_integer(c.text, Plus_sign::refused), c.without_plus);
}

INSTANTIATE_TEST_SUITE_P(Cases, Parse_integer_test, ::testing::ValuesIn(kWholeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Located errors

TEST(Located_error, NamesTheSourceAndTheLineWhenThereIsOne) {
  const Located_error on_line("in.txt", 3, "bad value");
  EXPECT_STREQ(on_line.what(), "in.txt:3: bad value");
  EXPECT_EQ(on_line.source(), "in.txt");
  EXPECT_EQ(on_line.line(), 3u);
  EXPECT_EQ(on_line.detail(), "bad value");
  EXPECT_STREQ(Located_error("out", 0, "cannot be written").what(), "out: cannot be written");
}

}  // namespace
}  // namespace murex
