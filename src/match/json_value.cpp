/*
 * Looks up object members by name, and parses a whole text by running Json_reader over a string
 * stream, then refusing anything after the first value.
 */
#include "match/json_value.h"

#include <sstream>

#include "match/json_reader.h"

namespace murex::match {

const Json_value* Json_value::member(const std::string& name) const {
  const auto found = members_.find(name);
  return found == members_.end() ? nullptr : &found->second;
}

Json_value parse_json(const std::string& text, const std::string& file) {
  std::istringstream in(text);
  Json_reader reader(in, file);
  Json_value value = reader.value(0);
  reader.end();
  return value;
}

}  // namespace murex::match
