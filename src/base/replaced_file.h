#pragma once
// Output files that are replaced whole or not at all.
//
// The new content goes to a temporary next to the file,
// ".<name>.partial-<process id>", which is flushed to the disk and renamed
// over the file only when every byte is written; a failed write (a full
// disk) removes the temporary and leaves the previous file as it was. While
// the temporary exists it is registered with the interrupt handler
// (interrupt.h), which removes it when SIGINT or SIGTERM ends the run.
//
// A name that is a symbolic link is followed: the file it leads to is the
// one replaced (the temporary goes into that file's folder, so the rename
// stays within one file system) and the link stays. A name that leads to
// something that is not a regular file (a device such as /dev/null, a pipe)
// cannot be replaced by a rename and is written to directly.

#include <filesystem>
#include <string>
#include <string_view>

namespace murex {

class Replaced_file {
 public:
  // Creates the temporary for `name` (or opens a device or pipe); ok() tells
  // whether that worked.
  explicit Replaced_file(const std::filesystem::path& name);
  // Removes the temporary unless commit() has renamed it.
  ~Replaced_file();
  Replaced_file(const Replaced_file&) = delete;
  Replaced_file& operator=(const Replaced_file&) = delete;

  bool ok() const { return fd_ >= 0; }
  // Appends `bytes`; false (and the file is given up) when they cannot all be written.
  bool write(std::string_view bytes);
  // Flushes the content to the disk and renames the temporary over the file;
  // false when any of it fails (the temporary is then removed).
  bool commit();

 private:
  void give_up();

  int fd_ = -1;
  std::string temporary_;  // empty when writing to the target directly
  std::string target_;
};

// Replaces the file `name` with `content` as above; false when it cannot.
bool replace_file(const std::filesystem::path& name, std::string_view content);

}  // namespace murex
