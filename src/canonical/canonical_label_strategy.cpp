/*
 * Implements the four label strategies and their holder. The real strategies pass the graph to an
 * Order_search that is built for directed or undirected links and kept between calls. The dummy
 * strategies keep the node numbering as the order. They place every link into a code whose length
 * comes from code_length, then fill it with one sparse assignment.
 */
#include "canonical/canonical_label_strategy.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "graph/graph.h"
#include "graph/unit_for_chunk.h"
#include "canonical/code_index.h"
#include "canonical/order_search.h"
#include "base/fatal.h"

namespace murex {
namespace {

// One link of the pattern: node numbers and link label number.
struct Edge {
  std::int32_t a;
  std::int32_t b;
  std::uint32_t label;
};

// The links in unit order. Every unit is a Unit_for_chunk, the one kind of
// unit there is.
std::vector<Edge> edges_of(Graph& graph) {
  std::vector<Edge> edges;
  // Rewinding first makes the walk start at the first unit, whatever position an earlier walk left
  // the cursor at.
  graph.reset_units();
  while (MyCl::Unit* unit = graph.next_unit()) {
    // The static_cast depends on every unit of a chunk graph being a Unit_for_chunk; any other
    // kind would be misread.
    const auto* link = static_cast<const MyCl::Unit_for_chunk*>(unit);
    edges.push_back({link->get_node1()->get_number(), link->get_node2()->get_number(),
                     static_cast<std::uint32_t>(link->get_label()->get_number())});
  }
  return edges;
}

Canonical_label dummy_label(Graph& graph, bool directed) {
  Canonical_label result;
  const auto n = static_cast<std::size_t>(graph.get_node_count());
  // Node k's label goes to position k-1, so nodes must be numbered 1..N without gaps.
  for (std::size_t k = 1; k <= n; ++k) result.node_labels().push_back(graph.node_at(static_cast<std::int32_t>(k))->get_label());
  result.code() = Code::of_size(code_length(n, directed));
  // The last link between two nodes decides their entry.
  std::vector<Code_entry> entries;
  for (const Edge& e : edges_of(graph)) {
    const auto a = static_cast<std::size_t>(e.a);
    const auto b = static_cast<std::size_t>(e.b);
    // Node numbers index the code directly, so the dummy order is simply the graph's own
    // numbering, and isomorphic graphs numbered differently get different labels.
    const std::size_t index = directed ? directed_node_order_index(a, b, n) : undirected_shell_index(a, b);
    entries.push_back({static_cast<std::uint32_t>(index), e.label});
  }
  // assign_writes keeps only the last write to each index and drops it if it is zero, so a link
  // labelled 0 that comes last leaves no entry for that pair.
  result.code().assign_writes(std::move(entries));
  return result;
}

}  // namespace

Canonical_label_strategy_for_directed::Canonical_label_strategy_for_directed()
    : search_(std::make_unique<Order_search>(true)) {}

Canonical_label_strategy_for_directed::~Canonical_label_strategy_for_directed() = default;

Canonical_label Canonical_label_strategy_for_directed::make_canonical_label(Graph& graph) const {
  return search_->run(graph);
}

Canonical_label_strategy_for_undirected::Canonical_label_strategy_for_undirected()
    : search_(std::make_unique<Order_search>(false)) {}

Canonical_label_strategy_for_undirected::~Canonical_label_strategy_for_undirected() = default;

Canonical_label Canonical_label_strategy_for_undirected::make_canonical_label(Graph& graph) const {
  return search_->run(graph);
}

Canonical_label Dummy_canonical_label_strategy_for_directed::make_canonical_label(Graph& graph) const {
  return dummy_label(graph, true);
}

Canonical_label Dummy_canonical_label_strategy_for_undirected::make_canonical_label(Graph& graph) const {
  return dummy_label(graph, false);
}


void Canonical_label_strategy_holder::set(std::unique_ptr<Canonical_label_strategy> strategy) {
  // A strategy that is already installed is never replaced, even by one of the same kind.
  if (strategy_) MUREX_INTERNAL_ERROR();
  strategy_ = std::move(strategy);
}

}  // namespace murex
