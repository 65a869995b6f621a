#include "text/located_error.h"

namespace murex {
namespace {

std::string located(const std::string& source, std::size_t line, const std::string& detail) {
  // Appended piece by piece: g++ 12 at -O3 warns falsely (-Wrestrict) about
  // the temporaries of `a + ":" + b`.
  std::string text = source;
  if (line != 0) text.append(":").append(std::to_string(line));
  text.append(": ").append(detail);
  return text;
}

}  // namespace

Located_error::Located_error(const std::string& source, std::size_t line, const std::string& detail)
    : std::runtime_error(located(source, line, detail)), source_(source), line_(line), detail_(detail) {}

}  // namespace murex
