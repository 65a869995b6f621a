#pragma once
// murex-mine's whole run: the command line, the conversion (murex-convert,
// unless the inputs are murex data files already), murex.ini and efrl.ini,
// murex in the run folder, murex-report, and the report's path on `out`.
// Progress and errors go to `err`; the status is 0 after a complete run,
// 1 after any error (one message "murex-mine: error: <where>: <what>", or
// the failing program's own message followed by which stage failed).

#include <ostream>
#include <string>
#include <vector>

namespace murex::mine {

int run_mine_program(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                     const std::string& version);

}  // namespace murex::mine
