// patterns.json read a pattern at a time gives what reading the whole tree
// first gave: the same patterns, and for a faulty file the same error (the
// file's JSON faults before its content faults, wherever they stand).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "match/json_value.h"
#include "match/pattern_set.h"
#include "report/report_error.h"
#include "support/run_murex.h"

namespace murex::match {
namespace {

using Kind = Json_value::Kind;

// The reading before the streaming one: the whole text as one tree, then
// its checks in order.
Pattern_set whole_tree_reading(const std::string& text, const std::string& file) {
  // The whole text is parsed before any content check, so a JSON fault anywhere wins over a
  // content fault. The checks below then fix which content fault is reported first.
  const Json_value root = parse_json(text, file);
  // Every error names the line of the value at fault.
  const auto fail = [&](const Json_value& at, const std::string& what) {
    throw report::Report_error(file, at.line(), what);
  };
  // A missing member is reported at the enclosing object, a member of the wrong kind at the value
  // itself.
  const auto member = [&](const Json_value& object, const std::string& name, Kind kind,
                          const char* kind_name) -> const Json_value& {
    const Json_value* value = object.member(name);
    if (value == nullptr) fail(object, "no \"" + name + "\" here: is this a patterns.json written by murex-report?");
    if (!value->is(kind)) fail(*value, "\"" + name + "\" should be " + kind_name);
    return *value;
  };
  const auto count = [&](const Json_value& object, const std::string& name) {
    const Json_value& value = member(object, name, Kind::number, "a number");
    const double x = value.number();
    // The negated test also refuses NaN. For example, 1.5 fails the floor check, and 0 and -3 fail
    // the lower bound. The 1e15 cap keeps the value a whole number that converts to size_t
    // exactly.
    if (!(x >= 1.0) || x > 1e15 || std::floor(x) != x) fail(value, "\"" + name + "\" should be a whole number from 1");
    return static_cast<std::size_t>(x);
  };
  // Checks run in a fixed order: the root, graph_kind.directed, typing, then each pattern in array
  // order. So with faults in both the head and a pattern, the head's fault is reported.
  if (!root.is(Kind::object)) fail(root, "should hold one object: is this a patterns.json written by murex-report?");
  Pattern_set set;
  set.directed = member(member(root, "graph_kind", Kind::object, "an object"), "directed", Kind::boolean,
                        "true or false")
                     .boolean();
  // typing is optional. When it is present, each setting listed in convert::typing_settings must
  // be a boolean and is stored through its member pointer, and aromaticity must be "open_babel".
  if (const Json_value* typing = root.member("typing"); typing != nullptr) {
    if (!typing->is(Kind::object)) fail(*typing, "\"typing\" should be an object");
    convert::Molecule_typing settings;
    for (const convert::Typing_setting& setting : convert::typing_settings) {
      settings.*setting.flag = member(*typing, setting.name, Kind::boolean, "true or false").boolean();
    }
    const Json_value& aromaticity = member(*typing, "aromaticity", Kind::string, "a string");
    if (aromaticity.text() != "open_babel") {
      fail(aromaticity, "unknown aromaticity \"" + aromaticity.text() + "\" (murex-match reads open_babel's)");
    }
    set.typing = settings;
  }
  // Holds the pattern numbers seen so far, so a repeat fails at the later pattern.
  std::set<std::size_t> numbers;
  // Members this reading never asks for, such as rank, score, classes or format, are looked at
  // only by the parse.
  for (const Json_value& item : member(root, "patterns", Kind::array, "an array").items()) {
    if (!item.is(Kind::object)) fail(item, "a pattern should be an object");
    report::Pattern pattern;
    pattern.index = count(item, "pattern");
    if (!numbers.insert(pattern.index).second) fail(item, "pattern " + std::to_string(pattern.index) + " is given twice");
    for (const Json_value& node : member(item, "nodes", Kind::array, "an array").items()) {
      if (!node.is(Kind::string)) fail(node, "a node label should be a string");
      pattern.nodes.push_back(node.text());
    }
    // An empty nodes array is refused even when the pattern has no links.
    if (pattern.nodes.empty()) fail(item, "pattern " + std::to_string(pattern.index) + " has no nodes");
    for (const Json_value& link : member(item, "links", Kind::array, "an array").items()) {
      if (!link.is(Kind::object)) fail(link, "a link should be an object");
      report::Pattern_link out;
      out.from = count(link, "from");
      out.to = count(link, "to");
      out.label = member(link, "label", Kind::string, "a string").text();
      // Endpoints count from 1, since count refuses 0, so only one above the node count is out of
      // range. For example, "to": 4 on a three-node pattern gives "link to node 4, but only 3
      // nodes".
      if (out.from > pattern.nodes.size() || out.to > pattern.nodes.size()) {
        fail(link, "pattern " + std::to_string(pattern.index) + " has a link to node " +
                       std::to_string(std::max(out.from, out.to)) + ", but only " +
                       std::to_string(pattern.nodes.size()) + " nodes");
      }
      pattern.links.push_back(std::move(out));
    }
    set.patterns.push_back(std::move(pattern));
  }
  return set;
}

// What a reading gives, as text: the patterns, or the error message.
template <class Reading>
std::string outcome(const Reading& read) {
  // Reduces a reading to one string, so two readings compare in a single EXPECT_EQ. Booleans print
  // as 0 or 1, and the four typing flags print only when typing is present.
  try {
    const Pattern_set set = read();
    std::ostringstream out;
    out << "directed " << set.directed << " typing " << set.typing.has_value();
    if (set.typing) out << set.typing->keep_hydrogens << set.typing->charges << set.typing->largest_fragment << set.typing->normalise;
    for (const report::Pattern& p : set.patterns) {
      out << "\n" << p.index << ":";
      for (const std::string& node : p.nodes) out << " [" << node << "]";
      for (const report::Pattern_link& link : p.links) out << " " << link.from << "-" << link.to << ":[" << link.label << "]";
    }
    return out.str();
  } catch (const report::Report_error& error) {
    // An error becomes "error " followed by its message.
    return std::string("error ") + error.what();
  }
}

// Both readings get the name p.json, so their messages can match word for word.
void expect_same(const std::string& text) {
  const std::string before = outcome([&] { return whole_tree_reading(text, "p.json"); });
  const std::string streamed = outcome([&] { return parse_pattern_set(text, "p.json"); });
  EXPECT_EQ(streamed, before) << "for the text\n" << text;
}

// A patterns.json as murex-report writes it, with the members matching
// skips (supports, graph lists, sources, nested objects).
std::string pattern_text(std::size_t index, const std::string& extra = "") {
  const std::string n = std::to_string(index);
  return "    {\n      \"pattern\": " + n + ",\n      \"rank\": " + n +
         ",\n      \"score\": 0.25,\n      \"nodes\": [\"C\", \"N\\u00e9\", \"O \\\"x\\\"\"],\n"
         "      \"links\": [{\"from\": 1, \"to\": 2, \"label_number\": 1, \"label\": \"single\"}, "
         "{\"from\": 2, \"to\": 3, \"label_number\": 2, \"label\": \"dou\\/ble\"}],\n"
         "      \"smarts\": null,\n      \"classes\": [{\"class\": 0, \"support\": 2, \"graphs\": [1, 2, 30], "
         "\"sources\": [\"a\", \"b\"]}, {\"class\": 1, \"support\": 0, \"graphs\": []}],\n"
         "      \"closed\": true" + extra + "\n    }";
}

std::string patterns_file(std::size_t count, const std::string& head = "", const std::string& tail = "") {
  // head goes after graph_kind and tail after the patterns array; a count of 0 gives an empty
  // array.
  std::string text = "{\n  \"format\": 1,\n  \"graph_kind\": {\"directed\": false, \"induced_subgraph\": true},\n" + head +
                     "  \"classes\": [{\"class\": 0, \"file\": \"a.txt\", \"graphs\": 40}],\n  \"patterns\": [\n";
  for (std::size_t k = 1; k <= count; ++k) text += pattern_text(k) + (k < count ? ",\n" : "\n");
  return text + "  ]" + tail + "\n}\n";
}

TEST(Streamed_pattern_set, TheSamePatternsAsTheWholeTree) {
  expect_same(patterns_file(3));
  expect_same(patterns_file(0));
  expect_same(patterns_file(2, "  \"typing\": {\"keep_hydrogens\": false, \"charges\": true, \"largest_fragment\": true, "
                               "\"normalise\": false, \"aromaticity\": \"open_babel\"},\n"));
  // "patterns" before "graph_kind" and "typing".
  expect_same("{\"patterns\": [" + pattern_text(4) + "], \"graph_kind\": {\"directed\": true}}");
  EXPECT_EQ(parse_pattern_set(patterns_file(3), "p.json").patterns.size(), 3u);
}

// Every text a truncated file can be: the error of the whole-tree reading.
TEST(Streamed_pattern_set, EveryTruncationGivesTheSameError) {
  const std::string whole = patterns_file(2);
  // Every prefix is compared, from the empty text to one byte short, so each point where a file
  // could be cut is covered.
  for (std::size_t size = 0; size < whole.size(); ++size) expect_same(whole.substr(0, size));
}

struct Spoilt {
  const char* name;
  std::string text;
};

// Faults of the JSON and of its content, alone and together, anywhere in
// the file: both readings agree on the one error.
TEST(Streamed_pattern_set, FaultsGiveTheSameErrors) {
  const std::string good = patterns_file(3);
  // Replaces the occurrence found after skipping nth earlier ones in text, which defaults to good.
  // The expectation flags a snippet that is not there.
  const auto replaced = [&](const std::string& from, const std::string& to, std::size_t nth = 0,
                            std::string text = "") {
    if (text.empty()) text = good;
    std::size_t at = text.find(from);
    for (std::size_t k = 0; k < nth; ++k) at = text.find(from, at + 1);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
  };
  // Some cases apply two replacements, the inner one first. In the bad-number case, "to": 9 goes
  // into pattern 1 and a leading-zero score into pattern 3, yet the later JSON fault is the one
  // both readings must report.
  const std::vector<Spoilt> cases = {
      {"bad escape in a node", replaced("N\\u00e9", "N\\q")},
      {"bad escape in a skipped member", replaced("\"sources\": [\"a\"", "\"sources\": [\"\\x\"")},
      {"short \\u escape", replaced("N\\u00e9", "N\\u0e", 2)},
      {"lone surrogate", replaced("N\\u00e9", "N\\ud800x", 1)},
      {"pattern number of the wrong type", replaced("\"pattern\": 2", "\"pattern\": \"2\"")},
      {"nodes of the wrong type", replaced("\"nodes\": [", "\"nodes\": {\"a\": [", 1, replaced("\"O \\\"x\\\"\"]", "\"O\"]}", 1))},
      {"node of the wrong type", replaced("\"C\", ", "7, ", 2)},
      {"link of the wrong type", replaced("[{\"from\": 1", "[[1]", 0, replaced("\"label\": \"single\"}", "\"label\": 1}"))},
      {"link label of the wrong type", replaced("\"label\": \"single\"", "\"label\": null", 1)},
      {"link past the nodes", replaced("\"to\": 3", "\"to\": 4", 2)},
      {"pattern twice", replaced("\"pattern\": 3", "\"pattern\": 1")},
      {"pattern not an object", replaced(pattern_text(2), "[1, 2]")},
      {"patterns not an array", replaced("\"patterns\": [", "\"patterns\": {\"x\": [")},
      {"kind not an object", replaced("\"graph_kind\": {\"directed\": false, \"induced_subgraph\": true}", "\"graph_kind\": 3")},
      {"no graph kind", replaced("\"graph_kind\"", "\"graph_kinds\"")},
      {"no patterns", replaced("\"patterns\"", "\"pattern_list\"")},
      {"member twice in a skipped object", replaced("\"support\": 0", "\"support\": 0, \"support\": 1")},
      {"member twice in a pattern", replaced("\"closed\": true", "\"closed\": true, \"rank\": 2", 1)},
      {"member twice at the top", replaced("\"format\": 1", "\"format\": 1, \"format\": 2")},
      {"patterns twice", replaced("\n}\n", ", \"patterns\": []\n}\n")},
      // A content fault early, a JSON fault late: the JSON fault wins.
      {"content fault, then a bad number", replaced("\"score\": 0.25", "\"score\": 01", 2, replaced("\"to\": 3", "\"to\": 9"))},
      {"content fault, then text after the end", replaced("\"pattern\": 2", "\"pattern\": 0") + "x"},
      {"content fault, then a truncation", replaced("\"pattern\": 2", "\"pattern\": 0").substr(0, good.size() - 20)},
      {"content fault, then nesting too deep",
       replaced("\"closed\": true", "\"closed\": " + std::string(300, '['), 2, replaced("\"nodes\": [", "\"nodes\": 1, \"x\": [", 0))},
      {"two content faults: the first pattern's", replaced("\"pattern\": 3", "\"pattern\": -3", 0, replaced("\"to\": 2", "\"to\": 5"))},
      {"content faults in the head and a pattern",
       replaced("\"directed\": false", "\"directed\": 0", 0, replaced("\"pattern\": 1", "\"pattern\": 1.5"))},
      {"not an object", "[" + good + "]"},
      {"empty", ""},
      {"blank", " \n \n"},
  };
  for (const Spoilt& c : cases) {
    SCOPED_TRACE(c.name);
    expect_same(c.text);
    // Every case must fail with a message that starts with the file name and a colon.
    EXPECT_EQ(outcome([&] { return parse_pattern_set(c.text, "p.json"); }).rfind("error p.json:", 0), 0u);
  }
}

// A file larger than the reading's buffer: the same patterns, and an error
// far down the file names its line.
TEST(Streamed_pattern_set, ReadsALargeFileInPieces) {
  murex::test::Scratch_dir scratch;
  const std::filesystem::path path = scratch.path() / "patterns.json";
  // 1500 patterns make the file larger than the reading's buffer.
  std::string text = patterns_file(1500);
  std::ofstream(path, std::ios::binary) << text;
  const Pattern_set set = read_pattern_set(path);
  ASSERT_EQ(set.patterns.size(), 1500u);
  EXPECT_EQ(outcome([&] { return read_pattern_set(path); }), outcome([&] { return whole_tree_reading(text, path.string()); }));
  // The last occurrence sits in the final pattern, near the end of the file. "dou\\/ble" is 8
  // characters, all of them replaced.
  const std::size_t at = text.rfind("dou\\/ble");
  text.replace(at, 8, "dou\\qble");
  std::ofstream(path, std::ios::binary) << text;
  const std::string error = outcome([&] { return read_pattern_set(path); });
  EXPECT_EQ(error, outcome([&] { return whole_tree_reading(text, path.string()); }));
  // Lines count from 1, so the fault's line is one more than the number of newlines before it.
  const auto line = 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n');
  EXPECT_EQ(error, "error " + path.string() + ":" + std::to_string(line) + ": unknown escape \\q");
  // A folder and a missing path each fail with their own message, before any JSON is read.
  EXPECT_EQ(outcome([&] { return read_pattern_set(scratch.path()); }),
            "error " + scratch.path().string() + ": is a folder, not a file");
  EXPECT_EQ(outcome([&] { return read_pattern_set(scratch.path() / "none.json"); }),
            "error " + (scratch.path() / "none.json").string() + ": cannot be opened for reading");
}

}  // namespace
}  // namespace murex::match
