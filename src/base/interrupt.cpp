#include "base/interrupt.h"

#include <unistd.h>

#include <initializer_list>

namespace murex {
namespace {

// Written only while both signals are held back, read by the handler.
const char* volatile interrupted_temporary = nullptr;
void (*volatile interrupt_cleanup)() = nullptr;

void end_on_interrupt(int) {
  void (*const cleanup)() = interrupt_cleanup;
  if (cleanup != nullptr) cleanup();
  const char* temporary = interrupted_temporary;
  if (temporary != nullptr) ::unlink(temporary);
  if (::write(STDERR_FILENO, kInterruptedMessage, sizeof kInterruptedMessage - 1) < 0) {
    // Nothing more can be done about a standard error that refuses the message.
  }
  ::_exit(1);
}

sigset_t interrupt_signals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  return set;
}

}  // namespace

void install_interrupt_handlers() {
  struct sigaction action {};
  action.sa_handler = end_on_interrupt;
  // While the handler runs the other signal waits: the message is written once.
  action.sa_mask = interrupt_signals();
  for (const int signal_number : {SIGINT, SIGTERM}) {
    struct sigaction previous {};
    if (::sigaction(signal_number, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
    ::sigaction(signal_number, &action, nullptr);
  }
}

Interrupts_held::Interrupts_held() {
  const sigset_t hold = interrupt_signals();
  ::sigprocmask(SIG_BLOCK, &hold, &saved_mask_);
}

Interrupts_held::~Interrupts_held() {
  ::sigprocmask(SIG_SETMASK, &saved_mask_, nullptr);
}

void set_interrupted_temporary(const char* path) { interrupted_temporary = path; }

void set_interrupt_cleanup(void (*cleanup)()) { interrupt_cleanup = cleanup; }

}  // namespace murex
