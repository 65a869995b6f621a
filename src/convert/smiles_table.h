#pragma once
// Reader of a table of SMILES (CSV or TSV with a header row): one molecule per
// row, made by Open Babel's SMILES reader exactly as `chem` makes molecules
// (read_molecules over the column's SMILES), with its class and name from
// other columns.

#include <cstddef>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "convert/convert_error.h"
#include "convert/converted_graph.h"
#include "convert/molecule_typing.h"
#include "convert/molecule_records.h"

namespace murex::convert {

struct Smiles_table_options {
  std::string smiles_column;
  std::optional<std::string> class_column;  // class_value from this column (trimmed); else left empty
  std::optional<std::string> id_column;     // source_id from this column; else the SMILES
  char delimiter = ',';
  Molecule_typing typing;  // as chem reads molecules (molecule_typing.h)
  bool skip_bad = false;  // a bad row goes to `reject` and is left out
  Reject_sink reject;
};

struct Smiles_table {
  // In row order: source_index is the row's number (1: the first row after
  // the header), source_id the id column's value or the SMILES.
  std::vector<Converted_graph> molecules;
  std::vector<std::size_t> lines;  // the line each molecule's row starts on
};

// Throws Convert_error naming the file and line: a missing column, a row with
// another number of fields than the header, an empty SMILES, a SMILES Open
// Babel cannot read. With skip_bad, such a row (but not a bad header or a
// table that cannot be parsed) is rejected and the others keep their numbers.
Smiles_table read_smiles_table(std::istream& in, const std::string& source, const Smiles_table_options& options,
                               const Warning_sink& warn);

}  // namespace murex::convert
