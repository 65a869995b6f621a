/*
 * Reads delimited text one record at a time: fields may be quoted, quotes inside them are doubled,
 * and quoted fields may hold delimiters and line breaks. Every character goes through get, so
 * line_ counts newlines and an error or record_line_ can point at the source line. delimiter_of
 * picks tab or comma by extension.
 */
#include "convert/csv_table.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "convert/convert_error.h"
#include "convert/input_file.h"

namespace murex::convert {

// Only characters read through this method update line_, so peeks never move the count.
int Csv_table::get() {
  const int c = in_.get();
  if (c == '\n') ++line_;
  return c;
}

bool Csv_table::next(std::vector<std::string>& fields) {
  fields.clear();
  if (!started_) {
    started_ = true;
    // A leading UTF-8 byte-order mark is dropped. When the bytes turn out to be something else,
    // the stream is rewound to its start.
    if (in_.peek() == 0xEF) {
      std::string bom(3, '\0');
      in_.read(bom.data(), 3);
      if (bom != "\xEF\xBB\xBF") {
        in_.clear();
        in_.seekg(0);
      }
    }
  }
  // Blank lines (a CR alone included) between records.
  for (;;) {
    // Empty lines are skipped before the record begins, so record_line_ is the line of the
    // record's first character.
    const int c = in_.peek();
    if (c == '\n' || c == '\r') {
      get();
      continue;
    }
    if (c == std::char_traits<char>::eof()) {
      if (in_.bad()) throw Convert_error(source_, 0, "read error");
      return false;
    }
    break;
  }
  record_line_ = line_;
  std::string field;
  bool quoted = false;      // the field began with a quote
  bool closed = false;      // ... and its closing quote was read
  std::size_t quote_line = 0;
  for (;;) {
    const int c = get();
    const bool end = c == std::char_traits<char>::eof();
    if (quoted && !closed) {
      // End of input inside quotes is reported at the line where the quote opened.
      if (end) throw Convert_error(source_, quote_line, "quoted field never closed (a \" is missing)");
      if (c == '"') {
        // A doubled quote stands for one quote, so "a""b" reads as a"b.
        if (in_.peek() == '"') {
          get();
          field.push_back('"');
        } else {
          closed = true;
        }
      } else {
        field.push_back(static_cast<char>(c));
      }
      continue;
    }
    if (end || c == '\n' || c == delimiter_) {
      // A trailing CR is dropped only from an unquoted field that ends the line, so CRLF files
      // parse. A CR inside quotes is kept.
      if (!quoted && !field.empty() && field.back() == '\r' && (end || c == '\n')) field.pop_back();
      fields.push_back(std::move(field));
      field.clear();
      quoted = false;
      closed = false;
      if (end || c == '\n') {
        if (in_.bad()) throw Convert_error(source_, 0, "read error");
        return true;
      }
      continue;
    }
    if (closed) {
      // After a closing quote, only a CR before the line end or end of input is allowed.
      if (c == '\r' && (in_.peek() == '\n' || in_.peek() == std::char_traits<char>::eof())) continue;
      throw Convert_error(source_, line_, "text after the closing quote of a field");
    }
    if (c == '"') {
      // A quote starts a quoted field only as the field's first character.
      if (!field.empty()) throw Convert_error(source_, line_, "a quote inside an unquoted field (quote the field and double the \")");
      quoted = true;
      quote_line = line_;
      continue;
    }
    field.push_back(static_cast<char>(c));
  }
}

char delimiter_of(const std::string& file_name) {
  std::string extension = std::filesystem::path(without_gz(file_name)).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return std::tolower(c); });
  // The check ignores case and a .gz suffix, so "data.TSV.gz" gives a tab.
  return extension == ".tsv" || extension == ".tab" ? '\t' : ',';
}

}  // namespace murex::convert
