#pragma once
// Shared helpers of the murex-convert tests: fixture paths, running the
// program, collecting warnings, and molecule records written inline.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "convert/convert_error.h"
#include "support/run_murex.h"

namespace murex::convert::test {

inline std::filesystem::path fixture(const std::string& name) {
  return std::filesystem::path(MUREX_CONVERT_FIXTURES) / name;
}

// Runs murex-convert with `args` in `dir`.
inline murex::test::Run_result run_convert(const std::filesystem::path& dir, const std::vector<std::string>& args) {
  return murex::test::run_in(dir, args, MUREX_CONVERT_BINARY);
}

// A warning sink that keeps every warning.
struct Warnings {
  std::vector<std::string> lines;
  Warning_sink sink() {
    return [this](const std::string& line) { lines.push_back(line); };
  }
};

// An SDF record of ethanol ending with "$$$$"; without "M  END" when `end` is
// false; with the data item "activity" when `activity` is given.
inline std::string ethanol_record(const std::string& title, bool end = true,
                                  const std::optional<std::string>& activity = "1") {
  std::string text = title + "\n  test\n\n  3  2  0  0  0  0  0  0  0  0999 V2000\n"
                             "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
                             "    1.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
                             "    2.0000    0.0000    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0\n"
                             "  1  2  1  0\n  2  3  1  0\n";
  if (end) text += "M  END\n";
  if (activity) text += ">  <activity>\n" + *activity + "\n\n";
  return text + "$$$$\n";
}

}  // namespace murex::convert::test
