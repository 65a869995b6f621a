/*
 * Turns a formal charge into an atom label, and writes and reads the typing.tsv table. Both table
 * functions walk typing_settings, so names, order and the member each line sets come from one
 * array. The reader takes setting lines in any order, skips blank lines and strips a trailing
 * carriage return, but every setting must appear.
 */
#include "convert/molecule_typing.h"

#include <sstream>
#include <stdexcept>

namespace murex::convert {

std::string atom_label(const std::string& symbol, int charge, bool charges) {
  // A neutral atom, or any atom when charges are off, keeps its bare symbol; otherwise the sign
  // follows, then the size only when above one: -1 on O gives "O-", +2 on Fe gives "Fe+2".
  if (!charges || charge == 0) return symbol;
  std::string label = symbol + (charge > 0 ? "+" : "-");
  const int size = charge > 0 ? charge : -charge;
  if (size > 1) label += std::to_string(size);
  return label;
}

std::string typing_table(const Molecule_typing& typing) {
  std::string text = "setting\tvalue\n";
  for (const Typing_setting& setting : typing_settings) {
    text += std::string(setting.name) + "\t" + (typing.*setting.flag ? "yes" : "no") + "\n";
  }
  text += "aromaticity\topen_babel\n";
  return text;
}

Molecule_typing parse_typing_table(const std::string& text) {
  std::istringstream lines(text);
  std::string line;
  if (!std::getline(lines, line) || (line != "setting\tvalue" && line != "setting\tvalue\r")) {
    throw std::runtime_error("the first line should be \"setting<TAB>value\"");
  }
  Molecule_typing typing;
  // One flag per setting; a repeated line sets its member again and the last value wins.
  bool seen[std::size(typing_settings)] = {};
  std::size_t number = 1;
  while (std::getline(lines, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    const auto tab = line.find('\t');
    const std::string name = line.substr(0, tab);
    const std::string value = tab == std::string::npos ? "" : line.substr(tab + 1);
    const std::string where = "line " + std::to_string(number) + ": ";
    // The aromaticity line accepts only open_babel, sets nothing and may be left out.
    if (name == "aromaticity") {
      if (value != "open_babel") throw std::runtime_error(where + "unknown aromaticity \"" + value + "\"");
      continue;
    }
    std::size_t k = 0;
    while (k < std::size(typing_settings) && name != typing_settings[k].name) ++k;
    if (k == std::size(typing_settings)) throw std::runtime_error(where + "unknown setting \"" + name + "\"");
    if (value != "yes" && value != "no") {
      throw std::runtime_error(where + name + " should be yes or no, not \"" + value + "\"");
    }
    typing.*typing_settings[k].flag = value == "yes";
    seen[k] = true;
  }
  for (std::size_t k = 0; k < std::size(typing_settings); ++k) {
    if (!seen[k]) throw std::runtime_error(std::string("no line for ") + typing_settings[k].name);
  }
  return typing;
}

}  // namespace murex::convert
