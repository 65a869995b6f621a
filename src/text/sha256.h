#pragma once
// SHA-256 (FIPS 180-4) of a byte string or a file, as 64 lower-case hex
// digits: the digest the run record keeps of each file a run read or wrote
// (text/run_record.h), the same one Python's hashlib and sha256sum give.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace murex {

std::string sha256_hex(std::string_view bytes);

// A file's size in bytes and its digest, read in one pass; none when the
// file cannot be read.
struct File_print {
  unsigned long long bytes = 0;
  std::string sha256;
};
std::optional<File_print> file_print(const std::filesystem::path& file);

}  // namespace murex
