#pragma once
// The class table murex-convert (and murex-mine) writes next to the class
// files, classes.tsv: for each class file the class as the source named it
// (before it became a file name) or what it stands for, such as a range of a
// field's values. Tab-separated, the first line exactly
// "class_file\tclass\tgraphs".
//
// murex-report names the classes with it: patterns.json's top-level
// "classes" entries get a "name", and the page a line naming the classes.
// The table is optional and only describes: a run whose class files it does
// not list keeps its classes unnamed.

#include <filesystem>
#include <map>
#include <string>

namespace murex::report {

struct Report;

// class file -> class name. Throws Report_error naming `file` and the line on
// a malformed or repeated row.
std::map<std::string, std::string> parse_class_table(const std::string& text, const std::string& file);

// Fills the names of `report`'s classes from RUN_DIR/classes.tsv when it is
// there; throws Report_error when it cannot be read.
void name_classes(Report& report, const std::filesystem::path& run_dir);

// The page's line naming the classes ("" when none is named).
std::string class_names_html(const Report& report);

}  // namespace murex::report
