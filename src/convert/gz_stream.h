#pragma once
// An input file read a buffer at a time, decompressed on the way when it is
// gzip-compressed (zlib's gzread reads other files as they are), so that a
// large file, compressed or not, is never held whole in memory. Its format is
// the one of the name without ".gz" (input_file.h).

#include <zlib.h>

#include <istream>
#include <streambuf>
#include <string>

namespace murex::convert {

class Gz_streambuf final : public std::streambuf {
 public:
  Gz_streambuf() = default;
  ~Gz_streambuf() override;
  Gz_streambuf(const Gz_streambuf&) = delete;
  Gz_streambuf& operator=(const Gz_streambuf&) = delete;

  bool open(const std::string& path);
  // What went wrong when reading stopped early (corrupt or cut-short data), else "".
  const std::string& error() const { return error_; }
  // Whether a read error throws a Convert_error naming the file (from the
  // stream's reading functions, when the stream lets bad() throw).
  void throw_on_error(std::string path) { path_ = std::move(path); }

 protected:
  int_type underflow() override;

 private:
  gzFile file_ = nullptr;
  char buffer_[1 << 16];
  std::string error_;
  std::string path_;
};

// The file as a stream; throws Convert_error for a folder or a file that
// cannot be opened, and while it is read for corrupt or cut-short compressed
// data (before the text read so far goes any further). check_read() after
// reading turns any other read failure into a Convert_error.
class Gz_istream final : public std::istream {
 public:
  explicit Gz_istream(const std::string& path);
  void check_read() const;

 private:
  Gz_streambuf buffer_;
  std::string path_;
};

}  // namespace murex::convert
