#include "convert/smiles_table.h"

#include <sstream>

#include "convert/csv_table.h"
#include "convert/molecule_reader.h"
#include "convert/text_lines.h"

namespace murex::convert {
namespace {

std::size_t column_of(const std::vector<std::string>& header, const std::string& name, const std::string& option,
                      const Csv_table& table) {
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

// Rewrites "<source>:<k>: ..." (k: the line in the SMILES text made here,
// which is row k) to name the row's line in the table.
std::string located_in_table(const std::string& message, const std::string& source,
                             const std::vector<std::size_t>& lines) {
  const std::string prefix = source + ":";
  if (message.compare(0, prefix.size(), prefix) != 0) return message;
  std::size_t end = prefix.size();
  std::size_t row = 0;
  while (end < message.size() && message[end] >= '0' && message[end] <= '9') {
    row = row * 10 + static_cast<std::size_t>(message[end] - '0');
    ++end;
    if (row > lines.size()) return message;
  }
  if (end == prefix.size() || row == 0 || end >= message.size() || message[end] != ':') return message;
  return prefix + std::to_string(lines[row - 1]) + message.substr(end);
}

}  // namespace

Smiles_table read_smiles_table(std::istream& in, const std::string& source, const Smiles_table_options& options,
                               const Warning_sink& warn) {
  Csv_table table(in, source, options.delimiter);
  std::vector<std::string> header;
  if (!table.next(header)) throw Convert_error(source, 0, "empty table (no header row)");
  const std::size_t smiles = column_of(header, options.smiles_column, "--smiles-column", table);
  constexpr std::size_t none = static_cast<std::size_t>(-1);
  const std::size_t class_column =
      options.class_column ? column_of(header, *options.class_column, "--class-column", table) : none;
  const std::size_t id_column = options.id_column ? column_of(header, *options.id_column, "--id-column", table) : none;

  // The SMILES go to Open Babel one per line: line k of this text is row k.
  Smiles_table result;
  std::string text;
  std::vector<std::string> classes;
  std::vector<std::string> ids;
  std::vector<std::string> fields;
  while (table.next(fields)) {
    if (fields.size() != header.size()) {
      throw Convert_error(source, table.line(),
                          "row " + std::to_string(result.lines.size() + 1) + " has " + std::to_string(fields.size()) +
                              " fields, the header " + std::to_string(header.size()));
    }
    const std::string cell(trimmed(fields[smiles]));
    if (cell.empty()) {
      throw Convert_error(source, table.line(), "row " + std::to_string(result.lines.size() + 1) + " has no SMILES");
    }
    if (space_separated(cell).size() != 1) {
      throw Convert_error(source, table.line(),
                          "row " + std::to_string(result.lines.size() + 1) + ": \"" + cell +
                              "\" is not one SMILES (white space inside)");
    }
    text += cell;
    text += '\n';
    result.lines.push_back(table.line());
    classes.emplace_back(class_column != none ? trimmed(fields[class_column]) : std::string_view());
    ids.push_back(id_column != none ? fields[id_column] : cell);
  }
  if (result.lines.empty()) throw Convert_error(source, 0, "no rows after the header");

  std::istringstream smiles_text(text);
  const Warning_sink row_warn = [&](const std::string& message) {
    warn(located_in_table(message, source, result.lines));
  };
  try {
    Molecule_options molecule_options{"smi", false, std::nullopt};
    set_typing(molecule_options, options.typing);
    result.molecules = read_molecules(smiles_text, source, molecule_options,
                                      row_warn);
  } catch (const Convert_error& error) {
    if (error.source() != source || error.line() == 0 || error.line() > result.lines.size()) throw;
    throw Convert_error(source, result.lines[error.line() - 1], error.detail());
  }
  if (result.molecules.size() != result.lines.size()) {
    throw Convert_error(source, 0,
                        "Open Babel read " + std::to_string(result.molecules.size()) + " molecules from " +
                            std::to_string(result.lines.size()) + " rows");
  }
  for (std::size_t k = 0; k < result.molecules.size(); ++k) {
    result.molecules[k].source_index = k + 1;
    result.molecules[k].source_id = ids[k];
    result.molecules[k].class_value = classes[k];
  }
  return result;
}

}  // namespace murex::convert
