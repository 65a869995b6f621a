#pragma once
// The link code of a canonical label, held compactly.
//
// Densely a code is a table with one entry per ordered (directed) or
// unordered (undirected) pair of positions, holding the link label number and
// 0 for none: N*N or N*(N+1)/2 entries for a pattern of N nodes, although the
// pattern has only about N links. A Code keeps that dense length and only the
// non-zero entries, as (index, value) pairs in ascending index, so a pattern
// costs memory in proportion to its links. The dense form exists only while
// it is printed (`print`) or when asked for (`dense`).
//
// Comparisons read the codes as their dense tables would be read: an absent
// entry is a 0. `first_difference` finds the first index, below both lengths,
// at which the dense tables differ, walking the two entry lists once.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <span>
#include <vector>

namespace murex {

struct Code_entry {
  std::uint32_t index;
  std::uint32_t value;  // never 0
  friend bool operator==(const Code_entry&, const Code_entry&) = default;
};

class Code {
 public:
  Code() = default;
  // The code whose dense entries are `dense`.
  Code(std::initializer_list<std::uint32_t> dense) : Code(std::span<const std::uint32_t>(dense.begin(), dense.size())) {}
  explicit Code(std::span<const std::uint32_t> dense);
  // A code of `size` dense entries, all 0.
  static Code of_size(std::size_t size);

  // The dense length.
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // The non-zero entries in ascending index.
  const std::vector<Code_entry>& entries() const { return entries_; }
  // The dense entry at `index` (below size()), 0 when absent.
  std::uint32_t at(std::size_t index) const;
  std::vector<std::uint32_t> dense() const;

  // Sets the dense entry at `index` (below size()); 0 removes it. Setting
  // entries in ascending index appends.
  void set(std::size_t index, std::uint32_t value);
  // Replaces the entries with `entries`, which must be in strictly ascending
  // index below size(), none 0.
  void assign_entries(std::vector<Code_entry> entries);
  // Replaces the entries with what writing each of `writes` in turn into an
  // all-zero table leaves: the last write to an index decides it, and a 0
  // written clears it. Indexes must be below size().
  void assign_writes(std::vector<Code_entry> writes);

  // Every dense entry followed by a blank.
  void print(std::ostream& out) const;

  friend bool operator==(const Code&, const Code&) = default;

 private:
  std::size_t size_ = 0;
  std::vector<Code_entry> entries_;
};

// Where the dense tables of two codes first differ below the shorter length.
struct Code_difference {
  bool found = false;
  std::size_t index = 0;
  std::uint32_t a = 0;  // the dense entries there
  std::uint32_t b = 0;
};
Code_difference first_difference(const Code& a, const Code& b);

// For test failure messages: the dense entries.
void PrintTo(const Code& code, std::ostream* out);

}  // namespace murex
