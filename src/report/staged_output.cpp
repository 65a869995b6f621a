#include "report/staged_output.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <streambuf>
#include <string>
#include <thread>
#include <vector>

#include "report/report_error.h"
#include "report/report_interrupt.h"
#include "base/interrupt.h"

namespace murex::report {

namespace fs = std::filesystem;

namespace {

// Threads that remove a previous report's files: they wait on the file
// system, not on the processor, so more than the cores.
constexpr unsigned kRemovingThreads = 8;

// Writes all of `size` bytes at `data` to `file`; false on an error.
bool write_all(int file, const char* data, std::size_t size) {
  while (size != 0) {
    const ssize_t wrote = ::write(file, data, size);
    if (wrote < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += wrote;
    size -= static_cast<std::size_t>(wrote);
  }
  return true;
}

// Creates (or truncates) the file `name` in the folder `folder` (a file
// descriptor, or AT_FDCWD for a path) for writing, as a file stream would
// (mode 0666 less the umask); -1 when it cannot.
int create_file(int folder, const char* name) {
  int file = -1;
  do {
    file = ::openat(folder, name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  } while (file < 0 && errno == EINTR);
  return file;
}

// Removes the entry `name` of the open folder `parent`, and everything in
// it when it is a folder (symbolic links are removed, never followed), one
// pass of unlinkat per folder on its open descriptor: no path is resolved
// again per file, as removing by paths would. Best effort: what cannot be
// removed stays.
void remove_tree(int parent, const char* name, int depth = 0) {
  if (::unlinkat(parent, name, 0) == 0 || errno == ENOENT) return;
  const int folder = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folder < 0) return;
  // Entries removed while listing do not hide the others; a second pass
  // takes what was added meanwhile.
  for (int pass = 0; pass < 3; ++pass) {
    const int listing_fd = ::dup(folder);
    if (listing_fd < 0) break;
    DIR* listing = ::fdopendir(listing_fd);
    if (listing == nullptr) {
      ::close(listing_fd);
      break;
    }
    ::rewinddir(listing);
    while (const dirent* entry = ::readdir(listing)) {
      const char* child = entry->d_name;
      if (child[0] == '.' && (child[1] == '\0' || (child[1] == '.' && child[2] == '\0'))) continue;
      if (entry->d_type != DT_DIR && ::unlinkat(folder, child, 0) == 0) continue;
      if (depth < 64) remove_tree(folder, child, depth + 1);
    }
    ::closedir(listing);
    if (::unlinkat(parent, name, AT_REMOVEDIR) == 0 || errno != ENOTEMPTY) break;
  }
  ::close(folder);
}

// remove_tree for a path.
void remove_tree(const fs::path& path) { remove_tree(AT_FDCWD, path.c_str()); }

// Removes the files (not the folders) right inside each folder in `parent`,
// on `threads` threads. Removing a file waits for the file system to free
// its blocks (with discards on some, a wait on the disk for every file), but
// not under the folder's lock: a previous report's thousands of drawings go
// several at a time. Best effort, as remove_tree, which takes the rest.
void remove_files_in_folders(const fs::path& parent, unsigned threads) {
  if (threads <= 1) return;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(parent, ec)) {
    std::error_code kind;
    if (!entry.is_directory(kind) || entry.is_symlink(kind)) continue;
    const int folder = ::open(entry.path().c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) continue;
    std::vector<std::string> files;
    const int listing_fd = ::dup(folder);
    DIR* listing = listing_fd < 0 ? nullptr : ::fdopendir(listing_fd);
    if (listing == nullptr && listing_fd >= 0) ::close(listing_fd);
    if (listing != nullptr) {
      while (const dirent* child = ::readdir(listing)) {
        if (child->d_type != DT_DIR && child->d_type != DT_UNKNOWN) files.emplace_back(child->d_name);
      }
      ::closedir(listing);
    }
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
      for (std::size_t k = next++; k < files.size(); k = next++) ::unlinkat(folder, files[k].c_str(), 0);
    };
    {
      const std::vector<std::jthread> others =
          start_quiet_threads(static_cast<unsigned>(std::min<std::size_t>(threads, files.size() / 64 + 1)) - 1, work);
      work();
    }
    ::close(folder);
  }
}

}  // namespace

