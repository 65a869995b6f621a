#pragma once
// The programs murex-mine runs: found next to murex-mine itself (the folder
// of /proc/self/exe) or else on the PATH, started as child processes in a
// given folder, their standard output read line by line or passed on.
//
// While a child runs, SIGINT and SIGTERM sent to murex-mine are passed on to
// it; murex-mine waits for it to end (each program removes its own
// temporaries) and then reports the interrupt. A child also receives SIGTERM
// when murex-mine itself dies (prctl PR_SET_PDEATHSIG), so none is left
// running behind it.

#include <functional>
#include <string>
#include <vector>

namespace murex::mine {

// The path of program `name`: in the folder of the running program when it
// is there, else the first on the PATH; "" when neither has it.
std::string find_program(const std::string& name);

// Installs the handlers that pass SIGINT and SIGTERM on to the running child.
void install_signal_forwarding();
// The signal that arrived (0 when none): the run is to end.
int received_signal();

struct Child_result {
  int pid = 0;
  int status = 0;  // exit status, or 128 + the signal that ended the child
  bool signalled = false;  // ended by a signal (and so without cleaning up)
};

// Runs `program` (a path) with `args` in `folder`, standard input from
// /dev/null, standard error passed on. Each line of its standard output (its
// line end removed) goes to `on_line`, and each piece without a line end yet
// (a progress line still being written) to `on_partial` when given.
// Throws std::runtime_error when the program cannot be started.
Child_result run_child(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
                       const std::function<void(const std::string&)>& on_line,
                       const std::function<void(const std::string&)>& on_partial = {});

}  // namespace murex::mine
