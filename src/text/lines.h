#pragma once
// Reading text line by line, and splitting a line at blanks, the way murex
// reads its own files (data files, murex.ini, efrl.ini) and murex-report
// reads them again after a run.

#include <istream>
#include <string>
#include <string_view>
#include <vector>

namespace murex {

// Reads the next line of `in` into `line`, without its line end; false when
// no line is left (at the end of the stream, or when reading failed: the
// caller tells the two apart by in.bad()). A line ends at a line feed, and a
// carriage return just before that line feed goes with it. The last line,
// when no line feed ends it, is kept whole, a carriage return at its end
// included, and leaves `in` at its end (in.eof()).
bool read_line(std::istream& in, std::string& line);

// The only token separators of murex's files: other white space (a vertical
// tab, a form feed, a stray carriage return) belongs to a token.
inline bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The tokens of `line`: its runs of characters other than blanks and tabs.
std::vector<std::string> blank_separated(std::string_view line);

}  // namespace murex
