#pragma once
// Shared helpers of the murex-match tests: the program run in-process, and
// patterns.json texts written inline.

#include <sstream>
#include <string>
#include <vector>

#include "match/match_program.h"

namespace murex::match::test {

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// murex-match with `args`, its standard output and error kept.
inline Outcome run(const std::vector<std::string>& args) {
  std::ostringstream out;
  std::ostringstream err;
  const int status = run_match_program(args, out, err);
  return {status, out.str(), err.str()};
}

// A patterns.json of a run on graphs of the given kind, `patterns` its
// pattern entries, separated by commas.
inline std::string patterns_json(bool directed, const std::string& patterns) {
  return std::string("{\n  \"graph_kind\": {\"directed\": ") + (directed ? "true" : "false") +
         ", \"induced_subgraph\": false},\n  \"patterns\": [" + patterns + "]\n}\n";
}

}  // namespace murex::match::test
