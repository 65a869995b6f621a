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

 protected:
  int_type underflow() override;

 private:
  gzFile file_ = nullptr;
  char buffer_[1 << 16];
  std::string error_;
};

// The file as a stream; throws Convert_error for a folder or a file that
// cannot be opened. After reading, check_read() turns a read failure into a
// Convert_error naming the file.
class Gz_istream final : public std::istream {
 public:
  explicit Gz_istream(const std::string& path);
  void check_read() const;

 private:
  Gz_streambuf buffer_;
  std::string path_;
};

}  // namespace murex::convert
