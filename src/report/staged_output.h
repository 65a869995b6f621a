#pragma once
// An output folder written all at once: files go into a hidden staging
// folder inside the output folder, and only `commit` moves them to their
// final names (report.html last), each by one rename. A run that stops
// before `commit` removes the staging folder and leaves earlier results
// untouched, so nothing half-written ever looks complete (and an output
// folder it had to make, which stays empty, goes too). An interrupt
// removes the staging folder too (report_interrupt.h), and waits while
// `commit` moves the files.

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

namespace murex::report {

class Staged_output {
 public:
  // Creates `out_dir` if needed and a fresh staging folder in it; throws
  // Report_error when either cannot be made.
  explicit Staged_output(const std::filesystem::path& out_dir);
  ~Staged_output();  // removes the staging folder if still there, and the output folder if made for it and empty
  Staged_output(const Staged_output&) = delete;
  Staged_output& operator=(const Staged_output&) = delete;

  // Where to write the file or folder that ends up as `out_dir/name`.
  std::filesystem::path staged(const std::string& name) const { return staging_ / name; }
  // Where `name` ends up (the name errors give).
  std::filesystem::path destination(const std::string& name) const { return out_dir_ / name; }

  // Writes `content` to the staged file `name`; throws Report_error on failure.
  void write(const std::string& name, const std::string& content) const;
  // Writes the staged file `name` by `writer`, streamed through a buffer (no
  // copy of the whole text in memory); throws Report_error on failure.
  void write(const std::string& name, const std::function<void(std::ostream&)>& writer) const;

  // Moves every staged entry into the output folder, replacing what was
  // there under the same name; `last` moves after all others. The replaced
  // entries are removed then, on several threads unless `threads` is 1.
  void commit(const std::string& last, unsigned threads = 1);

 private:
  // Creates the staged file `name` for writing: its descriptor, -1 on failure.
  int create(const std::string& name) const;

  std::filesystem::path out_dir_;
  std::filesystem::path staging_;
  int staging_fd_ = -1;  // the staging folder, open while it is written
  bool made_out_dir_ = false;  // the output folder did not exist before
};

}  // namespace murex::report
