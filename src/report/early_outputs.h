#pragma once
// The outputs that need only the search's results, written while the exact
// support is found: occurrences_search.csv and the DOT file of every
// pattern. They go into the report's staging folder (staged_output.h), made
// before the matching starts, on a thread of their own; the rest of the
// report joins them there, and nothing is moved into place before the
// whole report is written. An error on that thread is kept and rethrown on
// the calling thread (`check`), as the error of any other writing would be;
// an error of the reading or matching comes first, and the staging folder
// then goes with everything in it.

#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "report/report_model.h"
#include "report/staged_output.h"

namespace murex::report {

class Early_outputs {
 public:
  // Nothing is made before `start`.
  Early_outputs(std::filesystem::path out_dir, bool search_table, bool drawings);
  ~Early_outputs();  // waits for the thread
  Early_outputs(const Early_outputs&) = delete;
  Early_outputs& operator=(const Early_outputs&) = delete;

  // Makes the staging folder in the output folder (once); false when it
  // cannot be made: then nothing is written early (`output` stays null),
  // and the writing tries again later and reports the error in its place.
  bool open();
  // Opens, then starts the thread on `report`, which must not change until
  // `wait` returns.
  void start(const Report& report);
  // Waits for the thread to end; keeps its error.
  void wait();
  // Waits, then rethrows the error the thread met, if any.
  void check();

  Staged_output* output() { return output_.get(); }
  // Whether occurrences_search.csv is written (after `check`).
  bool search_table_written() const { return started_ && search_table_; }
  // How many patterns (the first ones, by position in the report) have
  // their DOT file written (chemistry patterns get none), after `check`.
  // The texts are not kept: thousands of them cost more memory, grown a
  // page at a time, than making the few drawn ones again.
  std::size_t dots_written() const { return dots_written_; }

 private:
  std::filesystem::path out_dir_;
  std::unique_ptr<Staged_output> output_;  // destroyed after the thread ends
  bool search_table_;
  bool drawings_;
  bool started_ = false;
  std::size_t dots_written_ = 0;
  std::future<void> done_;
  std::exception_ptr failure_;
};

}  // namespace murex::report
