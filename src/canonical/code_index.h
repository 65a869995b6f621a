#pragma once
// Where the link between two positions sits in a link code: the one place
// that knows the layouts. Positions run from 1 to N (the node count).
//
// - Undirected codes hold one entry per unordered pair of positions,
//   N*(N+1)/2 entries in shell order: shell k lists positions 1..k paired
//   with k.
// - Directed codes hold one entry per ordered pair, N*N entries. Real labels
//   keep shell order: shell k lists the links from positions 1..k-1 to k,
//   then those from k to 1..k. Dummy labels list the link from a to b at
//   (b-1)*N + (a-1), in node order.
//
// In shell order the code of the first k positions is a prefix of the whole
// code, whatever N is.

#include <cstddef>

namespace murex {

// The number of entries of the code of an N-node pattern.
inline std::size_t code_length(std::size_t node_count, bool directed) {
  return directed ? node_count * node_count : node_count * (node_count + 1) / 2;
}

// Index of the link from position i to position j, directed shell order.
inline std::size_t directed_shell_index(std::size_t i, std::size_t j) {
  return i < j ? (j - 2) * j + i : (i - 1) * i + j - 1;
}

// Index of the link between positions i and j, undirected shell order.
inline std::size_t undirected_shell_index(std::size_t i, std::size_t j) {
  const std::size_t lo = i < j ? i : j;
  const std::size_t hi = i < j ? j : i;
  return (hi - 1) * hi / 2 + lo - 1;
}

// Index of the link from position i to position j of an N-node pattern,
// directed node order (dummy labels).
inline std::size_t directed_node_order_index(std::size_t i, std::size_t j, std::size_t node_count) {
  return (j - 1) * node_count + (i - 1);
}

}  // namespace murex
