/*
 * Splits an MDL text into records at "$$$$" lines and checks each record's frame before chemistry
 * code sees it, throwing Convert_error at the first break. lines_of indexes the text once into
 * views with their byte offsets; Record_check reads one record's range of those lines;
 * split_sdf_records cuts each record's text by the offsets and keeps the ring lower bound the
 * check returns. The views point into the caller's text, which must outlive them.
 */
#include "convert/sdf_records.h"

#include <optional>
#include <sstream>
#include <string_view>

#include "convert/convert_error.h"

namespace murex::convert {
namespace {

struct Line {
  std::string_view text;  // without its line end
  std::size_t start;      // offset of the line in the file
  std::size_t end;        // offset after its line feed (or the end of the file)
};

std::vector<Line> lines_of(const std::string& text) {
  std::vector<Line> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t feed = text.find('\n', start);
    // The end includes the line feed, so consecutive lines cover the text without gaps; a last
    // line without a feed ends at the text's size.
    const std::size_t end = feed == std::string::npos ? text.size() : feed + 1;
    if (feed == std::string::npos) feed = text.size();
    std::string_view line(text.data() + start, feed - start);
    // Only the view drops the carriage return; start and end still span the raw bytes.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back({line, start, end});
    start = end;
  }
  return lines;
}

bool is_blank(std::string_view line) { return line.find_first_not_of(" \t\r\v\f") == std::string_view::npos; }

bool starts_with(std::string_view line, std::string_view prefix) { return line.substr(0, prefix.size()) == prefix; }

// "$$$$" followed only by blanks ends a record; "$$$$x" does not.
bool is_record_end(std::string_view line) { return starts_with(line, "$$$$") && is_blank(line.substr(4)); }

// A right-aligned number of up to three digits in columns [from, from + 3).
std::optional<std::size_t> count_field(std::string_view line, std::size_t from) {
  // All three columns must exist; a blank field or a non-digit gives none, so "  5" is 5 and " 5a"
  // fails.
  if (line.size() < from + 3) return std::nullopt;
  const std::string_view field = line.substr(from, 3);
  std::size_t k = 0;
  while (k < field.size() && field[k] == ' ') ++k;
  if (k == field.size()) return std::nullopt;
  std::size_t value = 0;
  for (; k < field.size(); ++k) {
    if (field[k] < '0' || field[k] > '9') return std::nullopt;
    value = value * 10 + static_cast<std::size_t>(field[k] - '0');
  }
  return value;
}

// A short, printable excerpt of a line for a message.
std::string excerpt(std::string_view line) {
  std::string shown;
  for (const char c : line.substr(0, 40)) {
    const auto byte = static_cast<unsigned char>(c);
    // Any byte outside printable ASCII, including each byte of a multibyte character, shows as
    // '?'.
    shown.push_back(byte >= 0x20 && byte < 0x7f ? c : '?');
  }
  if (line.size() > 40) shown += "...";
  return "\"" + shown + "\"";
}

class Record_check {
 public:
  Record_check(const std::vector<Line>& lines, std::size_t first, std::size_t last, std::size_t molecule,
               const std::string& source)
      : lines_(lines), first_(first), last_(last), molecule_(molecule), source_(source) {}

