/*
 * Turns a delimited table with a header row into molecules, one per data row. The header picks the
 * SMILES, class and id columns by their trimmed names. Each data row is checked for its field
 * count and for a single non-blank SMILES, and good rows become one-line SMILES records. Those
 * records go together through read_molecule_records, and each molecule that comes back is matched
 * to its row by number to get its id, class and starting line. Row numbers count rejected rows
 * too, so skipping a row never renumbers the others.
 */
#include "convert/smiles_table.h"

#include <sstream>

#include "convert/csv_table.h"
#include "convert/molecule_reader.h"
#include "convert/text_lines.h"

namespace murex::convert {
namespace {

// Returns the index of the one header cell whose trimmed text equals name; for header "id, smiles
// ,class" and name "smiles" that is 1. A name found twice, or not at all, throws at the header's
// line, and the second error names the command-line option.
std::size_t column_of(const std::vector<std::string>& header, const std::string& name, const std::string& option,
                      const Csv_table& table) {
  // header.size() stands for "not found yet", so a second match can be told apart from the first.
  std::size_t found = header.size();
  for (std::size_t k = 0; k < header.size(); ++k) {
    if (trimmed(header[k]) != name) continue;
    if (found != header.size()) {
      throw Convert_error(table.source(), table.line(), "the header names column \"" + name + "\" twice");
    }
    found = k;
  }
  if (found == header.size()) {
    throw Convert_error(table.source(), table.line(), "the header has no column \"" + name + "\" (" + option + ")");
  }
  return found;
}

// A row as one line, for the rejects list.
std::string row_text(const std::vector<std::string>& fields, char delimiter) {
  std::string text;
  for (std::size_t k = 0; k < fields.size(); ++k) {
    if (k > 0) text += delimiter;
    text += fields[k];
  }
  return text;
}

}  // namespace

Smiles_table read_smiles_table(std::istream& in, const std::string& source, const Smiles_table_options& options,
                               const Warning_sink& warn) {
  Csv_table table(in, source, options.delimiter);
  std::vector<std::string> header;
  if (!table.next(header)) throw Convert_error(source, 0, "empty table (no header row)");
  const std::size_t smiles = column_of(header, options.smiles_column, "--smiles-column", table);
  // Sentinel for an absent optional column, compared against below so it cannot be confused with
  // index 0.
  constexpr std::size_t none = static_cast<std::size_t>(-1);
  const std::size_t class_column =
      options.class_column ? column_of(header, *options.class_column, "--class-column", table) : none;
  const std::size_t id_column = options.id_column ? column_of(header, *options.id_column, "--id-column", table) : none;

  // The SMILES go to Open Babel one per line, row k as molecule k.
  Smiles_table result;
  std::vector<Molecule_record> records;
  std::vector<std::size_t> row_lines;
  std::vector<std::string> classes;
  std::vector<std::string> ids;
  std::vector<std::string> fields;
  while (table.next(fields)) {
    // Rows are counted from 1, rejected ones included; row_lines, classes and ids get an entry
    // before any check, so entry row - 1 always belongs to this row.
    const std::size_t row = row_lines.size() + 1;
    row_lines.push_back(table.line());
    classes.emplace_back();
    ids.emplace_back();
    std::string problem;
    if (fields.size() != header.size()) {
      problem = "row " + std::to_string(row) + " has " + std::to_string(fields.size()) + " fields, the header " +
                std::to_string(header.size());
    }
    // The SMILES field is only indexed once the field count matches the header, so smiles is in
    // range; a row with a problem leaves cell empty.
    const std::string cell(problem.empty() ? trimmed(fields[smiles]) : std::string_view());
    if (problem.empty() && cell.empty()) problem = "row " + std::to_string(row) + " has no SMILES";
    // "C C" splits into two tokens and is refused, since the reader gets one SMILES per line.
    if (problem.empty() && space_separated(cell).size() != 1) {
      problem = "row " + std::to_string(row) + ": \"" + cell + "\" is not one SMILES (white space inside)";
    }
    if (!problem.empty()) {
      if (!options.skip_bad) throw Convert_error(source, table.line(), problem);
      options.reject({source, row, table.line(), row_text(fields, options.delimiter), problem});
      continue;
    }
    // The line feed ends the SMILES as one line of SMILES input, and the row and line travel with
    // it so they come back on the molecule.
    records.push_back({cell + '\n', row, table.line()});
    classes.back() = class_column != none ? trimmed(fields[class_column]) : std::string_view();
    // The id cell is taken untrimmed; with no id column the SMILES itself is the id.
    ids.back() = id_column != none ? fields[id_column] : cell;
  }
  // This counts rows read, not rows kept, so a table whose rows were all rejected gets past this
  // check.
  if (row_lines.empty()) throw Convert_error(source, 0, "no rows after the header");

  Molecule_options molecule_options{"smi", false, std::nullopt};
  set_typing(molecule_options, options.typing);
  result.molecules = read_molecule_records(records, source, molecule_options, options.skip_bad, warn, options.reject);
  for (Converted_graph& molecule : result.molecules) {
    // source_index carries the row number given in the record, so row - 1 finds that row's id,
    // class and line even when earlier rows were dropped.
    const std::size_t row = molecule.source_index;
    molecule.source_id = ids[row - 1];
    molecule.class_value = classes[row - 1];
    result.lines.push_back(row_lines[row - 1]);
  }
  return result;
}

}  // namespace murex::convert
