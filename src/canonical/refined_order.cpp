#include "canonical/refined_order.h"

#include <algorithm>
#include <numeric>

#include "canonical/canonical_label.h"
#include "canonical/code_index.h"

namespace murex {
namespace {

std::size_t as_index(std::int32_t node) { return static_cast<std::size_t>(node); }

}  // namespace

void shell_code(const Pattern_links& links, const std::vector<std::int32_t>& order,
                std::vector<std::uint32_t>& position, std::vector<Code_entry>& code) {
  position.assign(order.size() + 1, 0);
  for (std::size_t k = 0; k < order.size(); ++k) position[as_index(order[k])] = static_cast<std::uint32_t>(k + 1);
  code.clear();
  for (std::size_t k = 0; k < order.size(); ++k) {
    const std::int32_t v = order[k];
    const std::size_t p = k + 1;
    if (links.directed()) {
      // Shell p: the links between v and the nodes before it, both ways.
      for (const Pattern_neighbour& nb : links.into(v)) {
        const std::size_t q = position[as_index(nb.node)];
        if (q < p) code.push_back({static_cast<std::uint32_t>(directed_shell_index(q, p)), nb.label});
      }
      for (const Pattern_neighbour& nb : links.out_of(v)) {
        const std::size_t q = position[as_index(nb.node)];
        if (q < p) code.push_back({static_cast<std::uint32_t>(directed_shell_index(p, q)), nb.label});
      }
      if (links.self_label(v) != 0) {
        code.push_back({static_cast<std::uint32_t>(directed_shell_index(p, p)), links.self_label(v)});
      }
    } else {
      for (const Pattern_neighbour& nb : links.into(v)) {
        const std::size_t q = position[as_index(nb.node)];
        if (q < p) code.push_back({static_cast<std::uint32_t>(undirected_shell_index(q, p)), nb.label});
      }
      if (links.self_label(v) != 0) {
        code.push_back({static_cast<std::uint32_t>(undirected_shell_index(p, p)), links.self_label(v)});
      }
    }
  }
  std::sort(code.begin(), code.end(), [](const Code_entry& a, const Code_entry& b) { return a.index < b.index; });
}

int compare_codes(const std::vector<Code_entry>& a, const std::vector<Code_entry>& b) {
  const std::size_t size = std::min(a.size(), b.size());
  for (std::size_t k = 0; k < size; ++k) {
    // The code without an entry at the smaller index holds a 0 there.
    if (a[k].index != b[k].index) return a[k].index < b[k].index ? 1 : -1;
    if (a[k].value != b[k].value) return a[k].value > b[k].value ? 1 : -1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() > b.size() ? 1 : -1;
}

const std::vector<std::int32_t>& Refined_order::find(const Pattern_links& links, Pattern_symmetry& symmetry,
                                                     const std::vector<std::int32_t>& start,
                                                     const std::vector<std::uint32_t>& group_ends,
                                                     const std::vector<std::int32_t>& twin) {
  links_ = &links;
  symmetry_ = &symmetry;
  twin_ = &twin;
  have_best_ = false;
  leaves_ = 0;
  best_order_.clear();
  explore(symmetry.partition_of(start, group_ends));
  return best_order_;
}

// One tree node: its first cell of several nodes is the target; each of its
// nodes not carried onto a node tried before is individualised in turn.
void Refined_order::explore(const Cell_partition& parent) {
  Cell_partition p = parent;
  // Cells only split, so those before `start` stay single nodes.
  std::uint32_t start = 0;
  for (;;) {
    if (p.discrete()) {
      leaf(p);
      return;
    }
    while (p.cell_end(start) - start == 1) start = p.cell_end(start);
    const std::uint32_t end = p.cell_end(start);
    // A cell of twins: every order of them is carried onto every other, so
    // they are individualised one after another without a choice (their
    // cells stay cells of twins).
    bool twins = true;
    const std::int32_t first = p.node_at(start);
    for (std::uint32_t k = start + 1; k < end && twins; ++k) twins = (*twin_)[as_index(p.node_at(k))] == (*twin_)[as_index(first)];
    if (!twins) break;
    std::vector<std::int32_t>& nodes = twin_nodes_;
    nodes.clear();
    for (std::uint32_t k = start; k + 1 < end; ++k) nodes.push_back(p.node_at(k));
    for (const std::int32_t x : nodes) symmetry_->individualize(p, x);
  }

  const std::uint32_t end = p.cell_end(start);
  const std::size_t size = end - start;
  std::vector<std::int32_t> cell(size);
  for (std::size_t k = 0; k < size; ++k) cell[k] = p.node_at(start + static_cast<std::uint32_t>(k));
  // Union-find over the cell: nodes an automorphism found carries into each other.
  std::vector<std::uint32_t> parent_of(size);
  std::iota(parent_of.begin(), parent_of.end(), 0u);
  std::vector<char> tried(size, 0);
  auto find = [&](std::uint32_t x) {
    while (parent_of[x] != x) x = parent_of[x] = parent_of[parent_of[x]];
    return x;
  };
  struct Kept {
    std::int32_t node;
    Cell_partition partition;
  };
  std::vector<Kept> kept;
  std::vector<std::uint32_t> index_of(links_->node_count() + 1, 0);
  for (std::size_t k = 0; k < size; ++k) index_of[as_index(cell[k])] = static_cast<std::uint32_t>(k);
  for (std::size_t k = 0; k < size; ++k) {
    const std::int32_t v = cell[k];
    if (tried[find(static_cast<std::uint32_t>(k))]) continue;
    bool twin_of_kept = false;
    for (const Kept& t : kept) twin_of_kept = twin_of_kept || (*twin_)[as_index(t.node)] == (*twin_)[as_index(v)];
    if (twin_of_kept) continue;
    Cell_partition child = p;
    symmetry_->individualize(child, v);
    bool carried = false;
    for (const Kept& t : kept) {
      if (!symmetry_->find_automorphism(t.partition, child, map_)) continue;
      // The map fixes the parent's cells: it permutes this cell.
      for (std::size_t j = 0; j < size; ++j) {
        const std::uint32_t a = find(static_cast<std::uint32_t>(j));
        const std::uint32_t b = find(index_of[as_index(map_[as_index(cell[j])])]);
        if (a != b) {
          parent_of[b] = a;
          tried[a] = static_cast<char>(tried[a] | tried[b]);
        }
      }
      carried = true;
      break;
    }
    if (carried) continue;
    tried[find(static_cast<std::uint32_t>(k))] = 1;
    explore(child);
    kept.push_back({v, std::move(child)});
  }
}

void Refined_order::leaf(const Cell_partition& p) {
  ++leaves_;
  std::vector<std::int32_t> order(p.size());
  for (std::size_t k = 0; k < p.size(); ++k) order[k] = p.node_at(static_cast<std::uint32_t>(k));
  shell_code(*links_, order, position_, code_);
  if (have_best_ && compare_codes(code_, best_code_) <= 0) return;
  have_best_ = true;
  best_code_.swap(code_);
  best_order_.swap(order);
}

}  // namespace murex
