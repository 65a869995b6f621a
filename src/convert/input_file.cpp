/*
 * Detects gzip by its two magic bytes. A gzip file is read whole into memory and inflated into a
 * string that is served through an istringstream; any other file is returned as its open ifstream,
 * rewound to the start. gunzip feeds zlib its input in chunks, gathers output 64 KiB at a time,
 * and restarts the inflater at each new gzip member, so concatenated members come out as one text.
 * Inflater ties inflateEnd to scope, so zlib's state is freed on every throw path as well.
 */
#include "convert/input_file.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "convert/convert_error.h"

namespace murex::convert {
namespace {

// Ends zlib's stream state however the decompression ends.
class Inflater {
 public:
  explicit Inflater(const std::string& source) : source_(source) {
    // 16 + MAX_WBITS: a gzip header and trailer around the deflate data.
    if (inflateInit2(&stream_, 16 + MAX_WBITS) != Z_OK) throw Convert_error(source_, 0, "zlib cannot start");
  }
  ~Inflater() { inflateEnd(&stream_); }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;
  z_stream& stream() { return stream_; }
  void reset() {
    if (inflateReset(&stream_) != Z_OK) throw Convert_error(source_, 0, "zlib cannot restart");
  }

 private:
  // A reference: the Inflater must not outlive the string it was given, which in gunzip is the
  // caller's source argument.
  const std::string& source_;
  z_stream stream_{};
};

}  // namespace

bool is_gzip(const std::string& data) {
  return data.size() >= 2 && static_cast<unsigned char>(data[0]) == 0x1f && static_cast<unsigned char>(data[1]) == 0x8b;
}

std::string gunzip(const std::string& compressed, const std::string& source) {
  Inflater inflater(source);
  z_stream& z = inflater.stream();
  std::string out;
  std::size_t fed = 0;  // bytes handed to zlib so far
  char buffer[1 << 16];
  for (;;) {
    // Input is refilled only once zlib has used up the previous chunk.
    if (z.avail_in == 0 && fed < compressed.size()) {
      // zlib counts in uInt: hand it at most 1 GiB at a time.
      const std::size_t chunk = std::min<std::size_t>(compressed.size() - fed, std::size_t{1} << 30);
      // zlib's next_in is not const, but inflate only reads through it.
      z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data() + fed));
      z.avail_in = static_cast<uInt>(chunk);
      fed += chunk;
    }
    z.next_out = reinterpret_cast<Bytef*>(buffer);
    z.avail_out = sizeof buffer;
    const int status = inflate(&z, Z_NO_FLUSH);
    // Z_BUF_ERROR only means no progress was possible with these buffers; the cut-short test below
    // decides whether that ends the data.
    if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
      throw Convert_error(source, 0, std::string("corrupt gzip data (zlib: ") + (z.msg != nullptr ? z.msg : "error") + ")");
    }
    out.append(buffer, sizeof buffer - z.avail_out);
    // The bytes zlib has actually used: with 1000 bytes fed and 200 still in avail_in, 800 are
    // consumed.
    const std::size_t consumed = fed - z.avail_in;
    if (status == Z_STREAM_END) {
      // Another gzip member may follow (files joined with cat); zero padding may end the file.
      if (consumed == compressed.size()) return out;
      // With one byte left, substr gives that single byte, which is_gzip rejects.
      if (!is_gzip(compressed.substr(consumed, 2))) {
        if (std::all_of(compressed.begin() + static_cast<std::ptrdiff_t>(consumed), compressed.end(),
                        [](char c) { return c == '\0'; })) {
          return out;
        }
        throw Convert_error(source, 0, "data after the end of the gzip stream");
      }
      inflater.reset();
      continue;
    }
    // All input has been given and used, yet the output buffer was not filled and the stream did
    // not end, so no further call can make progress.
    if (z.avail_in == 0 && fed == compressed.size() && z.avail_out != 0) {
      throw Convert_error(source, 0, "gzip data cut short (the file ends inside it)");
    }
  }
}

std::string without_gz(const std::string& path) {
  // A path of exactly ".gz" is kept as it is.
  if (path.size() > 3) {
    std::string tail = path.substr(path.size() - 3);
    std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return std::tolower(c); });
    if (tail == ".gz") return path.substr(0, path.size() - 3);
  }
  return path;
}

std::unique_ptr<std::istream> open_input(const std::string& path) {
  if (std::filesystem::is_directory(path)) throw Convert_error(path, 0, "is a folder, not a file");
  auto file = std::make_unique<std::ifstream>(path, std::ios::binary);
  if (!*file) throw Convert_error(path, 0, "cannot open the file");
  char magic[2] = {0, 0};
  file->read(magic, 2);
  // gcount covers files of 0 or 1 byte: head is then shorter than two bytes and is not gzip.
  const std::string head(magic, static_cast<std::size_t>(file->gcount()));
  if (!is_gzip(head)) {
    // The short read may have set eof and fail bits, and seekg would fail while they are set.
    file->clear();
    file->seekg(0);
    if (!*file) throw Convert_error(path, 0, "read error");
    return file;
  }
  std::string compressed = head;
  compressed.append(std::istreambuf_iterator<char>(*file), std::istreambuf_iterator<char>());
  if (file->bad()) throw Convert_error(path, 0, "read error");
  return std::make_unique<std::istringstream>(gunzip(compressed, path));
}

}  // namespace murex::convert
