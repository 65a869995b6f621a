#include "report/link_code.h"

#include "canonical/code_index.h"

namespace murex::report {

std::size_t code_length(std::size_t node_count, Code_layout layout) {
  return murex::code_length(node_count, layout != Code_layout::undirected);
}

Sparse_code sparse_code(const std::vector<std::int64_t>& code) {
  Sparse_code sparse;
  sparse.length = code.size();
  for (std::size_t index = 0; index < code.size(); ++index) {
    if (code[index] != 0) sparse.entries.emplace_back(index, code[index]);
  }
  return sparse;
}

std::optional<std::vector<Coded_link>> decode_links(std::size_t node_count, const std::vector<std::int64_t>& code,
                                                    Code_layout layout) {
  return decode_links(node_count, sparse_code(code), layout);
}

std::optional<std::vector<Coded_link>> decode_links(std::size_t node_count, const Sparse_code& code,
                                                    Code_layout layout) {
  if (code.length != code_length(node_count, layout)) return std::nullopt;
  std::vector<Coded_link> links;
  links.reserve(code.entries.size());
  // The pairs are visited in code order, which is index order in every
  // layout, so one cursor walks the non-zero entries and the links come out
  // in code order too. (With a thousand nodes that is half a million pairs
  // visited: cheap next to reading their zeros.)
  std::size_t next = 0;
  const auto take = [&](std::size_t from, std::size_t to, std::size_t index) {
    if (next < code.entries.size() && code.entries[next].first == index) {
      links.push_back({from, to, code.entries[next].second});
      ++next;
    }
  };
  switch (layout) {
    case Code_layout::undirected:
      for (std::size_t k = 1; k <= node_count; ++k) {
        for (std::size_t i = 1; i <= k; ++i) take(i, k, undirected_shell_index(i, k));
      }
      break;
    case Code_layout::directed_shell:
      for (std::size_t k = 1; k <= node_count; ++k) {
        for (std::size_t i = 1; i < k; ++i) take(i, k, directed_shell_index(i, k));
        for (std::size_t j = 1; j <= k; ++j) take(k, j, directed_shell_index(k, j));
      }
      break;
    case Code_layout::directed_node_order:
      for (std::size_t to = 1; to <= node_count; ++to) {
        for (std::size_t from = 1; from <= node_count; ++from) take(from, to, directed_node_order_index(from, to, node_count));
      }
      break;
  }
  // Entries out of index order, or beyond the code, were never visited.
  if (next != code.entries.size()) return std::nullopt;
  return links;
}

}  // namespace murex::report
