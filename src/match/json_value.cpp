#include "match/json_value.h"

#include <cstdlib>

#include "report/report_error.h"

namespace murex::match {

const Json_value* Json_value::member(const std::string& name) const {
  const auto found = members_.find(name);
  return found == members_.end() ? nullptr : &found->second;
}

class Json_parser {
 public:
  Json_parser(const std::string& text, const std::string& file) : text_(text), file_(file) {}

  Json_value document() {
    Json_value value = parse_value(0);
    skip_blanks();
    if (at_ < text_.size()) fail("more text after the JSON value");
    return value;
  }

 private:
  // Nesting deeper than this is not a file murex wrote; the limit keeps a
  // hostile file from exhausting the stack.
  static constexpr int max_depth = 256;

  [[noreturn]] void fail(const std::string& what) const { throw report::Report_error(file_, line_, what); }

  void skip_blanks() {
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c == '\n') {
        ++line_;
      } else if (c != ' ' && c != '\t' && c != '\r') {
        return;
      }
      ++at_;
    }
  }

  bool take(char c) {
    skip_blanks();
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }

  void expect(char c, const char* where) {
    if (!take(c)) fail(std::string("expected '") + c + "' " + where);
  }

  bool take_word(const char* word) {
    const std::string w = word;
    if (text_.compare(at_, w.size(), w) != 0) return false;
    at_ += w.size();
    return true;
  }

  Json_value parse_value(int depth) {
    if (depth > max_depth) fail("values nested too deeply");
    skip_blanks();
    Json_value value;
    value.line_ = line_;
    if (at_ >= text_.size()) fail("the text ends where a value should start");
    const char c = text_[at_];
    if (c == '{') {
      ++at_;
      value.kind_ = Json_value::Kind::object;
      if (take('}')) return value;
      do {
        skip_blanks();
        if (at_ >= text_.size() || text_[at_] != '"') fail("expected a member name in quotes");
        std::string name = parse_string();
        expect(':', "after a member name");
        if (!value.members_.emplace(name, parse_value(depth + 1)).second) fail("member \"" + name + "\" given twice");
      } while (take(','));
      expect('}', "to close an object");
    } else if (c == '[') {
      ++at_;
      value.kind_ = Json_value::Kind::array;
      if (take(']')) return value;
      do {
        value.items_.push_back(parse_value(depth + 1));
      } while (take(','));
      expect(']', "to close an array");
    } else if (c == '"') {
      value.kind_ = Json_value::Kind::string;
      value.text_ = parse_string();
    } else if (take_word("true")) {
      value.kind_ = Json_value::Kind::boolean;
      value.boolean_ = true;
    } else if (take_word("false")) {
      value.kind_ = Json_value::Kind::boolean;
    } else if (take_word("null")) {
      value.kind_ = Json_value::Kind::null;
    } else if (c == '-' || (c >= '0' && c <= '9')) {
      value.kind_ = Json_value::Kind::number;
      value.text_ = parse_number(value.number_);
    } else {
      fail(std::string("unexpected character '") + c + "'");
    }
    return value;
  }

  std::string parse_number(double& number) {
    const std::size_t start = at_;
    const auto digits = [&] {
      const std::size_t from = at_;
      while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
      return at_ - from;
    };
    if (text_[at_] == '-') ++at_;
    const std::size_t whole = at_;
    if (digits() == 0) fail("a number without digits");
    if (text_[whole] == '0' && at_ - whole > 1) fail("a number with a leading zero");
    if (at_ < text_.size() && text_[at_] == '.') {
      ++at_;
      if (digits() == 0) fail("a number without digits after its point");
    }
    if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
      ++at_;
      if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
      if (digits() == 0) fail("a number without digits in its exponent");
    }
    std::string written = text_.substr(start, at_ - start);
    number = std::strtod(written.c_str(), nullptr);
    return written;
  }

  unsigned hex4() {
    if (at_ + 4 > text_.size()) fail("a \\u escape needs four hexadecimal digits");
    unsigned value = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = text_[at_++];
      value <<= 4;
      if (c >= '0' && c <= '9') {
        value |= static_cast<unsigned>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        value |= static_cast<unsigned>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        value |= static_cast<unsigned>(c - 'A' + 10);
      } else {
        fail("a \\u escape needs four hexadecimal digits");
      }
    }
    return value;
  }

  static void append_utf8(std::string& out, unsigned code) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }

  std::string parse_string() {
    ++at_;  // the opening quote
    std::string out;
    while (true) {
      if (at_ >= text_.size()) fail("a string that is never closed");
      const char c = text_[at_++];
      if (c == '"') return out;
      if (static_cast<unsigned char>(c) < 0x20) fail("a control character inside a string");
      if (c != '\\') {
        out += c;
        continue;
      }
      if (at_ >= text_.size()) fail("a string that is never closed");
      const char e = text_[at_++];
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          unsigned code = hex4();
          if (code >= 0xD800 && code < 0xDC00) {
            if (!take_word("\\u")) fail("a lone surrogate in a \\u escape");
            const unsigned low = hex4();
            if (low < 0xDC00 || low >= 0xE000) fail("a lone surrogate in a \\u escape");
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
          } else if (code >= 0xDC00 && code < 0xE000) {
            fail("a lone surrogate in a \\u escape");
          }
          append_utf8(out, code);
          break;
        }
        default: fail(std::string("unknown escape \\") + e);
      }
    }
  }

  const std::string& text_;
  const std::string& file_;
  std::size_t at_ = 0;
  std::size_t line_ = 1;
};

Json_value parse_json(const std::string& text, const std::string& file) { return Json_parser(text, file).document(); }

}  // namespace murex::match
