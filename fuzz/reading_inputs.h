#pragma once
// How the fuzz targets of the companions' readers of finished runs turn bytes
// into input, shared with the tests that replay the saved regression inputs
// (tests/fuzz_regressions/report_run_folder/ and match_patterns/). Bad input
// must end in a report::Report_error, never in a crash, a hang, a leak or any
// other exception.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "match/pattern_set.h"
#include "report/data_graphs.h"
#include "report/good_pair_file.h"
#include "report/graph_count.h"
#include "report/graph_map.h"
#include "report/report_error.h"
#include "report/run_folder_check.h"
#include "report/run_status.h"

namespace murex::fuzz {

// The bytes as up to `count` sections separated by NUL bytes (the last one
// keeps any further NUL bytes); missing sections are empty.
inline std::vector<std::string> sections_of(const std::uint8_t* data, std::size_t size, std::size_t count) {
  std::vector<std::string> sections(1);
  for (std::size_t k = 0; k < size; ++k) {
    if (data[k] == 0 && sections.size() < count) {
      sections.emplace_back();
    } else {
      sections.back().push_back(static_cast<char>(data[k]));
    }
  }
  sections.resize(count);
  return sections;
}

// A run folder as murex-report reads it, in sections: initial_status.out,
// good_pair.out, murex.ini, graph_map.tsv, three class files
// (class_1.txt to class_3.txt) and run_record.tsv. Each file is parsed as the
// report parses it; when all parse, the folder is checked against its run
// record (when that section is not empty) and against the run
// (run_folder_check.h).
inline void feed_run_folder(const std::uint8_t* data, std::size_t size) {
  using namespace murex::report;
  const std::vector<std::string> sections = sections_of(data, size, 8);
  const Run_status status = parse_run_status(sections[0], "initial_status.out");
  const Good_pair_file good_pairs = parse_good_pairs(sections[1], "good_pair.out");
  if (!sections[3].empty()) parse_graph_map(sections[3], "graph_map.tsv");
  Run_folder folder;
  folder.status = &status;
  folder.status_file = "initial_status.out";
  folder.good_pairs = &good_pairs;
  folder.good_pair_file = "good_pair.out";
  folder.setting = parse_good_pair_setting(sections[2]);
  folder.ini_file = "murex.ini";
  std::vector<std::vector<Labelled_graph>> graphs;
  for (std::size_t k = 4; k < 7; ++k) {
    const std::string name = "class_" + std::to_string(k - 3) + ".txt";
    graphs.push_back(parse_data_graphs(sections[k], name));
    folder.class_files.push_back(name);
    folder.class_sizes.push_back(count_graphs(sections[k]));
  }
  folder.graphs = &graphs;
  if (!sections[7].empty()) {
    const Run_record record = parse_run_record_for_report(sections[7], "run_record.tsv");
    const auto section_of = [&](const std::string& name) -> std::optional<std::string> {
      if (name == "initial_status.out") return sections[0];
      if (name == "good_pair.out") return sections[1];
      if (name == "murex.ini") return sections[2];
      for (std::size_t k = 0; k < folder.class_files.size(); ++k) {
        if (name == folder.class_files[k]) return sections[4 + k];
      }
      return std::nullopt;
    };
    Recorded_run_folder now;
    now.record_file = "run_record.tsv";
    now.class_files = folder.class_files;
    now.path_of = [](const std::string& name) { return name; };
    now.text_of = section_of;
    now.print_of = [&](const std::string& name) -> std::optional<File_print> {
      const std::optional<std::string> text = section_of(name);
      if (!text) return std::nullopt;
      return File_print{text->size(), sha256_hex(*text)};
    };
    now.same_file = [](const std::string& recorded, const std::string& given) { return recorded == given; };
    check_run_record(record, now);
  }
  check_run_folder(folder);
}

// A patterns.json as murex-match reads it.
inline void feed_patterns(const std::uint8_t* data, std::size_t size) {
  murex::match::parse_pattern_set(std::string(reinterpret_cast<const char*>(data), size), "patterns.json");
}

}  // namespace murex::fuzz
