#pragma once
// Interrupts (SIGINT, SIGTERM) end a run at once with one message,
// "Error: Interrupted", BEL and a line end on standard error (the shape of
// every fatal message), and exit status 1.
//
// The handler does the whole ending itself instead of setting a flag for the
// search loop to poll: one chunking step or one pair count over a large
// database can take minutes, and an interrupt must be answered while it runs.
// It therefore uses only async-signal-safe calls: unlink(2) of the temporary
// output file being written (when there is one), write(2) of the fixed
// message and _exit(2). Nothing else needs undoing: the results are written
// to temporaries and renamed into place only when complete (replaced_file.h),
// so an ended run leaves the previous good_pair.out and timelog.out whole.
// Buffered standard output (progress lines) is not flushed.
//
// The temporary is registered and unregistered only while the two signals
// are held back (Interrupts_held), so the handler never sees a file that is
// created but not yet registered, or renamed but still registered.

#include <signal.h>

namespace murex {

// The message written when an interrupt ends the run.
inline constexpr char kInterruptedMessage[] = "Error: Interrupted\a\n";

// Installs the handler for SIGINT and SIGTERM. A signal that is ignored when
// the program starts (a run started in the background with nohup, say) stays
// ignored.
void install_interrupt_handlers();

// Holds SIGINT and SIGTERM back for its lifetime; one that arrives meanwhile
// is delivered when the previous signal mask is restored.
class Interrupts_held {
 public:
  Interrupts_held();
  ~Interrupts_held();
  Interrupts_held(const Interrupts_held&) = delete;
  Interrupts_held& operator=(const Interrupts_held&) = delete;

 private:
  sigset_t saved_mask_;
};

// Registers the temporary file the handler removes before ending (nullptr:
// none). `path` must stay valid until it is unregistered. Call only while an
// Interrupts_held is alive.
void set_interrupted_temporary(const char* path);

// Registers work the handler does first, before it removes the temporary and
// writes the message (nullptr: none): the companions end their child
// processes and remove their staging folders there. It runs inside the
// signal handler, so it must use only async-signal-safe calls. murex itself
// registers none.
void set_interrupt_cleanup(void (*cleanup)());

}  // namespace murex
