/*
 * Reads lines that end only at a line feed, and splits them into tokens at blanks and tabs only.
 */
#include "text/lines.h"

namespace murex {

bool read_line(std::istream& in, std::string& line) {
  if (!std::getline(in, line)) return false;
  // A stream at eof means the line had no line feed, so its final carriage return is kept.
  if (!in.eof() && !line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

std::vector<std::string> blank_separated(std::string_view line) {
  std::vector<std::string> tokens;
  std::size_t k = 0;
  while (k < line.size()) {
    while (k < line.size() && is_blank(line[k])) ++k;
    const std::size_t start = k;
    while (k < line.size() && !is_blank(line[k])) ++k;
    if (k > start) tokens.emplace_back(line.substr(start, k - start));
  }
  return tokens;
}

}  // namespace murex
