/*
 * Counts each molecule's rings straight from a file's text for mol2, CML and InChI, and reports
 * the first molecule whose count exceeds a limit. Cycle_counter maps atom ids to indexes, keeps a
 * union-find over them, and counts each new bond whose ends are already joined; that count equals
 * bonds - atoms + fragments. Each format's scanner feeds one counter per molecule, starts a fresh
 * one at the next molecule and stops at the first excess. ring_excess_in_text picks the scanner by
 * format id and returns none for any other format.
 */
#include "convert/ring_bound.h"

#include <sstream>

namespace murex::convert {

std::size_t Cycle_counter::index(const std::string& id) {
  // A new id gets the next index and is its own root; a known id keeps its index, so a bond may
  // name an atom never listed as an atom.
  const auto [found, added] = atoms_.emplace(id, parent_.size());
  if (added) parent_.push_back(parent_.size());
  return found->second;
}

std::size_t Cycle_counter::root(std::size_t k) {
  while (parent_[k] != k) {
    // Path halving: each visited node is pointed at its grandparent, shortening later lookups
    // without recursion.
    parent_[k] = parent_[parent_[k]];
    k = parent_[k];
  }
  return k;
}

void Cycle_counter::add_atom(const std::string& id) { index(id); }

void Cycle_counter::add_bond(const std::string& a, const std::string& b) {
  const std::size_t x = index(a);
  const std::size_t y = index(b);
  if (x == y) return;
  // The smaller index goes high so a-b and b-a give one key; indexes 5 and 2 give (2 << 32) ^ 5.
  const std::uint64_t key = (std::uint64_t{std::min(x, y)} << 32) ^ std::uint64_t{std::max(x, y)};
  // A repeated bond stops here, before the union-find, so it never counts as a ring closure.
  if (!bonds_.insert(key).second) return;
  const std::size_t rx = root(x);
  const std::size_t ry = root(y);
  // Ends already in one tree close a ring: the triangle A-B, B-C, C-A joins on the first two bonds
  // and closes on the third, giving 1 = 3 - 3 + 1.
  if (rx == ry) ++closing_bonds_;
  else parent_[rx] = ry;
}

namespace {

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> found;
  for (std::string word; in >> word;) found.push_back(word);
  return found;
}

// mol2: "@<TRIPOS>MOLECULE" starts a molecule; "@<TRIPOS>ATOM" lines give
// atom ids first, "@<TRIPOS>BOND" lines "id from to type".
std::optional<Ring_excess> mol2_excess(const std::string& text, std::size_t limit) {
  std::optional<Ring_excess> excess;
  Cycle_counter counter;
  Ring_excess current;
  std::string section;
  // Molecule 0 means no MOLECULE heading yet, so atoms before the first heading are never
  // reported; only the first molecule over the limit is kept.
  const auto close = [&] {
    if (current.molecule != 0 && !excess && counter.rings() > limit) {
      excess = current;
      excess->rings = counter.rings();
    }
    counter = Cycle_counter();
  };
  const std::vector<std::string> lines = lines_of(text);
  for (std::size_t k = 0; k < lines.size() && !excess; ++k) {
    const std::string& line = lines[k];
    if (line.rfind("@<TRIPOS>", 0) == 0) {
      // The section is the first word after the prefix; any section other than ATOM or BOND stops
      // lines being counted.
      section = words(line.substr(9)).empty() ? "" : words(line.substr(9))[0];
      if (section == "MOLECULE") {
        close();
        // Molecules are numbered from 1, and the heading's line, k + 1, is where the molecule
        // starts.
        current = Ring_excess{current.molecule + 1, k + 1, 0};
      }
      continue;
    }
    const std::vector<std::string> fields = words(line);
    if (section == "ATOM" && !fields.empty()) counter.add_atom(fields[0]);
    // A bond line starts with its own id, so the atoms are the second and third words.
    if (section == "BOND" && fields.size() >= 3) counter.add_bond(fields[1], fields[2]);
  }
  close();
  return excess;
}

bool is_name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
         c == '.' || c == ':';
}

// The value of attribute `name` in the tag text `tag`, or none.
std::optional<std::string> attribute(const std::string& tag, const std::string& name) {
  for (std::size_t at = tag.find(name); at != std::string::npos; at = tag.find(name, at + 1)) {
    // A match preceded by a name character is part of a longer name, so "id" is not taken from
    // "xml:id".
    if (at > 0 && is_name_char(tag[at - 1])) continue;
    std::size_t k = at + name.size();
    while (k < tag.size() && (tag[k] == ' ' || tag[k] == '\t' || tag[k] == '\n' || tag[k] == '\r')) ++k;
    if (k >= tag.size() || tag[k] != '=') continue;
    ++k;
    while (k < tag.size() && (tag[k] == ' ' || tag[k] == '\t' || tag[k] == '\n' || tag[k] == '\r')) ++k;
    if (k >= tag.size() || (tag[k] != '"' && tag[k] != '\'')) continue;
    // The value runs to the next quote of the same kind; an unclosed quote gives none instead of
    // trying a later match.
    const std::size_t end = tag.find(tag[k], k + 1);
    if (end == std::string::npos) return std::nullopt;
    return tag.substr(k + 1, end - k - 1);
  }
  return std::nullopt;
}

