/*
 * Reads numbered lines with a lenient last-line ending, and trims or splits text on a wider
 * white-space set than the blank and tab of murex's own files.
 */
#include "convert/text_lines.h"

#include "convert/convert_error.h"
#include "text/lines.h"

namespace murex::convert {
// Line feed is left out because lines are already split on it.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

bool Text_lines::next() {
  if (!read_line(in_, line_)) return false;
  // This applies only at the end of the stream: a carriage return before a line feed stays in the
  // line.
  if (in_.eof() && !line_.empty() && line_.back() == '\r') line_.pop_back();
  ++number_;
  return true;
}

void Text_lines::fail(const std::string& message) const { throw Convert_error(source_, number_, message); }

// The result views the caller's text, so that text must outlive it.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  return text;
}

std::vector<std::string> space_separated(std::string_view text) {
  std::vector<std::string> tokens;
  std::size_t k = 0;
  while (k < text.size()) {
    while (k < text.size() && is_space(text[k])) ++k;
    const std::size_t start = k;
    while (k < text.size() && !is_space(text[k])) ++k;
    // For example " a\tb " gives {"a", "b"}, and an all-space text gives no tokens.
    if (k > start) tokens.emplace_back(text.substr(start, k - start));
  }
  return tokens;
}

}  // namespace murex::convert
