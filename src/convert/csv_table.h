#pragma once
// Reading delimited tables (CSV, TSV) by RFC 4180's rules: records end at a
// line feed (a CR before it is dropped), fields are separated by one delimiter
// character, and a field in double quotes may hold delimiters, line ends and
// doubled quotes ("" for one "). A quote inside an unquoted field, text after
// a closing quote and a quote left open are errors naming the line. Blank
// lines between records are skipped; a UTF-8 byte-order mark before the first
// record is dropped.

#include <cstddef>
#include <istream>
#include <string>
#include <vector>

namespace murex::convert {

class Csv_table {
 public:
  Csv_table(std::istream& in, std::string source, char delimiter)
      : in_(in), source_(std::move(source)), delimiter_(delimiter) {}

  // Reads the next record into `fields`; false at the end of the input.
  // Throws Convert_error.
  bool next(std::vector<std::string>& fields);
  // The line the last record started on, from 1.
  std::size_t line() const { return record_line_; }
  const std::string& source() const { return source_; }

 private:
  int get();

  std::istream& in_;
  std::string source_;
  char delimiter_;
  std::size_t line_ = 1;  // the line of the next character
  std::size_t record_line_ = 0;
  bool started_ = false;
};

// The delimiter of a table file by its name: a tab for .tsv and .tab (also
// compressed, .tsv.gz), a comma otherwise.
char delimiter_of(const std::string& file_name);

}  // namespace murex::convert
