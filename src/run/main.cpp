// murex: discovers discriminative patterns in databases of labelled graphs.
//
// The entry point runs one fixed sequence: the command line fills and freezes
// the run parameters; the canonical-label strategy and the factory are
// installed; murex.ini installs the evaluation functions; the search runs and
// writes its reports; the process-wide objects are released. SIGINT and
// SIGTERM end the run with a message at any point (interrupt.h). A run holds
// an exclusive lock on its folder from the moment its command line is read
// (folder_lock.h): a second run in the same folder ends at once.

#include <exception>
#include <new>
#include <string>

#include "eval/chunk_evaluation.h"
#include "eval/good_pair_evaluation.h"
#include "eval/good_pair_list.h"
#include "canonical/canonical_label_strategy.h"
#include "run/command_line.h"
#include "run/configuration.h"
#include "run/factories.h"
#include "base/fatal.h"
#include "base/folder_lock.h"
#include "base/interrupt.h"
#include "pair/murex_factory.h"
#include "run/parameter.h"
#include "run/search_driver.h"

int main(int argc, char** argv) {
  using namespace murex;
  install_interrupt_handlers();
  try {
    parse_command_line(argc, argv);
    // Held until the process ends (fatal messages end it without unwinding).
    static Folder_lock folder_lock;
    if (folder_lock.take(".", Folder_lock::Mode::exclusive) == Folder_lock::Outcome::busy) fatal(kFolderBusyMessage);
    install_factory_and_strategy();
    if (!read_configuration()) MUREX_INTERNAL_ERROR();

    const int status = run_search();

    release_process_objects();
    return status;
  } catch (const std::bad_alloc&) {
    // Input too large for this machine's memory: a message, not an abort.
    fatal("Error: Out of memory");
  } catch (const std::exception& error) {
    fatal(std::string("Error: ") + error.what());
  }
}
