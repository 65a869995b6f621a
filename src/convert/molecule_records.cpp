/*
 * Splits MDL (records ended by "$$$$") and SMILES (one molecule per line) files into records,
 * reads them in blocks through read_molecules, and, when a block fails, narrows the failure down
 * to the record at fault. Block_text joins a block's records into one text and maps that text's
 * line numbers and molecule positions back onto the file's, so that errors and warnings name the
 * file's lines. Record_reader reads a range of records and, with skip_bad, splits it around a
 * failing record, rejecting that record and keeping the rest in file order. read_molecule_blocks
 * pulls records from Molecule_record_stream block by block and hands each block's graphs to the
 * caller; other formats are read whole.
 */
#include "convert/molecule_records.h"

#include <algorithm>
#include <set>
#include <sstream>
#include <string_view>

#include "convert/sdf_records.h"

namespace murex::convert {
namespace {

std::string lower_case(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

bool is_blank(std::string_view line) { return line.find_first_not_of(" \t\r\v\f\n") == std::string_view::npos; }

// The digits at `at`, as a number; `end` is set past them (== at when none).
std::size_t number_at(const std::string& text, std::size_t at, std::size_t& end) {
  std::size_t value = 0;
  end = at;
  // At most 18 digits are taken, so the value stays below 10^18 and cannot overflow size_t; for
  // "molecule 12: ..." with `at` on the "1", the value is 12 and `end` is at + 2.
  while (end < text.size() && text[end] >= '0' && text[end] <= '9' && end - at < 18) {
    value = value * 10 + static_cast<std::size_t>(text[end] - '0');
    ++end;
  }
  return value;
}

// One block's records read as one text: where each record starts in that
// text, and the rewriting of the text's line numbers and molecule positions
// into the file's.
class Block_text {
 public:
  Block_text(const std::vector<Molecule_record>& records, std::size_t from, std::size_t to)
      : records_(records), from_(from) {
    // starts_ holds each record's first line within the joined text, counted from 1; records of 5
    // and 3 lines give starts 1 and 6.
    std::size_t line = 1;
    for (std::size_t k = from; k < to; ++k) {
      starts_.push_back(line);
      text_ += records[k].text;
      line += static_cast<std::size_t>(std::count(records[k].text.begin(), records[k].text.end(), '\n'));
    }
  }

  const std::string& text() const { return text_; }

  // The record (index into the records) holding line `line` of the text.
  std::size_t record_at(std::size_t line) const {
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), line);
    return from_ + static_cast<std::size_t>(after - starts_.begin()) - 1;
  }
  std::size_t file_line(std::size_t line) const {
    const std::size_t record = record_at(line);
    return records_[record].line + (line - starts_[record - from_]);
  }

  // "molecule K" at the start of a detail names the record's position in the
  // file; "(the record from line N)" and "\"$$$$\" line N" the file's lines.
  std::string relocated_detail(const std::string& detail, std::size_t record) const {
    std::string out = detail;
    const std::string molecule = "molecule ";
    // Only a number right after "molecule " is rewritten: the molecule's position within the block
    // becomes the record's number in the file.
    if (out.compare(0, molecule.size(), molecule) == 0) {
      std::size_t end = 0;
      number_at(out, molecule.size(), end);
      if (end > molecule.size()) out = molecule + std::to_string(records_[record].number) + out.substr(end);
    }
    // Only the first occurrence of each phrase is rewritten, and only when digits follow it.
    for (const std::string words : {"(the record from line ", "\"$$$$\" line "}) {
      if (const std::size_t at = out.find(words); at != std::string::npos) {
        std::size_t end = 0;
        const std::size_t line = number_at(out, at + words.size(), end);
        if (end > at + words.size() && line >= 1) {
          out = out.substr(0, at + words.size()) + std::to_string(file_line(line)) + out.substr(end);
        }
      }
    }
    return out;
  }

