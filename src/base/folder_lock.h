#pragma once
// The lock on a run folder.
//
// A murex run appends to initial_status.out and replaces good_pair.out and
// timelog.out in its folder; two runs in one folder would interleave their
// blocks in initial_status.out and leave results of neither. A run therefore
// holds an exclusive lock on the folder itself (flock(2) on the directory: no
// lock file is created, and the kernel drops the lock when the process ends,
// however it ends). The programs that read or prepare a run folder
// (murex-report, murex-mine) take the same lock, shared when they only read.
//
// A folder that cannot be locked at all (a file system without flock, a
// folder that cannot be opened) is used without a lock, as before; only a
// lock another process holds refuses the folder.

#include <string>

namespace murex {

class Folder_lock {
 public:
  enum class Mode { exclusive, shared };
  enum class Outcome { locked, busy, unsupported };

  Folder_lock() = default;
  ~Folder_lock();
  Folder_lock(Folder_lock&& other) noexcept;
  Folder_lock& operator=(Folder_lock&& other) noexcept;
  Folder_lock(const Folder_lock&) = delete;
  Folder_lock& operator=(const Folder_lock&) = delete;

  // Tries once, without waiting, to lock `folder` in `mode` (releasing what
  // this object held before). busy: another process holds a lock that
  // conflicts; unsupported: the folder cannot be locked (and is not).
  Outcome take(const std::string& folder, Mode mode);
  // Gives the lock up (nothing when none is held).
  void release();
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// The one-line reason a busy folder is refused, in murex's words.
inline constexpr char kFolderBusyMessage[] = "Error: Another murex run is using this folder";

}  // namespace murex
