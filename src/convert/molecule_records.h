#pragma once
// Molecule files read a block of records at a time, and bad records skipped
// on request.
//
// A record is the text of one molecule: in SDF and MOL files the lines up to
// and including "$$$$" (or the end of the file), in SMILES files one line
// that is not blank. A block of records is read by read_molecules as one
// text, so every check it makes applies; its errors and warnings name the
// file's own lines and the molecules' positions in the file, as they would
// had the whole file been read at once.
//
// With skip_bad, a record read_molecules refuses is left out and reported as
// a Rejected_record; the other molecules keep their position in the file
// (source_index). Without it, the first bad record ends the reading with its
// Convert_error. A record that lost its "$$$$" line is one text with the
// record after it, and both are refused together.

#include <cstddef>
#include <functional>
#include <istream>
#include <string>
#include <vector>

#include "convert/convert_error.h"
#include "convert/converted_graph.h"
#include "convert/molecule_reader.h"

namespace murex::convert {

struct Molecule_record {
  std::string text;         // the record's lines, each with its line end
  std::size_t number = 0;   // its position in the file, from 1
  std::size_t line = 0;     // the file's line it starts on, from 1
};

struct Rejected_record {
  std::string source;
  std::size_t number = 0;   // position in the file, from 1
  std::size_t line = 0;     // the line it starts on
  std::string first_line;   // its first line (an SDF title, a SMILES line, a table row)
  std::string reason;       // the error, without the file and line
};

using Reject_sink = std::function<void(const Rejected_record&)>;

// Reads the records with read_molecules (options.format says how), in order.
// Without skip_bad a bad record throws its Convert_error; with it, each bad
// record goes to `reject` and the others are returned. Warnings go to `warn`.
std::vector<Converted_graph> read_molecule_records(const std::vector<Molecule_record>& records,
                                                   const std::string& source, const Molecule_options& options,
                                                   bool skip_bad, const Warning_sink& warn, const Reject_sink& reject);

// Whether a format is read record by record (SDF, MOL and SMILES files);
// other formats are read whole.
bool is_record_format(const std::string& format);

// The records of an SDF, MOL or SMILES file, a block at a time, from a stream
// that is read as far as the block needs.
class Molecule_record_stream {
 public:
  Molecule_record_stream(std::istream& in, std::string format) : in_(in), sdf_(is_mdl_format_id(format)) {}
  // Up to `count` records (fewer only at the end of the file); false when none is left.
  bool next(std::vector<Molecule_record>& records, std::size_t count);

 private:
  static bool is_mdl_format_id(const std::string& format);

  std::istream& in_;
  bool sdf_;
  std::size_t line_ = 0;     // lines read so far
  std::size_t number_ = 0;   // records made so far
};

// Reads a whole molecule file a block at a time (`block` records), handing
// each block's molecules to `take` in file order. Formats read whole
// (is_record_format false) are one block, and a bad record there ends the
// reading even with skip_bad. The "no molecules" error of an empty file is
// kept. Returns the number of records read (good and bad).
std::size_t read_molecule_blocks(std::istream& in, const std::string& source, const Molecule_options& options,
                                 bool skip_bad, std::size_t block, const Warning_sink& warn,
                                 const Reject_sink& reject,
                                 const std::function<void(std::vector<Converted_graph>&)>& take);

// A rejects file: a header, then one tab-separated line per rejected record
// (file, record number, line, first line, reason; tabs and line ends in the
// text become blanks).
std::string rejects_header();
std::string rejects_line(const Rejected_record& rejected);

}  // namespace murex::convert
