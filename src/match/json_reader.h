#pragma once
// JSON read a piece at a time from a stream, for files too large to hold as
// one tree (a patterns.json of thousands of patterns with their graph
// lists): the caller walks the outer objects and arrays itself and takes
// each value it needs as a small tree (`value`), skipping the others
// (`skip`, which checks them as strictly but keeps nothing). The rules and
// the error messages are those of parse_json (json_value.h), the line
// counted the same way: Report_error naming the file and the line.

#include <cstddef>
#include <functional>
#include <istream>
#include <string>
#include <vector>

#include "match/json_value.h"

namespace murex::match {

class Json_reader {
 public:
  // `in` must outlive the reader; `file` names it in errors.
  Json_reader(std::istream& in, std::string file);

  // Skips blanks and returns the next character without taking it, or -1 at the end.
  int peek();
  std::size_t line() const { return line_; }
  [[noreturn]] void fail(const std::string& what) const;
  [[noreturn]] void fail_at(std::size_t line, const std::string& what) const;

  // The next value as a tree; `depth` is its nesting (0 for the document).
  Json_value value(int depth);
  // Reads past the next value, keeping nothing.
  void skip(int depth);
  // Checks that the next value starts here (not past the end, not nested
  // too deeply), as `value` would before reading it; returns its line.
  std::size_t start_value(int depth);

  // An object whose opening '{' is next: for each member, `member(name)`
  // reads its value (with `value` or `skip` one level deeper, or by walking it).
  // A member given twice is refused once its second value is read.
  void object(const std::function<void(const std::string& name)>& member);
  // An object whose opening '{' is next, as a tree of the members `keep`
  // accepts; every other member's value is read by `other(name)`.
  Json_value object_keeping(int depth, const std::function<bool(const std::string& name)>& keep,
                            const std::function<void(const std::string& name)>& other);
  // An array whose opening '[' is next: `item()` reads each item.
  void array(const std::function<void()>& item);
  // Refuses any text after the document.
  void end();

 private:
  static constexpr int max_depth = 256;

  // At least `count` characters buffered (reading more when needed).
  bool more(std::size_t count) { return end_ - at_ >= count || refill(count); }
  bool refill(std::size_t count);
  void skip_blanks();
  bool take(char c);
  void expect(char c, const char* where);
  bool take_word(const char* word);
  void value_into(Json_value& into, int depth);
  std::string number(double* value);  // null: only checked
  unsigned hex4();
  std::string string();

  std::istream& in_;
  std::string file_;
  std::vector<char> buffer_;
  std::size_t at_ = 0;   // next character in buffer_
  std::size_t end_ = 0;  // characters buffered
  std::size_t line_ = 1;
};

}  // namespace murex::match
