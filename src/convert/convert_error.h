#pragma once
// The error every murex-convert reader and writer throws for bad input or a
// failed write. It names the file (or stream) and, when known, the line, so
// the program's single message says exactly where the input went wrong
// (text/located_error.h). The library never prints and never exits:
// warnings go to a caller's sink.

#include <cstddef>
#include <functional>
#include <string>

#include "text/located_error.h"

namespace murex::convert {

class Convert_error : public Located_error {
 public:
  // `line` 0 means the message is about the whole source.
  Convert_error(const std::string& source, std::size_t line, const std::string& message)
      : Located_error(source, line, message) {}
};

// Receives one warning line (without a trailing line end).
using Warning_sink = std::function<void(const std::string&)>;

}  // namespace murex::convert
