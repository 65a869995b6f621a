/*
 * Writes occurrences_search.csv and one DOT file per pattern into a staging output on a background
 * task. start launches the task at most once, wait joins it and keeps any exception, check
 * rethrows that exception, and the destructor waits so the task never outlives the object.
 */
#include "report/early_outputs.h"

#include "report/pattern_drawing.h"
#include "report/report_error.h"
#include "report/table_writers.h"
#include "base/interrupt.h"

namespace murex::report {

namespace fs = std::filesystem;

Early_outputs::Early_outputs(fs::path out_dir, bool search_table, bool drawings)
    : out_dir_(std::move(out_dir)), search_table_(search_table), drawings_(drawings) {}

Early_outputs::~Early_outputs() { wait(); }

bool Early_outputs::open() {
  // The staging output is made at most once and reused.
  if (output_) return true;
  try {
    output_ = std::make_unique<Staged_output>(out_dir_);
  } catch (const Report_error&) {
    return false;
  }
  return true;
}

void Early_outputs::start(const Report& report) {
  // started_ stays false when nothing is wanted or the folder fails, so search_table_written then
  // reports false.
  if (started_ || (!search_table_ && !drawings_) || !open()) return;
  started_ = true;
  // The thread starts with interrupts held back (it inherits them): an
  // interrupt is handled on this thread, the one that registered the output.
  const Interrupts_held held;
  // The report is captured by reference, so it must stay alive and unchanged until wait.
  done_ = std::async(std::launch::async, [this, &report] {
    if (search_table_) {
      output_->write("occurrences_search.csv",
                     [&](std::ostream& out) { write_search_occurrences_csv(out, report); });
    }
    if (!drawings_) return;
    const fs::path folder = output_->staged("patterns");
    std::error_code error;
    fs::create_directory(folder, error);
    if (error) throw Report_error(output_->destination("patterns").string(), "cannot be made: " + error.message());
    for (const Pattern& pattern : report.patterns) {
      // Chemistry patterns are skipped but still count towards dots_written_.
      if (pattern.smarts) continue;
      output_->write("patterns/pattern_" + std::to_string(pattern.index) + ".dot",
                     pattern_dot(pattern, report.directed));
    }
    // This is set only after every file is written; a thrown error leaves it at 0.
    dots_written_ = report.patterns.size();
  });
}

void Early_outputs::wait() {
  // done_ is invalid before start and after get, so repeated calls return at once.
  if (!done_.valid()) return;
  try {
    done_.get();
  } catch (...) {
    failure_ = std::current_exception();
  }
}

void Early_outputs::check() {
  wait();
  if (failure_) std::rethrow_exception(failure_);
}

}  // namespace murex::report
