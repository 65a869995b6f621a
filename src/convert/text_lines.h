#pragma once
// Line-by-line reading of the plain-text inputs (TU files, gSpan files,
// class files, label-name files) with the small parsing helpers they share.

#include <cstddef>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

namespace murex::convert {

// Reads lines by murex's rule (text/lines.h) and counts them from 1, with one
// leniency for files written elsewhere: a carriage return at the very end of
// the file, with no line feed after it, is dropped too (murex keeps it as part
// of its last line).
class Text_lines {
 public:
  Text_lines(std::istream& in, std::string source) : in_(in), source_(std::move(source)) {}
  bool next();  // false at the end of the stream
  const std::string& line() const { return line_; }
  std::size_t number() const { return number_; }
  const std::string& source() const { return source_; }
  // Throws Convert_error naming this source and the current line.
  [[noreturn]] void fail(const std::string& message) const;

 private:
  std::istream& in_;
  std::string source_;
  std::string line_;
  std::size_t number_ = 0;
};

// White space in these files, written by other tools, is wider than the
// blanks and tabs of murex's own files (text/lines.h): a carriage return, a
// vertical tab or a form feed separates too.

// White space at both ends removed.
std::string_view trimmed(std::string_view text);
// Splits on runs of white space.
std::vector<std::string> space_separated(std::string_view text);
// Whether `c` separates values in these files.
bool is_space(char c);

}  // namespace murex::convert
