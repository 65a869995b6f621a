// Reading patterns.json: the JSON itself, then what murex-match needs of it.
#include <gtest/gtest.h>

#include "match/json_value.h"
#include "match/pattern_set.h"
#include "report/report_error.h"
#include "support/run_murex.h"

namespace murex::match {
namespace {

// parse_json is called directly here, without the patterns.json rules, so any JSON shape is
// accepted; the file name given is only used in error messages.
TEST(Json, ReadsValuesEscapesAndNumbers) {
  const Json_value root = parse_json(
      "{\"a\": [1, -2.5e3, 0.125], \"s\": \"q\\\"\\\\\\/\\n\\u00e9\\ud83d\\ude00\", \"t\": true,\n"
      " \"f\": false, \"n\": null, \"o\": {}}",
      "x.json");
  ASSERT_TRUE(root.is(Json_value::Kind::object));
  const auto& numbers = root.member("a")->items();
  ASSERT_EQ(numbers.size(), 3u);
  // -2.5e3 is kept two ways: number() gives the double -2500.0, while text() keeps the spelling
  // "-2.5e3" as written in the file.
  EXPECT_EQ(numbers[1].number(), -2500.0);
  EXPECT_EQ(numbers[1].text(), "-2.5e3");
  EXPECT_EQ(root.member("s")->text(), "q\"\\/\n\xc3\xa9\xf0\x9f\x98\x80");
  EXPECT_TRUE(root.member("t")->boolean());
  EXPECT_FALSE(root.member("f")->boolean());
  EXPECT_TRUE(root.member("n")->is(Json_value::Kind::null));
  EXPECT_EQ(root.member("f")->line(), 2u);
  // An absent key gives nullptr rather than an error, so callers of member must check the result
  // before using it.
  EXPECT_EQ(root.member("missing"), nullptr);
}

// Each case supplies a name that becomes the test's suffix and the exact message that what() must
// equal in full.
struct Bad_text {
  const char* name;
  std::string text;
  std::string message;  // "<file>:<line>: <what>"
};

class Bad_json : public testing::TestWithParam<Bad_text> {};

// Each text must throw report::Report_error from parse_pattern_set. Returning normally reaches
// FAIL, and any other exception type escapes the catch and also fails the test.
TEST_P(Bad_json, IsRefusedWithFileAndLine) {
  try {
    parse_pattern_set(GetParam().text, "p.json");
    FAIL() << "accepted";
  } catch (const report::Report_error& error) {
    EXPECT_EQ(std::string(error.what()), GetParam().message);
  }
}

const std::string good_head = "{\"graph_kind\": {\"directed\": false},\n\"patterns\": [\n";

INSTANTIATE_TEST_SUITE_P(
    Texts, Bad_json,
    testing::Values(
        Bad_text{"empty", "", "p.json:1: the text ends where a value should start"},
        Bad_text{"unclosed_string", "{\"a\n", "p.json:1: a control character inside a string"},
        Bad_text{"trailing_text", "{} {}", "p.json:1: more text after the JSON value"},
        Bad_text{"leading_zero", "[01]", "p.json:1: a number with a leading zero"},
        Bad_text{"lone_surrogate", "[\"\\udc00\"]", "p.json:1: a lone surrogate in a \\u escape"},
        Bad_text{"missing_comma", "[1\n 2]", "p.json:2: expected ']' to close an array"},
        Bad_text{"deep", std::string(300, '['), "p.json:1: values nested too deeply"},
        Bad_text{"not_patterns", "[]", "p.json:1: should hold one object: is this a patterns.json written by murex-report?"},
        Bad_text{"no_kind", "{\"patterns\": []}",
                 "p.json:1: no \"graph_kind\" here: is this a patterns.json written by murex-report?"},
        Bad_text{"kind_not_bool", "{\"graph_kind\": {\"directed\": 1}, \"patterns\": []}",
                 "p.json:1: \"directed\" should be true or false"},
        Bad_text{"link_past_nodes",
                 good_head + "{\"pattern\": 1, \"nodes\": [\"C\"], \"links\": [\n{\"from\": 1, \"to\": 2, \"label\": \"s\"}]}]}",
                 "p.json:4: pattern 1 has a link to node 2, but only 1 nodes"},
        Bad_text{"node_zero",
                 good_head + "{\"pattern\": 1, \"nodes\": [\"C\"], \"links\": [{\"from\": 0, \"to\": 1, \"label\": \"s\"}]}]}",
                 "p.json:3: \"from\" should be a whole number from 1"},
        Bad_text{"pattern_twice",
                 good_head + "{\"pattern\": 1, \"nodes\": [\"C\"], \"links\": []},\n"
                             "{\"pattern\": 1, \"nodes\": [\"C\"], \"links\": []}]}",
                 "p.json:4: pattern 1 is given twice"},
        Bad_text{"no_nodes", good_head + "{\"pattern\": 2, \"nodes\": [], \"links\": []}]}",
                 "p.json:3: pattern 2 has no nodes"},
        Bad_text{"typing_not_object", "{\"graph_kind\": {\"directed\": false},\n\"typing\": [], \"patterns\": []}",
                 "p.json:2: \"typing\" should be an object"},
        Bad_text{"typing_setting_missing",
                 "{\"graph_kind\": {\"directed\": false}, \"patterns\": [],\n\"typing\": {\"keep_hydrogens\": true}}",
                 "p.json:2: no \"charges\" here: is this a patterns.json written by murex-report?"},
        Bad_text{"typing_other_aromaticity",
                 "{\"graph_kind\": {\"directed\": false}, \"patterns\": [], \"typing\": {\"keep_hydrogens\": true, "
                 "\"charges\": false, \"largest_fragment\": false, \"normalise\": false,\n\"aromaticity\": \"rdkit\"}}",
                 "p.json:2: unknown aromaticity \"rdkit\" (murex-match reads open_babel's)"}),
    [](const auto& info) { return std::string(info.param.name); });

// Members the reader does not need, such as "classes", "rank" and "label_number", are ignored.
// index is the file's "pattern" number (7), not the position in the list, and from and to stay
// 1-based as written.
TEST(Pattern_set, ReadsKindNodesAndLinks) {
  const Pattern_set set = parse_pattern_set(
      "{\"graph_kind\": {\"directed\": true, \"induced_subgraph\": false}, \"classes\": [],\n"
      " \"patterns\": [{\"pattern\": 7, \"rank\": 1, \"nodes\": [\"a\", \"b\"],\n"
      "   \"links\": [{\"from\": 2, \"to\": 1, \"label\": \"x y\", \"label_number\": 3}]}]}",
      "p.json");
  EXPECT_TRUE(set.directed);
  ASSERT_EQ(set.patterns.size(), 1u);
  EXPECT_EQ(set.patterns[0].index, 7u);
  EXPECT_EQ(set.patterns[0].nodes, (std::vector<std::string>{"a", "b"}));
  ASSERT_EQ(set.patterns[0].links.size(), 1u);
  EXPECT_EQ(set.patterns[0].links[0].from, 2u);
  EXPECT_EQ(set.patterns[0].links[0].to, 1u);
  EXPECT_EQ(set.patterns[0].links[0].label, "x y");
  // Without a "typing" member, typing stays empty. With one, the four booleans fill
  // Molecule_typing, and "open_babel" is the accepted aromaticity.
  EXPECT_FALSE(set.typing.has_value());
  const Pattern_set typed = parse_pattern_set(
      "{\"graph_kind\": {\"directed\": false}, \"typing\": {\"keep_hydrogens\": true, \"charges\": false, "
      "\"largest_fragment\": true, \"normalise\": false, \"aromaticity\": \"open_babel\"}, \"patterns\": []}",
      "p.json");
  ASSERT_TRUE(typed.typing.has_value());
  EXPECT_EQ(*typed.typing, (convert::Molecule_typing{true, false, true, false}));
}

}  // namespace
}  // namespace murex::match
