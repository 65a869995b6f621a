/*
 * Reads the run's classes.tsv into a map from class file to class name, copies those names onto
 * the report's classes whose file the table lists, and renders the named classes as one HTML
 * paragraph. name_classes has to run before class_names_html, which shows only classes that
 * received a name.
 */
#include "report/class_table.h"

#include "report/report_error.h"
#include "report/report_model.h"
#include "report/text_escape.h"
#include "report/text_lines.h"

namespace murex::report {

namespace fs = std::filesystem;

std::map<std::string, std::string> parse_class_table(const std::string& text, const std::string& file) {
  const std::vector<std::string> lines = split_lines(text);
  // An empty text or any other first line rejects the whole table; the header must match exactly,
  // tabs included.
  if (lines.empty() || lines.front() != "class_file\tclass\tgraphs") {
    throw Report_error(file, 1, "not a class table: the first line must be \"class_file<TAB>class<TAB>graphs\"");
  }
  std::map<std::string, std::string> names;
  // Row k is reported as line k + 1 because error lines count from 1.
  for (std::size_t k = 1; k < lines.size(); ++k) {
    if (lines[k].empty()) continue;
    const std::vector<std::string> fields = split_fields(lines[k], '\t');
    // The graphs field must be present but is never read.
    if (fields.size() != 3 || fields[0].empty()) {
      throw Report_error(file, k + 1, "a row needs three tab-separated fields: class_file, class, graphs");
    }
    // emplace keeps the first row for a class file and returns false on a repeat, which is turned
    // into an error.
    if (!names.emplace(fields[0], fields[1]).second) {
      throw Report_error(file, k + 1, "the class file " + fields[0] + " is listed twice");
    }
  }
  return names;
}

void name_classes(Report& report, const fs::path& run_dir) {
  const fs::path path = run_dir / "classes.tsv";
  std::error_code error;
  // The error_code overload does not throw, so a missing path or one that cannot be checked both
  // leave every class unnamed.
  if (!fs::is_regular_file(path, error)) return;
  const std::map<std::string, std::string> names = parse_class_table(read_whole_file(path), path.string());
  for (Class_info& info : report.classes) {
    const auto found = names.find(info.file);
    if (found != names.end()) info.name = found->second;
  }
}

std::string class_names_html(const Report& report) {
  std::string line;
  for (std::size_t c = 0; c < report.classes.size(); ++c) {
    const Class_info& info = report.classes[c];
    if (!info.name) continue;
    // Classes are numbered by position; if only classes 0 and 2 have names, the text reads "class
    // 0: …; class 2: …".
    line += std::string(line.empty() ? "" : "; ") + "class " + std::to_string(c) + ": <strong>" +
            html_escape(*info.name) + "</strong> (" + html_escape(info.file) + ")";
  }
  return line.empty() ? "" : "<p class=\"class-names\">Classes: " + line + ".</p>\n";
}

}  // namespace murex::report
