#include "match/pattern_set.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <fstream>
#include <set>
#include <sstream>

#include "match/json_reader.h"
#include "match/json_value.h"
#include "report/report_error.h"

namespace murex::match {
namespace {

using Kind = Json_value::Kind;

class Reader {
 public:
  explicit Reader(const std::string& file) : file_(file) {}

  [[noreturn]] void fail(const Json_value& where, const std::string& what) const { fail_at(where.line(), what); }
  [[noreturn]] void fail_at(std::size_t line, const std::string& what) const {
    throw report::Report_error(file_, line, what);
  }

  const Json_value& member(const Json_value& object, const std::string& name, Kind kind, const char* kind_name) const {
    const Json_value* value = object.member(name);
    if (value == nullptr) fail(object, "no \"" + name + "\" here: is this a patterns.json written by murex-report?");
    if (!value->is(kind)) fail(*value, "\"" + name + "\" should be " + kind_name);
    return *value;
  }

  // A whole number from `low` up.
  std::size_t count(const Json_value& object, const std::string& name, std::size_t low) const {
    const Json_value& value = member(object, name, Kind::number, "a number");
    const double x = value.number();
    if (!(x >= static_cast<double>(low)) || x > 1e15 || std::floor(x) != x) {
      fail(value, "\"" + name + "\" should be a whole number from " + std::to_string(low));
    }
    return static_cast<std::size_t>(x);
  }

 private:
  const std::string& file_;
};

// The pattern `item` describes; throws Report_error when it is not one.
// `numbers` holds the pattern numbers met so far.
report::Pattern pattern_of(const Json_value& item, const Reader& read, std::set<std::size_t>& numbers) {
  report::Pattern pattern;
  pattern.index = read.count(item, "pattern", 1);
  if (!numbers.insert(pattern.index).second) {
    read.fail(item, "pattern " + std::to_string(pattern.index) + " is given twice");
  }
  for (const Json_value& node : read.member(item, "nodes", Kind::array, "an array").items()) {
    if (!node.is(Kind::string)) read.fail(node, "a node label should be a string");
    pattern.nodes.push_back(node.text());
  }
  if (pattern.nodes.empty()) read.fail(item, "pattern " + std::to_string(pattern.index) + " has no nodes");
  for (const Json_value& link : read.member(item, "links", Kind::array, "an array").items()) {
    if (!link.is(Kind::object)) read.fail(link, "a link should be an object");
    report::Pattern_link out;
    out.from = read.count(link, "from", 1);
    out.to = read.count(link, "to", 1);
    out.label = read.member(link, "label", Kind::string, "a string").text();
    if (out.from > pattern.nodes.size() || out.to > pattern.nodes.size()) {
      read.fail(link, "pattern " + std::to_string(pattern.index) + " has a link to node " +
                          std::to_string(std::max(out.from, out.to)) + ", but only " +
                          std::to_string(pattern.nodes.size()) + " nodes");
    }
    pattern.links.push_back(std::move(out));
  }
  return pattern;
}

}  // namespace

// The file is read one pattern at a time: the patterns array is walked
// item by item, each item held as a tree of the three members matching
// needs (the graph lists and scores are skipped), so memory stays near one
// pattern's size beside the patterns kept. The errors are those of reading
// the whole tree first: any fault of the JSON anywhere in the file comes
// before a fault of its contents, and those come in the order the checks
// below make them (the graph kind, the typing, the patterns array, then the
// patterns in order), whatever the order of the members in the file.
Pattern_set parse_pattern_set(std::istream& in, const std::string& file) {
  Json_reader json(in, file);
  const Reader read(file);
  const std::size_t root_line = json.start_value(0);
  if (json.peek() != '{') {
    json.skip(0);
    json.end();
    read.fail_at(root_line, "should hold one object: is this a patterns.json written by murex-report?");
  }
  Pattern_set set;
  std::set<std::size_t> numbers;
  bool patterns_given = false;
  bool patterns_array = false;
  std::size_t patterns_line = 0;
  std::exception_ptr pattern_fault;  // the first pattern that is not one
  const auto patterns = [&] {
    patterns_given = true;
    patterns_line = json.start_value(1);
    patterns_array = json.peek() == '[';
    if (!patterns_array) {
      json.skip(1);
      return;
    }
    json.array([&] {
      const std::size_t line = json.start_value(2);
      if (pattern_fault) {
        json.skip(2);
      } else if (json.peek() != '{') {
        json.skip(2);
        pattern_fault = std::make_exception_ptr(report::Report_error(file, line, "a pattern should be an object"));
      } else {
        const Json_value item = json.object_keeping(
            2, [](const std::string& name) { return name == "pattern" || name == "nodes" || name == "links"; },
            [&](const std::string&) { json.skip(3); });
        try {
          set.patterns.push_back(pattern_of(item, read, numbers));
        } catch (const report::Report_error&) {
          pattern_fault = std::current_exception();
        }
      }
    });
  };
  const Json_value root = json.object_keeping(
      0, [](const std::string& name) { return name == "graph_kind" || name == "typing"; },
      [&](const std::string& name) {
        if (name == "patterns") {
          patterns();
        } else {
          json.skip(1);
        }
      });
  json.end();

  const Json_value& kind = read.member(root, "graph_kind", Kind::object, "an object");
  set.directed = read.member(kind, "directed", Kind::boolean, "true or false").boolean();
  if (const Json_value* typing = root.member("typing"); typing != nullptr) {
    if (!typing->is(Kind::object)) read.fail(*typing, "\"typing\" should be an object");
    convert::Molecule_typing settings;
    for (const convert::Typing_setting& setting : convert::typing_settings) {
      settings.*setting.flag = read.member(*typing, setting.name, Kind::boolean, "true or false").boolean();
    }
    const Json_value& aromaticity = read.member(*typing, "aromaticity", Kind::string, "a string");
    if (aromaticity.text() != "open_babel") {
      read.fail(aromaticity, "unknown aromaticity \"" + aromaticity.text() + "\" (murex-match reads open_babel's)");
    }
    set.typing = settings;
  }
  if (!patterns_given) read.fail(root, "no \"patterns\" here: is this a patterns.json written by murex-report?");
  if (!patterns_array) read.fail_at(patterns_line, "\"patterns\" should be an array");
  if (pattern_fault) std::rethrow_exception(pattern_fault);
  return set;
}

Pattern_set parse_pattern_set(const std::string& text, const std::string& file) {
  std::istringstream in(text);
  return parse_pattern_set(in, file);
}

Pattern_set read_pattern_set(const std::filesystem::path& path) {
  // The checks and messages of reading a whole file (report/text_lines.h).
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) throw report::Report_error(path.string(), "is a folder, not a file");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw report::Report_error(path.string(), "cannot be opened for reading");
  return parse_pattern_set(in, path.string());
}

}  // namespace murex::match
