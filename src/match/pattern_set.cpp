#include "match/pattern_set.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "match/json_value.h"
#include "report/report_error.h"
#include "report/text_lines.h"

namespace murex::match {
namespace {

using Kind = Json_value::Kind;

class Reader {
 public:
  explicit Reader(const std::string& file) : file_(file) {}

  [[noreturn]] void fail(const Json_value& where, const std::string& what) const {
    throw report::Report_error(file_, where.line(), what);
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

}  // namespace

Pattern_set parse_pattern_set(const std::string& text, const std::string& file) {
  const Json_value root = parse_json(text, file);
  const Reader read(file);
  if (!root.is(Kind::object)) read.fail(root, "should hold one object: is this a patterns.json written by murex-report?");
  Pattern_set set;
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
  std::set<std::size_t> numbers;
  for (const Json_value& item : read.member(root, "patterns", Kind::array, "an array").items()) {
    if (!item.is(Kind::object)) read.fail(item, "a pattern should be an object");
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
    set.patterns.push_back(std::move(pattern));
  }
  return set;
}

Pattern_set read_pattern_set(const std::filesystem::path& path) {
  return parse_pattern_set(report::read_whole_file(path), path.string());
}

}  // namespace murex::match
