#pragma once
// Helpers for the murex-report tests: making a run folder with the real
// murex from a fixture, running murex-report, and reading CSV and JSON-ish
// outputs back.

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/run_murex.h"

namespace murex::report::test {

// murex's arguments for a run on the "chem" fixture: two classes,
// undirected, induced subgraphs, beam 1.
inline const std::vector<std::string> chem_fixture_args = {"-c", "2", "-d", "0", "-s", "1", "-b", "1",
                                                           "-f", "active.txt,inactive.txt"};

// Copies every file of fixtures/<name> into `scratch` and runs murex there
// with `args`; fails the calling test (ADD_FAILURE) when murex fails.
murex::test::Run_result make_run(murex::test::Scratch_dir& scratch, const std::string& fixture,
                                 const std::vector<std::string>& args);

// Runs murex-report with `args` in `dir`.
murex::test::Run_result run_report(const std::filesystem::path& dir, const std::vector<std::string>& args);

// Writes `text` as the whole of `file`.
void write_file(const std::filesystem::path& file, const std::string& text);

// Replaces the first `from` in `file` by `to`; fails the calling test
// (ADD_FAILURE) when `file` has no `from`.
void replace_in(const std::filesystem::path& file, const std::string& from, const std::string& to);

// A class file of `graphs` hubs "b" with leaves "a" (a_leaves, one or two
// more in every second and third graph) and `c_leaves` leaves "c", linked by
// "x": star patterns whose matches a step budget leaves undetermined.
std::string hub_class_file(int graphs, int a_leaves, int c_leaves);

// The blank-separated words of a text (a CSV cell such as "3 5 8").
std::set<std::string> words_of(const std::string& text);

// Parses RFC 4180 CSV (CRLF or LF line ends, quoted fields) into rows of fields.
std::vector<std::vector<std::string>> parse_csv(const std::string& text);

}  // namespace murex::report::test

namespace murex::report::test {

// True when `text` is one valid JSON value (RFC 8259) and nothing else but
// white space; `where` gets the byte offset of the first fault.
bool is_valid_json(const std::string& text, std::size_t& where);

}  // namespace murex::report::test
