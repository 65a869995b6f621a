#pragma once
// The run record: what a run read and wrote, kept beside murex's own files
// (which stay byte-exact and say nothing of it). murex-mine, and the Python
// package when it runs murex itself, write it into the run folder when murex
// has ended; murex-report checks the folder against it. It is a small text
// file, run_record.tsv:
//
//   murex run record 1
//   # comments and blank lines are skipped
//   class_file<TAB>active.txt<TAB>bytes=1198<TAB>sha256=<64 hex digits>
//   settings<TAB>murex.ini<TAB>bytes=56<TAB>sha256=...
//   status<TAB>initial_status.out<TAB>bytes=...<TAB>sha256=...
//   good_pairs<TAB>good_pair.out<TAB>bytes=...<TAB>sha256=...<TAB>patterns=884
//
// One class_file line per class file in murex's class order (at least one),
// the names as murex was given them (relative to the run folder); settings
// (murex.ini) is there when the run had one; status and good_pairs once each.
// The number after "murex run record" is the format's version.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "text/sha256.h"

namespace murex {

inline constexpr const char* run_record_name = "run_record.tsv";
inline constexpr int run_record_version = 1;

struct Recorded_file {
  std::string name;
  File_print print;
};

struct Run_record {
  std::vector<Recorded_file> class_files;
  std::optional<Recorded_file> settings;
  Recorded_file status;
  Recorded_file good_pairs;
  std::size_t patterns = 0;  // entries in good_pair.out
};

// The entries of a good_pair.out: its lines that start "evaluation= ".
std::size_t good_pair_entries(const std::string& text);

std::string run_record_text(const Run_record& record);

// Throws Located_error naming `file` and the line at the first fault.
Run_record parse_run_record(const std::string& text, const std::string& file);

// The record of the run murex has just ended in `folder`, given the class
// files as named to murex; none when one of its files cannot be read or a
// name cannot be written in the record (a tab or a line end in it).
std::optional<Run_record> record_run(const std::filesystem::path& folder, const std::vector<std::string>& class_files);

}  // namespace murex
