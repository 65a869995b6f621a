#pragma once
// Opening an input file of murex-convert. A gzip-compressed file (known by its
// first two bytes, whatever its name) is decompressed with zlib into memory, so
// every reader takes ".gz" files as they are; its format is the one of the name
// without ".gz" (compounds.sdf.gz is an SDF file).

#include <istream>
#include <memory>
#include <string>

namespace murex::convert {

// The file's content as a stream, decompressed when it is gzip-compressed
// (several concatenated gzip members are read one after another). Throws
// Convert_error for a folder, a file that cannot be opened or read, or
// compressed data that is corrupt or cut short.
std::unique_ptr<std::istream> open_input(const std::string& path);

// Decompresses gzip data read from `source` (named in errors). Throws Convert_error.
std::string gunzip(const std::string& compressed, const std::string& source);

// Whether `data` starts as gzip data does.
bool is_gzip(const std::string& data);

// The name without a final ".gz" (any case), the one a format is known by.
std::string without_gz(const std::string& path);

}  // namespace murex::convert