  // "<source>:<line>: <detail>" of the text as the file's; other warnings as they are.
  std::string relocated_warning(const std::string& message, const std::string& source) const {
    const std::string prefix = source + ":";
    if (message.compare(0, prefix.size(), prefix) != 0) return message;
    std::size_t end = 0;
    const std::size_t line = number_at(message, prefix.size(), end);
    // Anything not shaped "<source>:<line>: " with a line of 1 or more is passed on unchanged.
    if (end == prefix.size() || line == 0 || message.compare(end, 2, ": ") != 0) return message;
    const std::size_t record = record_at(line);
    return prefix + std::to_string(file_line(line)) + ": " + relocated_detail(message.substr(end + 2), record);
  }

  // Whether an error of the text names one of its lines.
  bool locates(const Convert_error& error, const std::string& source) const {
    return error.source() == source && error.line() >= 1 && !starts_.empty();
  }

 private:
  const std::vector<Molecule_record>& records_;
  std::size_t from_;
  std::vector<std::size_t> starts_;
  std::string text_;
};

std::string first_line_of(const std::string& text) {
  std::string line = text.substr(0, text.find('\n'));
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

class Record_reader {
 public:
  Record_reader(const std::vector<Molecule_record>& records, const std::string& source, const Molecule_options& options,
                bool skip_bad, const Warning_sink& warn, const Reject_sink& reject)
      : records_(records), source_(source), options_(options), skip_bad_(skip_bad), warn_(warn), reject_(reject) {}

  std::vector<Converted_graph> read() {
    read_range(0, records_.size());
    return std::move(molecules_);
  }

 private:
  // Molecules are appended to molecules_ in file order: the records before a bad one are always
  // read first.
  void read_range(std::size_t from, std::size_t to) {
    if (from >= to) return;
    const Block_text block(records_, from, to);
    std::vector<std::string> warnings;
    // Warnings are held until the whole block has been read; a failing block is read again in
    // parts, and passing its warnings on at once would repeat them.
    const Warning_sink keep = [&](const std::string& message) {
      warnings.push_back(block.relocated_warning(message, source_));
    };
    std::vector<Converted_graph> read;
    try {
      std::istringstream in(block.text());
      read = read_molecules(in, source_, options_, keep);
      if (read.size() != to - from) {
        throw Convert_error(source_, 0,
                            "Open Babel read " + std::to_string(read.size()) + " molecules from " +
                                std::to_string(to - from) + " records");
      }
    } catch (const Convert_error& error) {
      if (!block.locates(error, source_)) {
        if (!skip_bad_) throw;
        // A single record with an unlocated error is rejected with the detail as it stands, since
        // no line can be mapped.
        if (to - from == 1) {
          reject(from, error.detail());
        } else {
          for (std::size_t k = from; k < to; ++k) read_range(k, k + 1);
        }
        return;
      }
      // read_molecules stops at the first error, so the records before the bad one are read again
      // as a block of their own before it is rejected.
      const std::size_t bad = block.record_at(error.line());
      const std::string detail = block.relocated_detail(error.detail(), bad);
      if (!skip_bad_) throw Convert_error(source_, block.file_line(error.line()), detail);
      read_range(from, bad);
      reject(bad, detail);
      read_range(bad + 1, to);
      return;
    }
    for (const std::string& warning : warnings) warn_(warning);
    for (std::size_t k = 0; k < read.size(); ++k) {
      // read_molecules numbers the molecules from 1 within the block; each graph takes its
      // record's number in the file instead.
      read[k].source_index = records_[from + k].number;
      molecules_.push_back(std::move(read[k]));
    }
  }

  void reject(std::size_t record, const std::string& reason) {
    reject_({source_, records_[record].number, records_[record].line, first_line_of(records_[record].text), reason});
  }

  const std::vector<Molecule_record>& records_;
  const std::string& source_;
  const Molecule_options& options_;
  bool skip_bad_;
  const Warning_sink& warn_;
  const Reject_sink& reject_;
  std::vector<Converted_graph> molecules_;
};

std::string flat(std::string text) {
  for (char& c : text) {
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  }
  return text;
}

}  // namespace

bool is_record_format(const std::string& format) {
  const std::string id = lower_case(format);
  return is_mdl_format(id) || id == "smi" || id == "smiles" || id == "can";
}

bool Molecule_record_stream::is_mdl_format_id(const std::string& format) { return is_mdl_format(lower_case(format)); }

bool Molecule_record_stream::next(std::vector<Molecule_record>& records, std::size_t count) {
  records.clear();
  std::string line;
  Molecule_record record;
  while (records.size() < count && std::getline(in_, line)) {
    ++line_;
    // getline drops the newline; it is put back unless the file's last line had none, so a
    // record's text keeps the file's bytes.
    if (!in_.eof()) line += '\n';
    if (!sdf_) {
      // Blank lines still count in line_, so each record keeps its file line.
      if (is_blank(line)) continue;
      records.push_back({std::move(line), ++number_, line_});
      line.clear();
      continue;
    }
    if (record.text.empty()) record.line = line_;
    record.text += line;
    // A "$$$$" line, optionally followed by whitespace, ends the record; that line stays in the
    // record's text.
    if (line.compare(0, 4, "$$$$") == 0 && is_blank(std::string_view(line).substr(4))) {
      record.number = ++number_;
      records.push_back(std::move(record));
      record = Molecule_record{};
    }
  }
  // The last record may end at the end of the file without "$$$$"; blank
  // lines after the last "$$$$" are no record.
  if (sdf_ && !is_blank(record.text)) {
    record.number = ++number_;
    records.push_back(std::move(record));
  }
  // False only once the input holds no more records, which ends the caller's loop.
  return !records.empty();
}

std::vector<Converted_graph> read_molecule_records(const std::vector<Molecule_record>& records,
                                                   const std::string& source, const Molecule_options& options,
                                                   bool skip_bad, const Warning_sink& warn, const Reject_sink& reject) {
  return Record_reader(records, source, options, skip_bad, warn, reject).read();
}

std::size_t read_molecule_blocks(std::istream& in, const std::string& source, const Molecule_options& options,
                                 bool skip_bad, std::size_t block, const Warning_sink& warn,
                                 const Reject_sink& reject,
                                 const std::function<void(std::vector<Converted_graph>&)>& take) {
  // Formats other than MDL and SMILES are read whole, and take is called once with every molecule.
  if (!is_record_format(options.format)) {
    std::vector<Converted_graph> molecules = read_molecules(in, source, options, warn);
    const std::size_t count = molecules.size();
    take(molecules);
    return count;
  }
  // Warnings about the whole file (not about one molecule) once, at its end.
  std::vector<std::string> file_warnings;
  const Warning_sink sink = [&](const std::string& message) {
    const std::string prefix = source + ":";
    // A warning starting with "<source>:<digit>" names one molecule and goes out at once; any
    // other is about the file, comes again from each block, and is kept once.
    const bool located = message.size() > prefix.size() && message.compare(0, prefix.size(), prefix) == 0 &&
                         message[prefix.size()] >= '0' && message[prefix.size()] <= '9';
    if (located) {
      warn(message);
    } else if (std::find(file_warnings.begin(), file_warnings.end(), message) == file_warnings.end()) {
      file_warnings.push_back(message);
    }
  };
  Molecule_record_stream stream(in, options.format);
  std::vector<Molecule_record> records;
  std::size_t count = 0;
  // A block size of 0 is read as 1.
  while (stream.next(records, std::max<std::size_t>(block, 1))) {
    count += records.size();
    std::vector<Converted_graph> molecules = read_molecule_records(records, source, options, skip_bad, sink, reject);
    take(molecules);
  }
  if (in.bad()) throw Convert_error(source, 0, "read error");
  if (count == 0) {
    // An empty file is refused as when it is read whole.
    std::istringstream empty;
    // With no records, read_molecules sees empty text and throws its "no molecules" error.
    read_molecules(empty, source, options, warn);
  }
  for (const std::string& message : file_warnings) warn(message);
  return count;
}

std::string rejects_header() { return "file\trecord\tline\ttext\treason\n"; }

std::string rejects_line(const Rejected_record& rejected) {
  // flat turns tabs, newlines and carriage returns into spaces, so each rejected record stays one
  // line with the five columns of rejects_header.
  return flat(rejected.source) + '\t' + std::to_string(rejected.number) + '\t' + std::to_string(rejected.line) + '\t' +
         flat(rejected.first_line) + '\t' + flat(rejected.reason) + '\n';
}

}  // namespace murex::convert
