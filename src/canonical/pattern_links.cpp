/*
 * Fills a Pattern_links from a graph and keeps it consistent after renumbering. read copies each
 * node's label number and each unit as a (from, to, label) triple, and renumber rewrites those
 * triples. Both then call build, which derives degrees, self links and the neighbour lists from
 * the triples alone. Neighbour lists are stored flat, with a begin array per direction, so node
 * v's entries lie between begin[v] and begin[v + 1].
 */
#include "canonical/pattern_links.h"

#include <algorithm>

#include "graph/graph.h"
#include "graph/unit_for_chunk.h"

namespace murex {

void Pattern_links::read(Graph& graph, bool directed) {
  directed_ = directed;
  const auto n = static_cast<std::size_t>(graph.get_node_count());
  node_label_.assign(n + 1, 0);
  for (std::size_t k = 1; k <= n; ++k) {
    node_label_[k] = static_cast<std::uint32_t>(graph.node_at(static_cast<std::int32_t>(k))->get_label()->get_number());
  }
  units_.clear();
  // reset_units must come first so that next_unit walks the units from the start; the loop ends
  // when next_unit gives a null pointer.
  graph.reset_units();
  while (MyCl::Unit* unit = graph.next_unit()) {
    // Unit_for_chunk is the one kind of unit there is (every place that adds
    // a unit to a graph makes one), so the cast always holds.
    const auto* link = static_cast<const MyCl::Unit_for_chunk*>(unit);
    units_.push_back({link->get_node1()->get_number(), link->get_node2()->get_number(),
                      static_cast<std::uint32_t>(link->get_label()->get_number())});
  }
  build();
}

void Pattern_links::renumber(const std::vector<std::int32_t>& order) {
  const std::size_t n = node_count();
  std::vector<std::int32_t> number(n + 1, 0);
  std::vector<std::uint32_t> labels(n + 1, 0);
  for (std::size_t k = 0; k < n; ++k) {
    // order is taken to hold each of 1..n once, and number maps an old node number to its new one.
    // Example: order {3, 1, 2} gives number[3] = 1, number[1] = 2 and number[2] = 3, and new node
    // 1 takes old node 3's label.
    number[index(order[k])] = static_cast<std::int32_t>(k + 1);
    labels[k + 1] = node_label_[index(order[k])];
  }
  node_label_.swap(labels);
  for (Pattern_unit& u : units_) {
    u.from = number[index(u.from)];
    u.to = number[index(u.to)];
  }
  build();
}

void Pattern_links::build() {
  const std::size_t n = node_count();
  degree_.assign(n + 1, 0);
  self_.assign(n + 1, 0);
  into_begin_.assign(n + 2, 0);
  out_begin_.assign(n + 2, 0);

  // The last unit of every pair of nodes decides the recorded label: sort the
  // unit indexes by pair, keeping unit order inside a pair, and take the last.
  order_.resize(units_.size());
  for (std::size_t k = 0; k < order_.size(); ++k) order_[k] = static_cast<std::uint32_t>(k);
  auto key = [&](std::uint32_t k) {
    const Pattern_unit& u = units_[k];
    // Undirected pairs are keyed smaller node first, so units 2-5 and 5-2 fall in one run.
    if (directed_ || u.from <= u.to) return std::make_pair(u.from, u.to);
    return std::make_pair(u.to, u.from);
  };
  std::stable_sort(order_.begin(), order_.end(), [&](std::uint32_t x, std::uint32_t y) { return key(x) < key(y); });
  auto last_of_pair = [&](std::size_t k) { return k + 1 == order_.size() || key(order_[k + 1]) != key(order_[k]); };
  // First the sizes of the neighbour lists, then the lists.
  for (std::size_t k = 0; k < order_.size(); ++k) {
    const Pattern_unit& u = units_[order_[k]];
    // Degree counts units, not pairs. A directed unit counts only at its leaving node; an
    // undirected one counts at both ends, so an undirected self link adds 2.
    ++degree_[index(u.from)];
    if (!directed_) ++degree_[index(u.to)];
    if (!last_of_pair(k)) continue;
    const auto [a, b] = key(order_[k]);
    if (a == b) continue;
    // Counts go one slot up so that the prefix sums below turn slot v into node v's start.
    // Example, undirected pairs 1-2 and 2-3 with n = 3: the counts [0,0,1,2,1] become [0,0,1,3,4],
    // so node 2 owns entries 1 and 2.
    if (directed_) {
      ++out_begin_[index(a) + 1];
      ++into_begin_[index(b) + 1];
    } else {
      ++into_begin_[index(a) + 1];
      ++into_begin_[index(b) + 1];
    }
  }
  for (std::size_t v = 1; v <= n + 1; ++v) {
    into_begin_[v] += into_begin_[v - 1];
    out_begin_[v] += out_begin_[v - 1];
  }
  into_.resize(into_begin_[n + 1]);
  out_of_.resize(out_begin_[n + 1]);
  fill_in_.assign(into_begin_.begin(), into_begin_.end() - 1);
  fill_out_.assign(out_begin_.begin(), out_begin_.end() - 1);
  for (std::size_t k = 0; k < order_.size(); ++k) {
    if (!last_of_pair(k)) continue;
    const Pattern_unit& u = units_[order_[k]];
    const auto [a, b] = key(order_[k]);
    // Self links go only to self_, never into the lists. Pairs arrive in ascending order, so each
    // node's list ends up in ascending neighbour number.
    if (a == b) {
      self_[index(a)] = u.label;
    } else if (directed_) {
      out_of_[fill_out_[index(a)]++] = {b, u.label};
      into_[fill_in_[index(b)]++] = {a, u.label};
    } else {
      into_[fill_in_[index(a)]++] = {b, u.label};
      into_[fill_in_[index(b)]++] = {a, u.label};
    }
  }
}

}  // namespace murex
