#pragma once
// The error murex-convert and murex-report throw for bad input or a failed
// write: what is wrong and where, a file (or stream) and, when the error is
// about one line, its 1-based number. Its what() is the whole message,
// "<source>:<line>: <detail>", or "<source>: <detail>" without a line.

#include <cstddef>
#include <stdexcept>
#include <string>

namespace murex {

class Located_error : public std::runtime_error {
 public:
  // `line` 0 means the error is about the whole source.
  Located_error(const std::string& source, std::size_t line, const std::string& detail);
  const std::string& source() const { return source_; }
  std::size_t line() const { return line_; }
  // The message without the "<source>:<line>: " prefix.
  const std::string& detail() const { return detail_; }

 private:
  std::string source_;
  std::size_t line_;
  std::string detail_;
};

}  // namespace murex