// CML: each outermost <molecule> element; atoms are <atom id="..."> elements
// or the ids of an <atomArray atomID="...">, bonds <bond atomRefs2="a b">
// elements or the pairs of a <bondArray atomRef1="..." atomRef2="...">. Tag
// names may carry a namespace prefix.
std::optional<Ring_excess> cml_excess(const std::string& text, std::size_t limit) {
  Cycle_counter counter;
  Ring_excess current;
  std::size_t depth = 0;
  std::size_t line = 1;
  std::size_t counted_to = 0;
  std::size_t molecules = 0;
  for (std::size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at + 1)) {
    const std::size_t end = text.find('>', at);
    if (end == std::string::npos) break;
    const std::string tag = text.substr(at + 1, end - at - 1);
    const bool closing = !tag.empty() && tag[0] == '/';
    std::size_t name_end = closing ? 1 : 0;
    while (name_end < tag.size() && is_name_char(tag[name_end])) ++name_end;
    std::string name = tag.substr(closing ? 1 : 0, name_end - (closing ? 1 : 0));
    // Drops a namespace prefix, so "cml:molecule" counts as "molecule".
    if (const std::size_t colon = name.rfind(':'); colon != std::string::npos) name = name.substr(colon + 1);
    // A tag ending in "/" is self-closing, so an empty molecule element neither opens nor closes
    // one.
    const bool empty_element = !tag.empty() && tag.back() == '/';
    if (name == "molecule") {
      if (closing) {
        // Only the outermost closing tag ends a molecule; nested molecules add their atoms and
        // bonds to the enclosing one.
        if (depth > 0 && --depth == 0 && counter.rings() > limit) {
          current.rings = counter.rings();
          return current;
        }
      } else if (!empty_element) {
        if (depth++ == 0) {
          // The line count advances only from where it last stopped, so the text is scanned for
          // line feeds once in all.
          for (; counted_to < at; ++counted_to) line += text[counted_to] == '\n' ? 1 : 0;
          current = Ring_excess{++molecules, line, 0};
          counter = Cycle_counter();
        }
      }
      at = end;
      continue;
    }
    // Closing tags of atoms and bonds carry no ids.
    if (closing) continue;
    if (name == "atom") {
      if (const auto id = attribute(tag, "id")) counter.add_atom(*id);
    } else if (name == "atomArray") {
      if (const auto ids = attribute(tag, "atomID")) {
        for (const std::string& id : words(*ids)) counter.add_atom(id);
      }
    } else if (name == "bond") {
      if (const auto refs = attribute(tag, "atomRefs2")) {
        const std::vector<std::string> pair = words(*refs);
        if (pair.size() == 2) counter.add_bond(pair[0], pair[1]);
      }
    } else if (name == "bondArray") {
      const auto from = attribute(tag, "atomRef1");
      const auto to = attribute(tag, "atomRef2");
      if (from && to) {
        const std::vector<std::string> a = words(*from);
        const std::vector<std::string> b = words(*to);
        // The two lists pair by position; ids left over on the longer list are ignored.
        for (std::size_t k = 0; k < a.size() && k < b.size(); ++k) counter.add_bond(a[k], b[k]);
      }
    }
    at = end;
  }
  return std::nullopt;
}

// InChI: one per line; the connection layer ("/c...") numbers the atoms and
// joins each number to the one before it, to the atom a "(" opened a branch
// at after "," and ")", and to nothing after ";" (a new component).
std::optional<Ring_excess> inchi_excess(const std::string& text, std::size_t limit) {
  const std::vector<std::string> lines = lines_of(text);
  std::size_t molecule = 0;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const std::string& line = lines[k];
    // Blank lines are not molecules, so numbers count only lines with text.
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    ++molecule;
    std::size_t start = line.find("/c");
    // A line without a connection layer still counts as a molecule but gives no rings.
    if (start == std::string::npos) continue;
    start += 2;
    std::size_t stop = line.find_first_of("/ \t", start);
    if (stop == std::string::npos) stop = line.size();
    Cycle_counter counter;
    std::vector<std::string> branches;
    std::string previous;
    for (std::size_t at = start; at < stop;) {
      const char c = line[at];
      if (c >= '0' && c <= '9') {
        std::size_t digits = at;
        while (digits < stop && line[digits] >= '0' && line[digits] <= '9') ++digits;
        const std::string number = line.substr(at, digits - at);
        at = digits;
        // In "/c2*1-2" the "2" is skipped, and the counter sees atoms 1 and 2 joined.
        if (at < stop && line[at] == '*') {  // a multiplier, not an atom
          ++at;
          continue;
        }
        if (previous.empty()) counter.add_atom(number);
        else counter.add_bond(previous, number);
        previous = number;
        continue;
      }
      // For "1-2(3)4": bonds 1-2 and 2-3, then ")" returns to 2 and joins 2-4; "-" and other
      // characters only advance.
      if (c == '(') branches.push_back(previous);
      // "," returns to the branch atom but keeps the branch open for another branch from it.
      if (c == ',' && !branches.empty()) previous = branches.back();
      if (c == ')' && !branches.empty()) {
        previous = branches.back();
        branches.pop_back();
      }
      // ";" starts a new component with no atom before it and no open branches.
      if (c == ';') {
        previous.clear();
        branches.clear();
      }
      ++at;
    }
    if (counter.rings() > limit) return Ring_excess{molecule, k + 1, counter.rings()};
  }
  return std::nullopt;
}

}  // namespace

// Ids are matched exactly, so they must be lower case; any other format gives none.
std::optional<Ring_excess> ring_excess_in_text(const std::string& text, const std::string& format, std::size_t limit) {
  if (format == "mol2" || format == "ml2" || format == "sy2") return mol2_excess(text, limit);
  if (format == "cml") return cml_excess(text, limit);
  if (format == "inchi") return inchi_excess(text, limit);
  return std::nullopt;
}

}  // namespace murex::convert
