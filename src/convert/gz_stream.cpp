/*
 * Implements a streambuf that pulls decompressed bytes from zlib's gzFile into its own 64 KiB
 * buffer on each underflow call, and the istream that owns it. Gz_istream's constructor opens the
 * file, installs the buffer and hands it the path. From then on a read failure inside underflow
 * throws a Convert_error through the stream, which lets badbit throw. check_read() afterwards
 * reports a recorded error or a bad stream that did not throw on the way.
 */
#include "convert/gz_stream.h"

#include <filesystem>

#include "convert/convert_error.h"

namespace murex::convert {

Gz_streambuf::~Gz_streambuf() {
  if (file_ != nullptr) gzclose(file_);
}

bool Gz_streambuf::open(const std::string& path) {
  file_ = gzopen(path.c_str(), "rb");
  if (file_ == nullptr) return false;
  // Gives zlib a 128 KiB internal buffer; gzbuffer has to come before the first read on the file.
  gzbuffer(file_, 1 << 17);
  return true;
}

namespace {

// zlib's message, without the file name it puts first.
std::string zlib_message(const char* message, const std::string& path) {
  std::string text = message != nullptr && *message != '\0' ? message : "read error";
  // rfind at position 0 is a prefix test: for path "a.gz" the message "a.gz: unexpected end of
  // file" becomes "unexpected end of file".
  if (text.rfind(path + ": ", 0) == 0) text.erase(0, path.size() + 2);
  return text;
}

}  // namespace

Gz_streambuf::int_type Gz_streambuf::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  // Once an error is recorded, every later call ends the input without reading again.
  if (file_ == nullptr || !error_.empty()) return traits_type::eof();
  const int got = gzread(file_, buffer_, sizeof buffer_);
  if (got < 0) {
    int code = 0;
    const char* message = gzerror(file_, &code);
    error_ = zlib_message(message, path_);
    // Without a path from throw_on_error, the error is only recorded and the input ends; callers
    // then learn it from error().
    if (!path_.empty()) throw Convert_error(path_, 0, "cannot be read: " + error_);
    return traits_type::eof();
  }
  if (got == 0) {
    // gzread ends quietly at a cut-short member; gzerror tells.
    int code = 0;
    const char* message = gzerror(file_, &code);
    if (code != Z_OK && code != Z_STREAM_END) {
      error_ = zlib_message(message, path_);
      if (!path_.empty()) throw Convert_error(path_, 0, "cannot be read: " + error_);
    }
    return traits_type::eof();
  }
  setg(buffer_, buffer_, buffer_ + got);
  return traits_type::to_int_type(*gptr());
}

// The base is built without a buffer because buffer_ is a member that is constructed after the
// base; it is opened and installed below.
Gz_istream::Gz_istream(const std::string& path) : std::istream(nullptr), path_(path) {
  std::error_code ignored;
  if (std::filesystem::is_directory(path, ignored)) throw Convert_error(path, 0, "is a folder, not a file");
  if (!buffer_.open(path)) throw Convert_error(path, 0, "cannot be opened for reading");
  rdbuf(&buffer_);
  buffer_.throw_on_error(path);
  exceptions(std::ios::badbit);
}

void Gz_istream::check_read() const {
  if (!buffer_.error().empty()) throw Convert_error(path_, 0, "cannot be read: " + buffer_.error());
  if (bad()) throw Convert_error(path_, 0, "read error");
}

}  // namespace murex::convert
