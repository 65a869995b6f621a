#pragma once
// A pattern of the refinement: labelled nodes and links between them
// (positions from 0). Every ordered pair of positions (directed) or
// unordered pair (undirected), a position with itself included, carries at
// most one link: the patterns murex's link codes can express.

#include <cstdint>
#include <vector>

namespace murex::refine {

struct Pattern_link {
  std::uint32_t from = 0;
  std::uint32_t to = 0;
  std::uint32_t label = 0;
  friend bool operator==(const Pattern_link&, const Pattern_link&) = default;
};

struct Refine_pattern {
  std::vector<std::uint32_t> nodes;  // node label per position
  std::vector<Pattern_link> links;
  friend bool operator==(const Refine_pattern&, const Refine_pattern&) = default;
};

// The link labels between positions, as a table: entry (a, b) holds the label
// of the link from a to b (directed) or between them (undirected, both
// entries) plus one, 0 for none.
class Link_table {
 public:
  Link_table(const Refine_pattern& pattern, bool directed);
  std::uint32_t at(std::uint32_t a, std::uint32_t b) const { return cells_[a * n_ + b]; }
  // False when a pair carries two links (the pattern is outside the space).
  bool simple() const { return simple_; }

 private:
  std::uint32_t n_;
  std::vector<std::uint32_t> cells_;
  bool simple_ = true;
};

// True when every position is reached from position 0 over links (either way).
bool connected(const Refine_pattern& pattern);

}  // namespace murex::refine
