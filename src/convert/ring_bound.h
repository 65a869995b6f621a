#pragma once
// The ring count of each molecule of a file, found in its text before Open
// Babel reads it (its ring perception takes time growing with the cube of
// the number of rings): the cyclomatic number, bonds - atoms + fragments,
// which is the number of rings ring perception finds. For formats whose
// bonds are written (mol2, CML, InChI's connection layer); formats whose bonds
// are perceived from coordinates are counted on a read without perception
// (molecule_reader.cpp).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace murex::convert {

// Atoms and bonds by the ids a file gives them; a repeated bond and a bond
// from an atom to itself count once and not at all.
class Cycle_counter {
 public:
  void add_atom(const std::string& id);
  void add_bond(const std::string& a, const std::string& b);
  // bonds - atoms + fragments
  std::size_t rings() const { return closing_bonds_; }
  std::size_t atoms() const { return atoms_.size(); }

 private:
  std::size_t index(const std::string& id);
  std::size_t root(std::size_t k);

  std::unordered_map<std::string, std::size_t> atoms_;
  std::vector<std::size_t> parent_;  // union-find over the atoms
  std::unordered_set<std::uint64_t> bonds_;
  // Bonds between atoms already joined: each closes one ring, and their
  // number is bonds - atoms + fragments.
  std::size_t closing_bonds_ = 0;
};

// The first molecule with more rings than `limit`: its number from 1, the
// line its text starts on, its ring count.
struct Ring_excess {
  std::size_t molecule = 0;
  std::size_t line = 0;
  std::size_t rings = 0;
};

// `format` is an Open Babel format id in lower case; formats these counts
// do not cover give none.
std::optional<Ring_excess> ring_excess_in_text(const std::string& text, const std::string& format, std::size_t limit);

}  // namespace murex::convert
