/*
 * Flattens the input graphs of every class into global arrays indexed by graph and by global node
 * number, with each node's neighbour entries and self-link labels delimited by begin offsets. Each
 * graph's links are normalised, sorted and deduplicated before they are spread over their nodes,
 * so the per-node ranges come out sorted for the binary searches in has_link and has_self.
 */
#include "refine/refine_database.h"

#include <algorithm>
#include <stdexcept>
#include <tuple>

namespace murex::refine {

std::uint32_t Label_ids::id(const std::string& name) {
  // A new name takes the next number and a repeated one keeps its first: "x", "y", "x" give 0, 1,
  // 0.
  const auto [at, inserted] = ids_.emplace(name, static_cast<std::uint32_t>(names_.size()));
  if (inserted) names_.push_back(name);
  return at->second;
}

std::int64_t Label_ids::find(const std::string& name) const {
  const auto at = ids_.find(name);
  // The 64-bit result holds every 32-bit number as well as -1 for a name never seen.
  return at == ids_.end() ? -1 : static_cast<std::int64_t>(at->second);
}

Refine_database::Refine_database(const std::vector<std::vector<Input_graph>>& classes, bool directed)
    : directed_(directed) {
  // Each begin array starts with 0 so that entry node + 1 ends a node's range, and graph_nodes_
  // entry graph + 1 ends a graph.
  graph_nodes_.push_back(0);
  adjacent_begin_.push_back(0);
  self_begin_.push_back(0);
  std::vector<Input_link> links;
  std::vector<std::vector<Adjacent>> around;
  std::vector<std::vector<std::uint32_t>> self;
  for (std::size_t c = 0; c < classes.size(); ++c) {
    class_begin_.push_back(static_cast<std::uint32_t>(graph_class_.size()));
    class_sizes_.push_back(static_cast<std::uint32_t>(classes[c].size()));
    for (std::size_t k = 0; k < classes[c].size(); ++k) {
      const Input_graph& graph = classes[c][k];
      const auto base = static_cast<std::uint32_t>(node_label_.size());
      const auto n = static_cast<std::uint32_t>(graph.nodes.size());
      graph_class_.push_back(static_cast<std::uint32_t>(c));
      graph_number_.push_back(static_cast<std::uint32_t>(k + 1));
      for (const std::uint32_t label : graph.nodes) {
        node_label_.push_back(label);
        node_label_bound_ = std::max(node_label_bound_, label + 1);
      }
      // Links are copied so normalising them leaves the input untouched.
      links = graph.links;
      for (Input_link& link : links) {
        if (link.from >= n || link.to >= n) throw std::invalid_argument("a link to a node the graph does not have");
        // Undirected links are stored with from <= to, so a link given both ways sorts into a
        // duplicate that unique drops below.
        if (!directed && link.from > link.to) std::swap(link.from, link.to);
        link_label_bound_ = std::max(link_label_bound_, link.label + 1);
      }
      std::sort(links.begin(), links.end(), [](const Input_link& a, const Input_link& b) {
        return std::tie(a.from, a.to, a.label) < std::tie(b.from, b.to, b.label);
      });
      links.erase(std::unique(links.begin(), links.end(),
                              [](const Input_link& a, const Input_link& b) {
                                return a.from == b.from && a.to == b.to && a.label == b.label;
                              }),
                  links.end());
      around.assign(n, {});
      self.assign(n, {});
      for (const Input_link& link : links) {
        if (link.from == link.to) {
          // Links arrive sorted by (from, to, label), so each node's self labels come out
          // ascending and distinct, as has_self's binary search needs.
          self[link.from].push_back(link.label);
          continue;
        }
        // Each link is seen from both ends, and in a directed graph the entry at its head has way
        // 1, so has_link, which accepts only way 0, finds a directed link only from its tail: a
        // link 0→1 with label 2 in a graph based at 10 gives node 10 the entry (11, 2, 0) and node
        // 11 the entry (10, 2, 1).
        around[link.from].push_back({base + link.to, link.label, 0});
        around[link.to].push_back({base + link.from, link.label, directed ? 1u : 0u});
      }
      for (std::uint32_t v = 0; v < n; ++v) {
        std::sort(around[v].begin(), around[v].end(), [](const Adjacent& a, const Adjacent& b) {
          return std::tie(a.node, a.label, a.way) < std::tie(b.node, b.label, b.way);
        });
        adjacent_.insert(adjacent_.end(), around[v].begin(), around[v].end());
        adjacent_begin_.push_back(static_cast<std::uint32_t>(adjacent_.size()));
        self_.insert(self_.end(), self[v].begin(), self[v].end());
        self_begin_.push_back(static_cast<std::uint32_t>(self_.size()));
      }
      graph_nodes_.push_back(base + n);
    }
  }
}

bool Refine_database::has_link(std::uint32_t x, std::uint32_t y, std::uint32_t label) const {
  const Adjacent* begin = adjacent_begin(x);
  const Adjacent* end = adjacent_end(x);
  // Way 0 is the lowest way, so the lower bound lands on (y, label, 0) when that entry exists.
  const Adjacent* at = std::lower_bound(begin, end, Adjacent{y, label, 0}, [](const Adjacent& a, const Adjacent& b) {
    return std::tie(a.node, a.label, a.way) < std::tie(b.node, b.label, b.way);
  });
  return at != end && at->node == y && at->label == label && at->way == 0;
}

bool Refine_database::has_self(std::uint32_t x, std::uint32_t label) const {
  return std::binary_search(self_begin(x), self_end(x), label);
}

}  // namespace murex::refine
