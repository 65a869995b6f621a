#include "base/replaced_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "base/interrupt.h"

namespace murex {
namespace {

namespace fs = std::filesystem;

// Follows symbolic links (at most 40, as the system does) to the path that a
// write would reach; the path itself when it is not a link.
fs::path followed(fs::path path) {
  for (int hop = 0; hop < 40; ++hop) {
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(path, error))) return path;
    const fs::path to = fs::read_symlink(path, error);
    if (error) return path;
    path = to.is_absolute() ? to : path.parent_path() / to;
  }
  return path;
}

}  // namespace

Replaced_file::Replaced_file(const fs::path& name) : target_(followed(name).string()) {
  struct stat existing {};
  const bool exists = ::stat(target_.c_str(), &existing) == 0;
  if (exists && !S_ISREG(existing.st_mode)) {
    fd_ = ::open(target_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    return;
  }
  const fs::path target(target_);
  const std::string stem = (target.parent_path() / ("." + target.filename().string() + ".partial-")).string() +
                           std::to_string(::getpid());
  // A name left by an earlier process that had the same id is not ours to remove.
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    std::string candidate = attempt == 0 ? stem : stem + "-" + std::to_string(attempt);
    const Interrupts_held held;
    fd_ = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
      temporary_ = std::move(candidate);
      set_interrupted_temporary(temporary_.c_str());
    } else if (errno != EEXIST) {
      return;
    }
  }
  // The replacement keeps the permissions of the file it replaces.
  if (fd_ >= 0 && exists) ::fchmod(fd_, existing.st_mode & 07777);
}

Replaced_file::~Replaced_file() {
  if (fd_ >= 0) give_up();
}

void Replaced_file::give_up() {
  ::close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) {
    const Interrupts_held held;
    ::unlink(temporary_.c_str());
    set_interrupted_temporary(nullptr);
  }
}

bool Replaced_file::write(std::string_view bytes) {
  while (fd_ >= 0 && !bytes.empty()) {
    const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      give_up();
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return fd_ >= 0;
}

bool Replaced_file::commit() {
  if (fd_ < 0) return false;
  if (temporary_.empty()) {
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    return closed;
  }
  // A full disk may show only when the data reaches it.
  if (::fsync(fd_) != 0) {
    give_up();
    return false;
  }
  const int fd = fd_;
  fd_ = -1;
  const bool closed = ::close(fd) == 0;
  const Interrupts_held held;
  const bool renamed = closed && ::rename(temporary_.c_str(), target_.c_str()) == 0;
  if (!renamed) ::unlink(temporary_.c_str());
  set_interrupted_temporary(nullptr);
  return renamed;
}

bool replace_file(const fs::path& name, std::string_view content) {
  Replaced_file file(name);
  return file.write(content) && file.commit();
}

}  // namespace murex
