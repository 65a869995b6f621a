/*
 * Reads murex's text files back: whole-file reads that turn a failure into a Report_error naming
 * the file, plus line splitting, field splitting and integer parsing that defer to murex's own
 * text helpers, so both sides agree on line endings and number forms.
 */
#include "report/text_lines.h"

#include <fstream>
#include <sstream>

#include "report/report_error.h"
#include "text/integers.h"
#include "text/lines.h"

namespace murex::report {

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (read_line(in, line)) lines.push_back(line);
  return lines;
}

std::string read_whole_file(const std::filesystem::path& path) {
  std::error_code ec;
  // is_directory takes an error_code, so a missing path does not throw here and falls through to
  // the open check below.
  if (std::filesystem::is_directory(path, ec)) throw Report_error(path.string(), "is a folder, not a file");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Report_error(path.string(), "cannot be opened for reading");
  std::ostringstream bytes;
  bytes << in.rdbuf();
  // Only badbit is tested, so an empty file gives an empty string rather than an error.
  if (in.bad()) throw Report_error(path.string(), "cannot be read");
  return bytes.str();
}

std::vector<std::string> split_fields(const std::string& text, char separator) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(separator, start);
    if (end == std::string::npos) {
      fields.push_back(text.substr(start));
      return fields;
    }
    fields.push_back(text.substr(start, end - start));
    // Example: "a,,b" with ',' gives "a", "", "b"; a trailing separator adds a last empty field.
    start = end + 1;
  }
}

bool parse_integer(const std::string& text, long long& value) {
  const auto read = murex::parse_integer(text, Plus_sign::refused);
  // value is written only on success, so a failed parse leaves the caller's value as it was.
  if (read) value = *read;
  return read.has_value();
}

}  // namespace murex::report
