// murex-mine: from graph data to a report in one command (the converter,
// murex and murex-report run as child programs in the run folder).
#include <iostream>
#include <string>
#include <vector>

#include "mine/child_process.h"
#include "mine/mine_program.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  murex::mine::install_signal_forwarding();
  return murex::mine::run_mine_program(args, std::cout, std::cerr, MUREX_VERSION);
}
