/*
 * A streaming JSON reader that pulls text from an input stream into a buffer it grows in blocks,
 * and counts newlines so errors can name a line. Parsing is recursive descent: value_into builds a
 * Json_value tree, skip checks a value without keeping it, and object_keeping keeps only the
 * members a predicate accepts. object, array and string step over their opening character without
 * looking at it, so callers first pick the branch from the byte start_value leaves at at_. Errors
 * are thrown as Report_error naming the file.
 */
#include "match/json_reader.h"

#include <cstdlib>
#include <cstring>
#include <set>
#include <utility>

#include "report/report_error.h"

namespace murex::match {

namespace {
// 65536 bytes: both the starting buffer size and the least free tail refill keeps before each
// read.
constexpr std::size_t block = std::size_t{1} << 16;
}

Json_reader::Json_reader(std::istream& in, std::string file) : in_(in), file_(std::move(file)), buffer_(block) {}

void Json_reader::fail(const std::string& what) const { throw report::Report_error(file_, line_, what); }

void Json_reader::fail_at(std::size_t line, const std::string& what) const {
  throw report::Report_error(file_, line, what);
}

// Loops until at least count unread bytes lie in [at_, end_), returning false if input ends first.
// Unread bytes are first moved to the front so consumed text does not pile up. With at_=60000,
// end_=65536 and count=4, 5536 bytes move down and end_ becomes 5536; the 60000 free bytes are
// under a block, so the buffer grows to 71072 before the read.
bool Json_reader::refill(std::size_t count) {
  while (end_ - at_ < count) {
    if (at_ != 0) {
      std::memmove(buffer_.data(), buffer_.data() + at_, end_ - at_);
      end_ -= at_;
      at_ = 0;
    }
    if (buffer_.size() - end_ < block) buffer_.resize(end_ + block);
    in_.read(buffer_.data() + end_, static_cast<std::streamsize>(buffer_.size() - end_));
    const auto got = static_cast<std::size_t>(in_.gcount());
    // A read that yields nothing is end of input unless the stream is bad; a short read that
    // yields some bytes just goes round the loop again.
    if (got == 0) {
      if (in_.bad()) throw report::Report_error(file_, "cannot be read");
      return false;
    }
    end_ += got;
  }
  return true;
}

// Keeps line_ equal to the line of the next unread byte, stopping at the first non-blank or at end
// of input.
void Json_reader::skip_blanks() {
  while (more(1)) {
    const char c = buffer_[at_];
    if (c == '\n') {
      ++line_;
    } else if (c != ' ' && c != '\t' && c != '\r') {
      return;
    }
    ++at_;
  }
}

int Json_reader::peek() {
  skip_blanks();
  // The byte is widened as unsigned so that no byte value can equal the -1 used for end of input.
  return more(1) ? static_cast<unsigned char>(buffer_[at_]) : -1;
}

bool Json_reader::take(char c) {
  skip_blanks();
  if (more(1) && buffer_[at_] == c) {
    ++at_;
    return true;
  }
  return false;
}

void Json_reader::expect(char c, const char* where) {
  if (!take(c)) fail(std::string("expected '") + c + "' " + where);
}

// Skips no blanks and ignores what follows the word, so in "truex" only "true" is taken and the x
// is left for the caller to reject.
bool Json_reader::take_word(const char* word) {
  const std::size_t size = std::strlen(word);
  if (!more(size) || std::memcmp(buffer_.data() + at_, word, size) != 0) return false;
  at_ += size;
  return true;
}

std::size_t Json_reader::start_value(int depth) {
  // Nesting deeper than this is not a file murex wrote; the limit keeps a
  // hostile file from exhausting the stack.
  if (depth > max_depth) fail("values nested too deeply");
  skip_blanks();
  if (!more(1)) fail("the text ends where a value should start");
  // On return buffer_[at_] is readable, which the callers rely on when they branch on it; the
  // returned line is where the value begins.
  return line_;
}

// The member callback must consume the member's value, so the stream stays positioned for the
// following comma or brace.
void Json_reader::object(const std::function<void(const std::string& name)>& member) {
  ++at_;  // the '{'
  if (take('}')) return;
  std::set<std::string> names;
  do {
    skip_blanks();
    if (!more(1) || buffer_[at_] != '"') fail("expected a member name in quotes");
    std::string name = string();
    expect(':', "after a member name");
    member(name);
    // Checked after the callback, so a repeated member's value has already been read when the
    // error is thrown.
    if (!names.insert(name).second) fail("member \"" + name + "\" given twice");
  } while (take(','));
  expect('}', "to close an object");
}

void Json_reader::array(const std::function<void()>& item) {
  ++at_;  // the '['
  // A trailing comma as in "[1,]" is rejected because item then meets ']' as a value.
  if (take(']')) return;
  do {
    item();
  } while (take(','));
  expect(']', "to close an array");
}

void Json_reader::end() {
  skip_blanks();
  // Only blanks may follow the top value; anything else is an error.
  if (more(1)) fail("more text after the JSON value");
}

Json_value Json_reader::value(int depth) {
  Json_value value;
  value_into(value, depth);
  return value;
}

// The checks of value_into, keeping nothing.
void Json_reader::skip(int depth) {
  start_value(depth);
  const char c = buffer_[at_];
  if (c == '{') {
    object([&](const std::string&) { skip(depth + 1); });
  } else if (c == '[') {
    array([&] { skip(depth + 1); });
  } else if (c == '"') {
    string();
  } else if (take_word("true") || take_word("false") || take_word("null")) {
  } else if (c == '-' || (c >= '0' && c <= '9')) {
    // A null target makes number check the syntax without converting it.
    number(nullptr);
  } else {
    fail(std::string("unexpected character '") + c + "'");
  }
}

Json_value Json_reader::object_keeping(int depth, const std::function<bool(const std::string& name)>& keep,
                                       const std::function<void(const std::string& name)>& other) {
  Json_value result;
  result.line_ = start_value(depth);
  result.kind_ = Json_value::Kind::object;
  // Rejected members go to other, which must consume their value itself, for example by calling
  // skip.
  object([&](const std::string& name) {
    if (!keep(name)) {
      other(name);
      return;
    }
    Json_value member = value(depth + 1);
    result.members_.insert_or_assign(name, std::move(member));
  });
  return result;
}

void Json_reader::value_into(Json_value& value, int depth) {
  value.line_ = start_value(depth);
  const char c = buffer_[at_];
  if (c == '{') {
    value.kind_ = Json_value::Kind::object;
    object([&](const std::string& name) {
      Json_value member = this->value(depth + 1);
      value.members_.insert_or_assign(name, std::move(member));
    });
  } else if (c == '[') {
    value.kind_ = Json_value::Kind::array;
    array([&] { value.items_.push_back(this->value(depth + 1)); });
  } else if (c == '"') {
    value.kind_ = Json_value::Kind::string;
    value.text_ = string();
  } else if (take_word("true")) {
    value.kind_ = Json_value::Kind::boolean;
    value.boolean_ = true;
  } else if (take_word("false")) {
    value.kind_ = Json_value::Kind::boolean;
  } else if (take_word("null")) {
    value.kind_ = Json_value::Kind::null;
  } else if (c == '-' || (c >= '0' && c <= '9')) {
    value.kind_ = Json_value::Kind::number;
    // The text is kept alongside the double so the number's exact written form survives.
    value.text_ = number(&value.number_);
  } else {
    fail(std::string("unexpected character '") + c + "'");
  }
}

// Follows the JSON number grammar: optional minus, integer part, optional fraction, optional
// exponent. whole is the index of the first digit: in "-012" it is 1, written[1] is '0' and three
// digits follow, so it fails.
std::string Json_reader::number(double* value) {
  std::string written;
  const auto digits = [&] {
    std::size_t count = 0;
    while (more(1) && buffer_[at_] >= '0' && buffer_[at_] <= '9') {
      written += buffer_[at_++];
      ++count;
    }
    return count;
  };
  if (buffer_[at_] == '-') written += buffer_[at_++];
  const std::size_t whole = written.size();
  if (digits() == 0) fail("a number without digits");
  if (written[whole] == '0' && written.size() - whole > 1) fail("a number with a leading zero");
  if (more(1) && buffer_[at_] == '.') {
    written += buffer_[at_++];
    if (digits() == 0) fail("a number without digits after its point");
  }
  if (more(1) && (buffer_[at_] == 'e' || buffer_[at_] == 'E')) {
    written += buffer_[at_++];
    if (more(1) && (buffer_[at_] == '+' || buffer_[at_] == '-')) written += buffer_[at_++];
    if (digits() == 0) fail("a number without digits in its exponent");
  }
  if (value != nullptr) *value = std::strtod(written.c_str(), nullptr);
  return written;
}

// Each digit shifts the total left four bits; "00e9" gives 0xE9.
unsigned Json_reader::hex4() {
  if (!more(4)) fail("a \\u escape needs four hexadecimal digits");
  unsigned value = 0;
  for (int k = 0; k < 4; ++k) {
    const char c = buffer_[at_++];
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

namespace {

// Encodes a code point in one to four bytes; 0xE9 is below 0x800, so it becomes 0xC3 then 0xA9.
void append_utf8(std::string& out, unsigned code) {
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

}  // namespace

// Bytes at or above 0x20 other than quote and backslash are copied unchanged, so non-ASCII UTF-8
// passes through as is.
std::string Json_reader::string() {
  ++at_;  // the opening quote
  std::string out;
  while (true) {
    if (!more(1)) fail("a string that is never closed");
    const char c = buffer_[at_++];
    if (c == '"') return out;
    if (static_cast<unsigned char>(c) < 0x20) fail("a control character inside a string");
    if (c != '\\') {
      out += c;
      continue;
    }
    if (!more(1)) fail("a string that is never closed");
    const char e = buffer_[at_++];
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
          // take_word skips no blanks, so the second escape must follow directly.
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

}  // namespace murex::match