  // Checks lines [first, last) of the record (its "$$$$" line excluded);
  // returns the least number of rings its counts imply.
  std::size_t check() const {
    const std::size_t counts = first_ + 3;
    // A record too short for a counts line is reported at its last line.
    if (counts >= last_) fail(last_ - 1, "ends before its counts line (the record's fourth line)");
    const std::string_view counts_line = lines_[counts].text;
    const auto atoms = count_field(counts_line, 0);
    const auto bonds = count_field(counts_line, 3);
    if (!atoms || !bonds) {
      fail(counts, "expected a counts line (atoms and bonds in columns 1-6), found " + excerpt(counts_line));
    }
    const bool v3000 = counts_line.find("V3000") != std::string_view::npos;
    // A V3000 counts line has no atom and bond lines of its own; its "M  V30" lines pass as
    // property lines.
    const std::size_t blocks = v3000 ? 0 : *atoms + *bonds;

    std::size_t end = counts + 1;
    while (end < last_ && !starts_with(lines_[end].text, "M  END")) ++end;
    if (end == last_) {
      fail(first_, std::string("has no \"M  END\" line") +
                       (last_ < lines_.size() ? " before its \"$$$$\" line " + std::to_string(last_ + 1)
                                              : std::string(" before the end of the file")));
    }
    // Counts "  3  2" need five lines after the counts line; an "M  END" among them means the
    // counts are too large.
    if (end < counts + 1 + blocks) {
      fail(end, "\"M  END\" inside the atom and bond lines (the counts line gives " + std::to_string(*atoms) +
                    " atoms and " + std::to_string(*bonds) + " bonds)");
    }
    // Property lines between the blocks and "M  END".
    for (std::size_t k = counts + 1 + blocks; k < end; ++k) {
      const std::string_view line = lines_[k].text;
      if (starts_with(line, "M  ") || starts_with(line, "V  ") || starts_with(line, "S  ")) continue;
      if (starts_with(line, "A  ") || starts_with(line, "G  ")) {
        // An alias or group line takes the next line as its text, which is skipped unchecked.
        ++k;  // the alias or group text on the next line
        continue;
      }
      fail(k, "expected a property line (\"M  ...\") before \"M  END\", found " + excerpt(line) +
                  (v3000 ? std::string() : " (is the counts line's number of atoms or bonds wrong?)"));
    }
    // Data items after "M  END".
    bool in_item = false;
    for (std::size_t k = end + 1; k < last_; ++k) {
      const std::string_view line = lines_[k].text;
      if (in_item) {
        // A data item's values run to the next blank line, whatever they contain.
        if (is_blank(line)) in_item = false;
        continue;
      }
      if (is_blank(line)) continue;
      if (line.front() == '>') {
        in_item = true;
        continue;
      }
      // Any other line after "M  END" is refused, so a record merged with the next by a lost
      // "$$$$" fails here.
      fail(k, "expected a data item (\"> <name>\") or \"$$$$\" after \"M  END\", found " + excerpt(line) +
                  " (a missing \"$$$$\" line would merge two molecules)");
    }
    std::size_t atom_count = *atoms;
    std::size_t bond_count = *bonds;
    if (v3000) {
      for (std::size_t k = counts + 1; k < end; ++k) {
        std::istringstream words(std::string(lines_[k].text));
        std::string m, v30, keyword;
        // A V3000 record's counts come from its "M  V30 COUNTS" line; each non-matching line
        // resets both to zero, so a block with lines but no COUNTS line gives a bound of 0.
        if (words >> m >> v30 >> keyword && keyword == "COUNTS" && words >> atom_count >> bond_count) break;
        atom_count = bond_count = 0;
      }
    }
    // bonds - atoms + 1 assumes one fragment and floors at 0 without wrapping: 6 atoms and 6 bonds
    // give 1, 6 atoms and 5 bonds give 0.
    return bond_count + 1 > atom_count ? bond_count + 1 - atom_count : 0;
  }

 private:
  [[noreturn]] void fail(std::size_t line, const std::string& what) const {
    // Line indexes start at 0, so line + 1 names the file's line; the message also gives the
    // record's first line.
    throw Convert_error(source_, line + 1,
                        "molecule " + std::to_string(molecule_) + " (the record from line " + std::to_string(first_ + 1) +
                            ") " + what);
  }

  const std::vector<Line>& lines_;
  std::size_t first_;
  std::size_t last_;
  std::size_t molecule_;
  const std::string& source_;
};

}  // namespace

bool is_mdl_format(const std::string& format) {
  return format == "sdf" || format == "sd" || format == "mol" || format == "mdl";
}

std::vector<Sdf_record> split_sdf_records(const std::string& text, const std::string& source) {
  const std::vector<Line> lines = lines_of(text);
  std::vector<Sdf_record> records;
  std::size_t first = 0;
  // Runs one past the last line, so a final record without "$$$$" is handled like the others.
  for (std::size_t k = 0; k <= lines.size(); ++k) {
    const bool at_end = k == lines.size();
    if (!at_end && !is_record_end(lines[k].text)) continue;
    bool blank = true;
    for (std::size_t j = first; j < k && blank; ++j) blank = is_blank(lines[j].text);
    // Only blanks after the last "$$$$", or an empty text, add no record.
    if (blank && at_end) break;  // blank lines after the last "$$$$"
    // A "$$$$" with nothing but blank lines before it is an error, not a skipped record.
    if (blank) {
      throw Convert_error(source, k + 1,
                          "molecule " + std::to_string(records.size() + 1) + ": \"$$$$\" ends an empty record");
    }
    const std::size_t rings = Record_check(lines, first, k, records.size() + 1, source).check();
    const std::size_t from = lines[first].start;
    // A record's text includes its "$$$$" line and line end; the last record runs to the end of
    // the text.
    const std::size_t to = at_end ? text.size() : lines[k].end;
    // first + 1 is the record's first line from 1, leading blank lines included.
    records.push_back({text.substr(from, to - from), first + 1, rings});
    first = k + 1;
  }
  return records;
}

}  // namespace murex::convert
