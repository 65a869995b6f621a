#pragma once
// The whole of murex-match behind its command line: reads the patterns, then
// the graphs a block at a time, matches every pattern against the block and
// writes the block's rows of the 0/1 containment matrix (CSV) before reading
// on, so that memory does not grow with the number of graphs. Messages go to
// `err` (warnings, progress, and the one error line that ends a failed run);
// the matrix goes to `out` unless -o names a file (replaced whole at the end,
// or left as it was), and then `out` gets a summary line. On standard output,
// rows written before a later graph fails to read stay written.

#include <ostream>
#include <string>
#include <vector>


namespace murex::match {

// Returns the exit status: 0 on success, 1 on any error.
int run_match_program(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace murex::match
