#include "text/located_error.h"

namespace murex {
namespace {

std::string located(const std::string& source, std::size_t line, const std::string& detail) {
  std::string text = source;
  if (line != 0) text += ":" + std::to_string(line);
  return text + ": " + detail;
}

}  // namespace

Located_error::Located_error(const std::string& source, std::size_t line, const std::string& detail)
    : std::runtime_error(located(source, line, detail)), source_(source), line_(line), detail_(detail) {}

}  // namespace murex
