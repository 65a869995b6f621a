#include "base/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace murex {

Folder_lock::~Folder_lock() { release(); }

Folder_lock::Folder_lock(Folder_lock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

Folder_lock& Folder_lock::operator=(Folder_lock&& other) noexcept {
  if (this != &other) {
    release();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

Folder_lock::Outcome Folder_lock::take(const std::string& folder, Mode mode) {
  release();
  // O_CLOEXEC: a program started from here does not inherit (and so does not
  // prolong) the lock.
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Outcome::unsupported;
  const int operation = (mode == Mode::exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
  int result = 0;
  do {
    result = ::flock(fd, operation);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    const bool busy = errno == EWOULDBLOCK;
    ::close(fd);
    return busy ? Outcome::busy : Outcome::unsupported;
  }
  fd_ = fd;
  return Outcome::locked;
}

void Folder_lock::release() {
  if (fd_ < 0) return;
  ::close(fd_);  // closing the only descriptor of the open folder drops its lock
  fd_ = -1;
}

}  // namespace murex
