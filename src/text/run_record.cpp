/*
 * Writes, parses and builds the run record, a text file whose first line names the format and its
 * version. Each other line gives a role, a file name, its byte count and its SHA-256 digest,
 * separated by tabs. record_run fingerprints the class files, murex.ini when present,
 * initial_status.out and good_pair.out in a run folder, and counts the entries of good_pair.out.
 * run_record_text turns that into text, and parse_run_record reads it back, throwing a
 * Located_error on any mismatch.
 */
#include "text/run_record.h"

#include <fstream>
#include <sstream>

#include "text/located_error.h"

namespace murex {
namespace {

namespace fs = std::filesystem;

const std::string first_line = "murex run record";

// Splits at every tab without merging: "a\t\tb" gives three fields with the middle one empty, and
// an empty line gives one empty field.
std::vector<std::string> tab_fields(const std::string& line) {
  std::vector<std::string> fields(1);
  for (const char c : line) {
    if (c == '\t') fields.emplace_back();
    else fields.back().push_back(c);
  }
  return fields;
}

bool is_digest(const std::string& text) {
  // Only 64 lower-case hex digits pass, the length of a SHA-256 digest written in hex.
  if (text.size() != 64) return false;
  for (const char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// A whole decimal count (no sign, no blank), below 10^18.
std::optional<unsigned long long> count_of(const std::string& text) {
  // At most 18 digits keeps value below 10^18, far inside unsigned long long, so the loop cannot
  // overflow.
  if (text.empty() || text.size() > 18) return std::nullopt;
  unsigned long long value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned long long>(c - '0');
  }
  return value;
}

std::string line_of(const Recorded_file& file, const char* role) {
  // For example "status", a name, then "bytes=120" and "sha256=" with the digest, joined by tabs.
  return std::string(role) + '\t' + file.name + "\tbytes=" + std::to_string(file.print.bytes) +
         "\tsha256=" + file.print.sha256;
}

class Record_parser {
 public:
  explicit Record_parser(const std::string& file) : file_(file) {}

  Run_record parse(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // rfind at position 0 is a prefix test: the first line must start with the format name and a
    // space.
    if (lines.empty() || lines[0].rfind(first_line + " ", 0) != 0) {
      fail(1, "is not a run record: its first line must be \"" + first_line + " " +
                  std::to_string(run_record_version) + "\"");
    }
    const std::string version = lines[0].substr(first_line.size() + 1);
    if (version != std::to_string(run_record_version)) {
      fail(1, "is a run record of version \"" + version + "\"; this program reads version " +
                  std::to_string(run_record_version));
    }
    Run_record record;
    bool status = false;
    bool good_pairs = false;
    for (std::size_t k = 1; k < lines.size(); ++k) {
      const std::string& line = lines[k];
      // Blank lines and lines starting with '#' are skipped, which lets through the comment line
      // written by run_record_text.
      if (line.empty() || line[0] == '#') continue;
      const std::vector<std::string> fields = tab_fields(line);
      const std::string& role = fields[0];
      const std::size_t wanted = role == "good_pairs" ? 5 : 4;
      // The role is checked before the field count, so an unknown entry is reported as such
      // whatever its length.
      if (role != "class_file" && role != "settings" && role != "status" && role != "good_pairs") {
        fail(k + 1, "unknown entry \"" + role + "\" (class_file, settings, status or good_pairs)");
      }
      if (fields.size() != wanted) {
        fail(k + 1, "a " + role + " line has " + std::to_string(wanted) + " tab-separated fields, this one " +
                        std::to_string(fields.size()));
      }
      Recorded_file recorded = file_of(fields, k + 1);
      if (role == "class_file") {
        record.class_files.push_back(std::move(recorded));
      } else if (role == "settings") {
        // The optional settings field itself tells a repeat, while status and good_pairs are
        // tracked by the flags above.
        if (record.settings) fail(k + 1, "a second settings line");
        record.settings = std::move(recorded);
      } else if (role == "status") {
        if (status) fail(k + 1, "a second status line");
        record.status = std::move(recorded);
        status = true;
      } else {
        if (good_pairs) fail(k + 1, "a second good_pairs line");
        record.good_pairs = std::move(recorded);
        record.patterns = static_cast<std::size_t>(number(fields[4], "patterns", k + 1));
        good_pairs = true;
      }
    }
    // Passing 0 as the line makes the message name the file alone, since these faults concern the
    // record as a whole.
    if (record.class_files.empty()) fail(0, "names no class_file");
    if (!status) fail(0, "has no status line");
    if (!good_pairs) fail(0, "has no good_pairs line");
    return record;
  }

 private:
  [[noreturn]] void fail(std::size_t line, const std::string& what) const {
    // Every failure carries the same hint that deleting the record lets a report go ahead without
    // its checks.
    throw Located_error(file_, line, what + " (a damaged run record: remove it to report without its checks)");
  }

  unsigned long long number(const std::string& field, const std::string& key, std::size_t line) const {
    const std::string prefix = key + "=";
    if (field.rfind(prefix, 0) != 0) fail(line, "expected \"" + prefix + "<count>\", found \"" + field + "\"");
    const auto value = count_of(field.substr(prefix.size()));
    if (!value) fail(line, "\"" + field + "\" is not a whole count");
    return *value;
  }

  Recorded_file file_of(const std::vector<std::string>& fields, std::size_t line) const {
    Recorded_file file;
    file.name = fields[1];
    if (file.name.empty()) fail(line, "a file without a name");
    file.print.bytes = number(fields[2], "bytes", line);
    if (fields[3].rfind("sha256=", 0) != 0 || !is_digest(fields[3].substr(7))) {
      fail(line, "expected \"sha256=<64 lower-case hex digits>\", found \"" + fields[3] + "\"");
    }
    file.print.sha256 = fields[3].substr(7);
    return file;
  }

  std::string file_;
};

}  // namespace

std::size_t good_pair_entries(const std::string& text) {
  std::size_t count = 0;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    // compare stops at the text's end, so only lines beginning exactly with "evaluation= " count;
    // an indented line or a shorter last line does not.
    if (text.compare(start, 12, "evaluation= ") == 0) ++count;
    start = end + 1;
  }
  return count;
}

std::string run_record_text(const Run_record& record) {
  // Lines are written in the order the parser accepts, with settings only when the record has
  // them.
  std::string text = first_line + " " + std::to_string(run_record_version) + "\n";
  text += "# What the run read and wrote; murex-report checks the run folder against it.\n";
  for (const Recorded_file& file : record.class_files) text += line_of(file, "class_file") + '\n';
  if (record.settings) text += line_of(*record.settings, "settings") + '\n';
  text += line_of(record.status, "status") + '\n';
  text += line_of(record.good_pairs, "good_pairs") + "\tpatterns=" + std::to_string(record.patterns) + '\n';
  return text;
}

Run_record parse_run_record(const std::string& text, const std::string& file) {
  return Record_parser(file).parse(text);
}

std::optional<Run_record> record_run(const fs::path& folder, const std::vector<std::string>& class_files) {
  const auto recorded = [&](const std::string& name) -> std::optional<Recorded_file> {
    // A name that is empty or holds a tab, carriage return or line feed cannot be written as one
    // field of one line, so the whole record is dropped.
    if (name.empty() || name.find_first_of("\t\r\n") != std::string::npos) return std::nullopt;
    // Relative names resolve against the run folder but are recorded as given.
    const fs::path path = fs::path(name).is_absolute() ? fs::path(name) : folder / name;
    std::optional<File_print> print = file_print(path);
    if (!print) return std::nullopt;
    return Recorded_file{name, std::move(*print)};
  };
  Run_record record;
  for (const std::string& name : class_files) {
    std::optional<Recorded_file> file = recorded(name);
    if (!file) return std::nullopt;
    record.class_files.push_back(std::move(*file));
  }
  std::error_code error;
  // With the error_code form, a failure to check counts as murex.ini being absent rather than
  // throwing.
  if (fs::exists(folder / "murex.ini", error)) {
    record.settings = recorded("murex.ini");
    if (!record.settings) return std::nullopt;
  }
  std::optional<Recorded_file> status = recorded("initial_status.out");
  std::optional<Recorded_file> good_pairs = recorded("good_pair.out");
  if (!status || !good_pairs) return std::nullopt;
  record.status = std::move(*status);
  record.good_pairs = std::move(*good_pairs);
  std::ifstream in(folder / "good_pair.out", std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  // The pattern count is the number of "evaluation= " lines in good_pair.out as read now.
  record.patterns = good_pair_entries(text.str());
  return record;
}

}  // namespace murex
