#pragma once
// murex-report under an interrupt (SIGINT, SIGTERM): murex's own handler
// (run/interrupt.h: "Error: Interrupted", status 1) with a cleanup that
// first ends the Graphviz processes still drawing and removes the staging
// folder of the output (staged_output.h), so that the previous report stays
// whole and nothing is left behind.
//
// Everything the cleanup reads is registered in fixed slots of lock-free
// atomics, and it uses only async-signal-safe calls (kill, nanosleep, and
// openat/getdents64/unlinkat to empty the staging folder).

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <thread>
#include <vector>

namespace murex::report {

// Installs murex's handler with the report's cleanup; call once, before any
// thread starts.
void install_report_interrupts();

// Registers the staging folder the cleanup removes (nullptr: none). `path`
// must stay valid until it is unregistered; call while an Interrupts_held is
// alive.
void set_interrupted_staging(const char* path);

// Starts `count` threads running `work`, each with SIGINT and SIGTERM held
// back, so that an interrupt is always handled on the calling thread (the one
// that registered the output's staging folder and temporaries). The threads
// are joined when the returned vector is destroyed.
std::vector<std::jthread> start_quiet_threads(unsigned count, const std::function<void()>& work);

// The child process of one drawing thread, so that the cleanup can end it.
// A thread marks its slot before it starts a child and stores the child's
// id after; the cleanup waits for a marked slot to get its id, and a thread
// starts no child once an interrupt has begun. Start the child and record
// it with the interrupts held in that thread (Interrupts_held), so that the
// handler never runs between the two in the very thread it waits for.
class Child_slot {
 public:
  Child_slot();  // throws std::runtime_error when every slot is taken
  ~Child_slot();
  Child_slot(const Child_slot&) = delete;
  Child_slot& operator=(const Child_slot&) = delete;

  // Call before starting a child; false when an interrupt has begun (start none).
  bool starting();
  // The started child's id, or 0 when it could not be started.
  void started(pid_t child);
  // Call after the child was waited for.
  void ended();

 private:
  std::size_t slot_;
};

}  // namespace murex::report
