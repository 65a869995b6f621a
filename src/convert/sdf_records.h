#pragma once
// The records of an MDL file (SDF, or one MOL file) found and checked before
// any of them goes to the chemistry library, which reads each record alone.
//
// The library is lenient where leniency changes the molecules: a record that
// lost its "$$$$" line swallows the next molecule as if it were data, a record
// without "M  END" is read without its aromatic bonds, a garbage counts line
// gives a molecule of nothing. Here each of those is an error naming the file,
// the line and the molecule (its position in the file).
//
// A record is: three header lines, the counts line (atoms in columns 1-3,
// bonds in 4-6; "V3000" files give their counts inside the block), the atom
// and bond lines, property lines ("M  ...", and the older "A  ", "G  " with
// the line after them, "V  ", "S  ") up to "M  END", then data items ("> <name>"
// lines, each with value lines up to a blank line), then "$$$$". The last
// record may end at the end of the file without "$$$$" (a MOL file does).

#include <cstddef>
#include <string>
#include <vector>

namespace murex::convert {

struct Sdf_record {
  std::string text;        // the record's lines, its "$$$$" line included when present
  std::size_t first_line;  // the line of the file the record starts at (from 1)
  std::size_t rings = 0;   // at least this many rings (bonds - atoms + 1, from the counts)
};

// The records of `text` in file order; throws Convert_error naming `source`
// for the first record that breaks the frame above.
std::vector<Sdf_record> split_sdf_records(const std::string& text, const std::string& source);

// Whether an Open Babel format id is one of the MDL formats read this way.
bool is_mdl_format(const std::string& format);

}  // namespace murex::convert
