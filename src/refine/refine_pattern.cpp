/*
 * Builds a table of a pattern's link labels, noting any pair that carries two links, and uses
 * union-find to test whether the links join every position.
 */
#include "refine/refine_pattern.h"

namespace murex::refine {

Link_table::Link_table(const Refine_pattern& pattern, bool directed)
    : n_(static_cast<std::uint32_t>(pattern.nodes.size())), cells_(std::size_t{n_} * n_, 0) {
  for (const Pattern_link& link : pattern.links) {
    std::uint32_t& cell = cells_[link.from * n_ + link.to];
    // A second link on the same pair finds the cell nonzero; undirected, both cells were written,
    // so a reversed duplicate is caught too.
    if (cell != 0) simple_ = false;
    cell = link.label + 1;
    if (!directed) cells_[link.to * n_ + link.from] = link.label + 1;
  }
}

bool connected(const Refine_pattern& pattern) {
  const std::size_t n = pattern.nodes.size();
  if (n == 0) return false;
  std::vector<std::size_t> root(n);
  for (std::size_t v = 0; v < n; ++v) root[v] = v;
  const auto find = [&](std::size_t v) {
    while (root[v] != v) v = root[v] = root[root[v]];
    return v;
  };
  // Each union of two sets lowers the count by one; for example, three positions with links 0-1
  // and 1-2 end with one part.
  std::size_t parts = n;
  for (const Pattern_link& link : pattern.links) {
    if (link.from >= n || link.to >= n) return false;
    const std::size_t a = find(link.from);
    const std::size_t b = find(link.to);
    if (a != b) {
      root[a] = b;
      --parts;
    }
  }
  return parts == 1;
}

}  // namespace murex::refine
