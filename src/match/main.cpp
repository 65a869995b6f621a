// murex-match: applies a finished run's patterns to graphs.
#include <iostream>
#include <string>
#include <vector>

#include "match/match_program.h"
#include "base/interrupt.h"

int main(int argc, char** argv) {
  // As murex: SIGINT and SIGTERM end the run at once, removing the output
  // file's temporary, so that a previous output stays whole.
  murex::install_interrupt_handlers();
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && args[0] == "--version") {
    std::cout << "murex-match " MUREX_VERSION "\n";
    return 0;
  }
  return murex::match::run_match_program(args, std::cout, std::cerr);
}
