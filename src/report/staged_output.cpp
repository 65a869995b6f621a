#include "report/staged_output.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <streambuf>
#include <vector>

#include "report/report_error.h"
#include "report/report_interrupt.h"
#include "base/interrupt.h"

namespace murex::report {

namespace fs = std::filesystem;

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
}

Staged_output::~Staged_output() {
  if (staging_.empty()) return;
  const Interrupts_held held;
  set_interrupted_staging(nullptr);
  std::error_code ignored;
  fs::remove_all(staging_, ignored);
  // Only an empty folder is removed: nothing that was there before goes.
  if (made_out_dir_) fs::remove(out_dir_, ignored);
}

void Staged_output::write(const std::string& name, const std::string& content) const {
  const fs::path path = staged(name);
  std::ofstream out(path, std::ios::binary);
  out << content;
  out.close();
  if (!out) throw Report_error((out_dir_ / name).string(), "cannot be written");
}

namespace {

// A stream buffer writing to a file in blocks of 1 MB whatever the sizes of
// the pieces (a file stream sends every piece of 1 KB or more straight to
// the system, one call each).
class Block_file_buffer : public std::streambuf {
 public:
  explicit Block_file_buffer(std::FILE* file) : file_(file), block_(std::size_t{1} << 20) {
    setp(block_.data(), block_.data() + block_.size());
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
    if (size != 0 && std::fwrite(pbase(), 1, size, file_) != size) good_ = false;
    setp(block_.data(), block_.data() + block_.size());
    return good_;
  }

  std::FILE* file_;
  std::vector<char> block_;
  bool good_ = true;
};

}  // namespace

void Staged_output::write(const std::string& name, const std::function<void(std::ostream&)>& writer) const {
  const fs::path path = staged(name);
  const auto close = [](std::FILE* f) { std::fclose(f); };
  std::unique_ptr<std::FILE, decltype(close)> file(std::fopen(path.c_str(), "wb"), close);
  bool good = file != nullptr;
  if (good) {
    Block_file_buffer buffer(file.get());
    std::ostream out(&buffer);
    writer(out);
    out.flush();
    good = out.good() && buffer.good();
    if (std::fclose(file.release()) != 0) good = false;
  }
  if (!good) throw Report_error((out_dir_ / name).string(), "cannot be written");
}

void Staged_output::commit(const std::string& last) {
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
  std::error_code ignored;
  fs::remove_all(staging_, ignored);
  staging_.clear();
}

}  // namespace murex::report
