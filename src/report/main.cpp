// murex-report: turns a finished murex run into readable results.
#include <iostream>
#include <string>
#include <vector>

#include "report/report_interrupt.h"
#include "report/report_program.h"

// Sets up interrupt handling before anything else runs, answers a lone --version argument with the
// program's name and version, and otherwise returns the report program's exit status.
int main(int argc, char** argv) {
  murex::report::install_report_interrupts();
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && args[0] == "--version") {
    std::cout << "murex-report " MUREX_VERSION "\n";
    return 0;
  }
  return murex::report::run_report_program(args, std::cout, std::cerr);
}
