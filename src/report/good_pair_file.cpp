#include "report/good_pair_file.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "report/report_error.h"
#include "report/text_lines.h"
#include "text/integers.h"

namespace murex::report {
namespace {

// The lines of `text` by the rule of split_lines (text_lines.h), as views
// into it: a line ends at a line feed, and a carriage return just before
// that line feed goes with it; a last line without a line feed is kept
// whole, a carriage return at its end included.
std::vector<std::string_view> line_views(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    std::size_t length = end - start;
    if (length != 0 && text[end - 1] == '\r') --length;
    lines.push_back(text.substr(start, length));
    start = end + 1;
  }
  return lines;
}

class Good_pair_parser {
 public:
  Good_pair_parser(const std::string& text, const std::string& file) : lines_(line_views(text)), file_(file) {}

  Good_pair_file parse() {
    Good_pair_file result;
    if (lines_.empty() || lines_[0] != "Good_pairs ") fail(0, "expected the heading \"Good_pairs \"");
    std::size_t at = 1;
    while (at < lines_.size()) {
      if (lines_[at].empty()) {  // tolerate extra empty lines between entries
        ++at;
        continue;
      }
      Good_pair_entry entry;
      entry.line = at + 1;
      entry.node_labels = numbers(at, "node label numbers");
      if (entry.node_labels.empty()) fail(at, "an entry without node label numbers");
      ++at;
      if (at >= lines_.size()) fail(at, "the entry ends before its link code");
      entry.code = sparse_numbers(at, "link code");
      ++at;
      while (at < lines_.size() && lines_[at].starts_with("    ")) {
        entry.graphs.push_back(numbers(at, "graph numbers"));
        ++at;
      }
      if (at >= lines_.size() || !lines_[at].starts_with("evaluation= ")) {
        fail(at, "expected \"evaluation= \" after the graph number lines");
      }
      entry.score_text = std::string(lines_[at].substr(12));
      char* end = nullptr;
      entry.score = std::strtod(entry.score_text.c_str(), &end);
      if (entry.score_text.empty() || end != entry.score_text.c_str() + entry.score_text.size()) {
        fail(at, "the score \"" + entry.score_text + "\" is not a number");
      }
      ++at;
      if (entry.graphs.empty()) fail(entry.line - 1, "the entry lists no class");
      if (result.entries.empty()) {
        result.class_count = entry.graphs.size();
      } else if (entry.graphs.size() != result.class_count) {
        fail(entry.line - 1, "the entry lists " + std::to_string(entry.graphs.size()) + " classes, earlier ones " +
                                 std::to_string(result.class_count));
      }
      result.entries.push_back(std::move(entry));
    }
    return result;
  }

 private:
  [[noreturn]] void fail(std::size_t index, const std::string& what) const {
    throw Report_error(file_, index + 1, what);
  }

  // The blank-separated whole numbers of line `index`.
  std::vector<std::int64_t> numbers(std::size_t index, const char* what) const {
    const std::string_view line = lines_[index];
    std::vector<std::int64_t> values;
    // At most one number per blank-separated word (graph lines list hundreds).
    values.reserve(static_cast<std::size_t>(std::count(line.begin(), line.end(), ' ')) + 1);
    std::size_t start = 0;
    while (start <= line.size()) {
      std::size_t end = line.find(' ', start);
      if (end == std::string_view::npos) end = line.size();
      if (end > start) {
        const std::optional<std::int64_t> value = parse_integer(line.substr(start, end - start), Plus_sign::refused);
        if (!value) fail(index, std::string("bad ") + what + " \"" + std::string(line) + "\"");
        values.push_back(*value);
      }
      start = end + 1;
    }
    return values;
  }

  // The blank-separated whole numbers of line `index` as a sparse code: its
  // length and the numbers other than 0 with their places.
  Sparse_code sparse_numbers(std::size_t index, const char* what) const {
    const std::string_view line = lines_[index];
    Sparse_code code;
    std::size_t start = 0;
    while (start <= line.size()) {
      std::size_t end = line.find(' ', start);
      if (end == std::string_view::npos) end = line.size();
      if (end > start) {
        const std::string_view word = line.substr(start, end - start);
        if (word != "0") {  // nearly every entry of a large pattern's code
          const std::optional<std::int64_t> value = parse_integer(word, Plus_sign::refused);
          if (!value) fail(index, std::string("bad ") + what + " \"" + std::string(line) + "\"");
          if (*value != 0) code.entries.emplace_back(code.length, *value);
        }
        ++code.length;
      }
      start = end + 1;
    }
    return code;
  }

  std::vector<std::string_view> lines_;
  const std::string& file_;
};

}  // namespace

Good_pair_file parse_good_pairs(const std::string& text, const std::string& file) {
  return Good_pair_parser(text, file).parse();
}

Good_pair_file read_good_pairs(const std::filesystem::path& path) {
  return parse_good_pairs(read_whole_file(path), path.string());
}

}  // namespace murex::report