Staged_output::Staged_output(const fs::path& out_dir) : out_dir_(out_dir) {
  std::error_code ec;
  made_out_dir_ = !fs::exists(out_dir_, ec);
  fs::create_directories(out_dir_, ec);
  if (ec || !fs::is_directory(out_dir_)) throw Report_error(out_dir_.string(), "cannot create the output folder");
  std::string pattern = (out_dir_ / ".murex-report-XXXXXX").string();
  // Made and registered with interrupts held: an interrupt removes it.
  const Interrupts_held held;
  if (mkdtemp(pattern.data()) == nullptr) throw Report_error(out_dir_.string(), "cannot write in the output folder");
  staging_ = pattern;
  set_interrupted_staging(staging_.c_str());
  staging_fd_ = ::open(staging_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

Staged_output::~Staged_output() {
  if (staging_fd_ >= 0) ::close(staging_fd_);
  if (staging_.empty()) return;
  const Interrupts_held held;
  set_interrupted_staging(nullptr);
  std::error_code ignored;
  remove_tree(staging_);
  // Only an empty folder is removed: nothing that was there before goes.
  if (made_out_dir_) fs::remove(out_dir_, ignored);
}

int Staged_output::create(const std::string& name) const {
  // Relative to the staging folder's descriptor: the path above it is not
  // looked up again for each of thousands of files.
  return staging_fd_ >= 0 ? create_file(staging_fd_, name.c_str()) : create_file(AT_FDCWD, staged(name).c_str());
}

void Staged_output::write(const std::string& name, const std::string& content) const {
  const int file = create(name);
  bool good = file >= 0 && write_all(file, content.data(), content.size());
  if (file >= 0 && ::close(file) != 0) good = false;
  if (!good) throw Report_error((out_dir_ / name).string(), "cannot be written");
}

namespace {

// A stream buffer writing to a file in blocks of 1 MB whatever the sizes of
// the pieces (a file stream sends every piece of 1 KB or more straight to
// the system, one call each).
class Block_file_buffer : public std::streambuf {
 public:
  static constexpr std::size_t kBlock = std::size_t{1} << 20;
  explicit Block_file_buffer(int file) : file_(file), block_(new char[kBlock]) {
    setp(block_.get(), block_.get() + kBlock);
  }
  bool good() const { return good_; }

 protected:
  int_type overflow(int_type c) override {
    if (!drain()) return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
  }
  int sync() override { return drain() ? 0 : -1; }

 private:
  bool drain() {
    const auto size = static_cast<std::size_t>(pptr() - pbase());
    if (size != 0 && good_ && !write_all(file_, pbase(), size)) good_ = false;
    setp(block_.get(), block_.get() + kBlock);
    return good_;
  }

  int file_;
  std::unique_ptr<char[]> block_;  // not cleared: every byte is written before it is sent
  bool good_ = true;
};

}  // namespace

void Staged_output::write(const std::string& name, const std::function<void(std::ostream&)>& writer) const {
  const int file = create(name);
  bool good = file >= 0;
  if (good) {
    // Closed however the writer ends.
    const auto close = [](const int* f) { ::close(*f); };
    std::unique_ptr<const int, decltype(close)> closing(&file, close);
    Block_file_buffer buffer(file);
    std::ostream out(&buffer);
    writer(out);
    out.flush();
    good = out.good() && buffer.good();
    closing.release();
    if (::close(file) != 0) good = false;
  }
  if (!good) throw Report_error((out_dir_ / name).string(), "cannot be written");
}

void Staged_output::commit(const std::string& last, unsigned threads) {
  // Once the first file moves, an interrupt waits until the last one has:
  // the output folder holds the whole previous report or the whole new one.
  const Interrupts_held held;
  std::vector<fs::path> entries;
  for (const auto& entry : fs::directory_iterator(staging_)) {
    if (entry.path().filename() != last) entries.push_back(entry.path());
  }
  std::sort(entries.begin(), entries.end());
  if (fs::exists(staging_ / last)) entries.push_back(staging_ / last);
  const fs::path retired = staging_ / ".retired";
  fs::create_directory(retired);
  for (const fs::path& from : entries) {
    const fs::path to = out_dir_ / from.filename();
    std::error_code ec;
    // A folder cannot replace a folder by rename; retire the old one first.
    if (fs::is_directory(from) && fs::exists(to)) fs::rename(to, retired / from.filename(), ec);
    if (!ec) fs::rename(from, to, ec);
    if (ec) throw Report_error(to.string(), "cannot be replaced: " + ec.message());
  }
  set_interrupted_staging(nullptr);
  if (staging_fd_ >= 0) ::close(staging_fd_);
  staging_fd_ = -1;
  // The staging folder holds the retired entries of the previous report
  // (thousands of drawings) and nothing else now.
  remove_files_in_folders(retired, threads == 1 ? 1 : kRemovingThreads);
  remove_tree(staging_);
  staging_.clear();
}

}  // namespace murex::report
