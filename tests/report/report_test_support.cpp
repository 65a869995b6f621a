/*
 * Builds murex run folders from fixtures, runs the murex-report binary, edits files in place,
 * writes synthetic class files, and reads report outputs back as words, CSV rows or a JSON
 * validity verdict. make_run copies a fixture and runs murex, so it prepares the folder that
 * run_report is then pointed at. The helpers report problems with ADD_FAILURE, so the calling test
 * keeps going. The JSON checker walks the text once with a single cursor and recurses into nested
 * values.
 */
#include "report_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>

namespace murex::report::test {

namespace fs = std::filesystem;

murex::test::Run_result make_run(murex::test::Scratch_dir& scratch, const std::string& fixture,
                                 const std::vector<std::string>& args) {
  for (const auto& entry : fs::directory_iterator(fs::path(MUREX_REPORT_FIXTURES) / fixture)) {
    // copy_file throws when the target already exists, so the scratch folder must not already hold
    // a file of the same name.
    fs::copy_file(entry.path(), scratch.path() / entry.path().filename());
  }
  auto result = murex::test::run_in(scratch.path(), args);
  // The result is still returned, so the test can inspect err or status after the recorded
  // failure.
  if (result.status != 0) ADD_FAILURE() << "murex failed on fixture " << fixture << ":\n" << result.err;
  return result;
}

murex::test::Run_result run_report(const fs::path& dir, const std::vector<std::string>& args) {
  return murex::test::run_in(dir, args, MUREX_REPORT_BINARY);
}

void write_file(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

void replace_in(const fs::path& file, const std::string& from, const std::string& to) {
  std::string text = murex::test::read_file(file);
  const std::size_t at = text.find(from);
  if (at == std::string::npos) {
    ADD_FAILURE() << "no \"" << from << "\" in " << file;
    return;
  }
  // Only the first occurrence is replaced; later ones stay.
  text.replace(at, from.size(), to);
  write_file(file, text);
}

std::string hub_class_file(int graphs, int a_leaves, int c_leaves) {
  std::string text;
  for (int g = 0; g < graphs; ++g) {
    // A blank line separates consecutive graphs.
    if (g > 0) text += "\n";
    text += "1 b\n";
    int line = 2;
    // The extra leaves cycle with g: for a_leaves 6, graphs 0 to 5 get 6, 7, 8, 6, 7, 8 "a"
    // leaves. Node numbers continue from 2 after hub 1.
    for (int k = 0; k < a_leaves + g % 3; ++k) text += std::to_string(line++) + " a 1(x)\n";
    for (int k = 0; k < c_leaves; ++k) text += std::to_string(line++) + " c 1(x)\n";
  }
  return text;
}

std::set<std::string> words_of(const std::string& text) {
  std::set<std::string> found;
  std::size_t at = 0;
  while (at < text.size()) {
    // find returns npos past the last blank, and min clamps it to the text's end.
    const std::size_t end = std::min(text.find(' ', at), text.size());
    // Runs of blanks add no empty word, so "3  5" gives {"3", "5"}.
    if (end > at) found.insert(text.substr(at, end - at));
    at = end + 1;
  }
  return found;
}

std::vector<std::vector<std::string>> parse_csv(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  std::string field;
  bool quoted = false;
  bool row_started = false;
  for (std::size_t k = 0; k < text.size(); ++k) {
    const char c = text[k];
    if (quoted) {
      // Inside quotes a doubled quote is one literal quote: "a""b" gives a"b.
      if (c == '"' && k + 1 < text.size() && text[k + 1] == '"') {
        field += '"';
        ++k;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      quoted = true;
      row_started = true;
    } else if (c == ',') {
      row.push_back(field);
      field.clear();
      row_started = true;
    } else if (c == '\r' || c == '\n') {
      // CRLF counts as one line end; a lone CR or LF also ends the row.
      if (c == '\r' && k + 1 < text.size() && text[k + 1] == '\n') ++k;
      row.push_back(field);
      rows.push_back(row);
      row.clear();
      field.clear();
      // row_started keeps a final newline from adding an empty trailing row, while a blank line in
      // the middle still yields a row of one empty field.
      row_started = false;
    } else {
      field += c;
      row_started = true;
    }
  }
  // A last line with no line end is still kept.
  if (row_started) {
    row.push_back(field);
    rows.push_back(row);
  }
  return rows;
}

}  // namespace murex::report::test

namespace murex::report::test {
namespace {

class Json_checker {
 public:
  explicit Json_checker(const std::string& text) : text_(text) {}

  bool check(std::size_t& where) {
    // The comma operator skips trailing white space before requiring the end of the text, so "1 x"
    // fails with where at 2.
    const bool good = value() && (space(), at_ == text_.size());
    where = at_;
    return good;
  }

 private:
  void space() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\r' || text_[at_] == '\t')) {
      ++at_;
    }
  }
  bool literal(const char* word) {
    const std::string w(word);
    if (text_.compare(at_, w.size(), w) != 0) return false;
    at_ += w.size();
    return true;
  }
  bool digits() {
    const std::size_t start = at_;
    while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
    return at_ > start;
  }
  bool number() {
    // value() has already checked that at_ is in range before calling this.
    if (text_[at_] == '-') ++at_;
    // After a leading 0 no digits are read, so "012" stops at the 1, and check rejects it because
    // the text continues.
    if (at_ < text_.size() && text_[at_] == '0') {
      ++at_;
    } else if (!digits()) {
      return false;
    }
    // A fraction needs at least one digit, so "1." fails.
    if (at_ < text_.size() && text_[at_] == '.' && (++at_, !digits())) return false;
    if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
      ++at_;
      if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
      if (!digits()) return false;
    }
    return true;
  }
  bool string() {
    ++at_;  // the opening quote
    while (at_ < text_.size()) {
      const auto c = static_cast<unsigned char>(text_[at_]);
      if (c == '"') {
        ++at_;
        return true;
      }
      // Raw control bytes below 0x20 must be escaped.
      if (c < 0x20) return false;
      if (c == '\\') {
        ++at_;
        if (at_ >= text_.size()) return false;
        const char e = text_[at_];
        if (e == 'u') {
          for (int k = 0; k < 4; ++k) {
            ++at_;
            if (at_ >= text_.size() || !std::isxdigit(static_cast<unsigned char>(text_[at_]))) return false;
          }
        } else if (std::string("\"\\/bfnrt").find(e) == std::string::npos) {
          return false;
        }
      }
      ++at_;
    }
    return false;
  }
  bool value() {
    space();
    if (at_ >= text_.size()) return false;
    const char c = text_[at_];
    if (c == '{' || c == '[') {
      const char close = c == '{' ? '}' : ']';
      ++at_;
      space();
      // Handles the empty {} or [] before expecting a first member.
      if (at_ < text_.size() && text_[at_] == close) return ++at_, true;
      for (;;) {
        if (c == '{') {
          space();
          // Object keys must be strings followed by a colon.
          if (at_ >= text_.size() || text_[at_] != '"' || !string()) return false;
          space();
          if (at_ >= text_.size() || text_[at_] != ':') return false;
          ++at_;
        }
        if (!value()) return false;
        space();
        if (at_ >= text_.size()) return false;
        if (text_[at_] == close) return ++at_, true;
        if (text_[at_] != ',') return false;
        ++at_;
      }
    }
    if (c == '"') return string();
    if (c == 't') return literal("true");
    if (c == 'f') return literal("false");
    if (c == 'n') return literal("null");
    return number();
  }

  // Holds a reference; the checker in is_valid_json is a temporary, so the text outlives it.
  const std::string& text_;
  std::size_t at_ = 0;
};

}  // namespace

bool is_valid_json(const std::string& text, std::size_t& where) { return Json_checker(text).check(where); }

}  // namespace murex::report::test
