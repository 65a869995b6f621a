#pragma once
// A small JSON reader for the files murex's companions write (patterns.json):
// objects, arrays, strings (every escape, \u pairs included, kept as UTF-8),
// numbers (kept as their text and as a double), true, false and null.
// A text that is not JSON throws Report_error naming the file and the line.

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace murex::match {

class Json_value {
 public:
  enum class Kind { null, boolean, number, string, array, object };

  Kind kind() const { return kind_; }
  bool is(Kind kind) const { return kind_ == kind; }
  bool boolean() const { return boolean_; }
  double number() const { return number_; }
  // The number as written, or the string's contents.
  const std::string& text() const { return text_; }
  const std::vector<Json_value>& items() const { return items_; }
  // The member named `name`, or nullptr.
  const Json_value* member(const std::string& name) const;
  std::size_t line() const { return line_; }  // where the value starts, from 1

 private:
  friend class Json_reader;
  Kind kind_ = Kind::null;
  bool boolean_ = false;
  double number_ = 0.0;
  std::string text_;
  std::vector<Json_value> items_;
  std::map<std::string, Json_value> members_;
  std::size_t line_ = 0;
};

// Parses the whole of `text` (one value, blanks around it); `file` names it in errors.
Json_value parse_json(const std::string& text, const std::string& file);

}  // namespace murex::match
