// Time of the real canonical-label strategies on symmetric patterns: one
// node label, one link label, every node alike. Ties are never broken during
// the order search. Keeping every tied order (BM_plain_label) costs k! orders
// for a star of k leaves and N! for a clique; the strategies (BM_real_label)
// try one of each set of unplaced twins, so stars and cliques follow a single
// order, while rings and grids, which have no twins, still keep one order per
// symmetry (N or 2N for rings).
//
// Rings:   node k linked to node k+1, node N to node 1 (directed: one way).
// Stars:   one centre linked to k leaves (directed: from the centre); the
//          argument is the number of leaves.
// Cliques: every two nodes linked (directed: both ways).
// Grids:   a side x side square lattice, node (r, s) linked to (r, s+1) and
//          (r+1, s) (directed: that way); the argument is the side.
//
// Molecule-like families with hydrogens (BM_molecule_label), whose every
// symmetric part multiplies the tied orders of a search that keeps them all:
// a carbon with k methyl groups (argument k, 1 + 4k nodes), a ring of n
// carbons each with two hydrogens (argument n, 3n nodes) and a complete
// binary tree of identical nodes (argument the depth, 2^(depth+1) - 1 nodes).
// Besides the time, each reports the largest amount of memory one label
// takes (peak_bytes: the most bytes allocated at once while labelling, over
// what was allocated before).

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "graph/chunk.h"
#include "graph/label.h"
#include "graph/unit_for_chunk.h"
#include "canonical/canonical_label_strategy.h"
#include "canonical/order_search.h"

// The search that keeps every tied order, as the label tests hold it, and
// the test patterns.
#include "../tests/canonical/label_test_patterns.h"
#include "../tests/canonical/plain_order_search.h"

// Bytes allocated through operator new and not yet freed, and the most at
// once since the last reset: the memory one label takes.
namespace {
std::size_t bytes_in_use = 0;
std::size_t bytes_peak = 0;

void* counted_allocation(std::size_t size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  bytes_in_use += malloc_usable_size(p);
  if (bytes_in_use > bytes_peak) bytes_peak = bytes_in_use;
  return p;
}

void counted_release(void* p) noexcept {
  if (p == nullptr) return;
  bytes_in_use -= malloc_usable_size(p);
  std::free(p);
}
}  // namespace

void* operator new(std::size_t size) { return counted_allocation(size); }
void* operator new[](std::size_t size) { return counted_allocation(size); }
void operator delete(void* p) noexcept { counted_release(p); }
void operator delete[](void* p) noexcept { counted_release(p); }
void operator delete(void* p, std::size_t) noexcept { counted_release(p); }
void operator delete[](void* p, std::size_t) noexcept { counted_release(p); }

namespace {

using murex::Chunk;

enum class Family { ring, star, clique, grid };

class Pattern_fixture {
 public:
  Pattern_fixture() {
    node_label_ = node_table_.create("C");
    link_label_ = link_table_.create("bond");
  }

  std::unique_ptr<Chunk> build(Family family, int size, bool directed) {
    auto chunk = std::make_unique<Chunk>();
    const int nodes = family == Family::star ? size + 1 : family == Family::grid ? size * size : size;
    for (int k = 1; k <= nodes; ++k) chunk->add_node(static_cast<std::uint32_t>(k), node_label_);
    switch (family) {
      case Family::ring:
        for (int k = 1; k <= nodes; ++k) link(*chunk, k, k % nodes + 1);
        break;
      case Family::star:
        for (int k = 2; k <= nodes; ++k) link(*chunk, 1, k);
        break;
      case Family::clique:
        for (int a = 1; a <= nodes; ++a) {
          for (int b = a + 1; b <= nodes; ++b) {
            link(*chunk, a, b);
            if (directed) link(*chunk, b, a);
          }
        }
        break;
      case Family::grid:
        for (int r = 0; r < size; ++r) {
          for (int c = 0; c < size; ++c) {
            const int k = r * size + c + 1;
            if (c + 1 < size) link(*chunk, k, k + 1);
            if (r + 1 < size) link(*chunk, k, k + size);
          }
        }
        break;
    }
    return chunk;
  }

 private:
  void link(Chunk& chunk, int from, int to) {
    auto unit = std::make_unique<murex::MyCl::Unit_for_chunk>();
    unit->set_node1(chunk.node_at(from));
    unit->set_node2(chunk.node_at(to));
    unit->set_label(link_label_);
    chunk.add_unit(std::move(unit));
  }

  murex::Node_label_table node_table_;
  murex::Link_label_table link_table_;
  murex::Node_label* node_label_ = nullptr;
  murex::Link_label* link_label_ = nullptr;
};

template <Family family, bool directed>
void BM_real_label(benchmark::State& state) {
  Pattern_fixture fixture;
  auto chunk = fixture.build(family, static_cast<int>(state.range(0)), directed);
  const murex::Canonical_label_strategy_for_directed directed_strategy;
  const murex::Canonical_label_strategy_for_undirected undirected_strategy;
  const murex::Canonical_label_strategy& strategy =
      directed ? static_cast<const murex::Canonical_label_strategy&>(directed_strategy) : undirected_strategy;
  for (auto _ : state) {
    murex::Canonical_label label = strategy.make_canonical_label(*chunk);
    benchmark::DoNotOptimize(label.code().entries().data());
  }
  state.counters["nodes"] = static_cast<double>(chunk->get_node_count());
}

// The same patterns labelled by the search that keeps every tied order: the
// cost the strategies avoid.
template <Family family, bool directed>
void BM_plain_label(benchmark::State& state) {
  Pattern_fixture fixture;
  auto chunk = fixture.build(family, static_cast<int>(state.range(0)), directed);
  for (auto _ : state) {
    murex::Canonical_label label = murex::label_test::plain_real_label(*chunk, directed);
    benchmark::DoNotOptimize(label.code().entries().data());
  }
  state.counters["nodes"] = static_cast<double>(chunk->get_node_count());
}

enum class Molecule { methyl_star, ring_with_hydrogens, binary_tree };

template <Molecule family, bool directed>
void BM_molecule_label(benchmark::State& state) {
  murex::label_test::Label_tables tables;
  const int size = static_cast<int>(state.range(0));
  const murex::label_test::Pattern pattern = family == Molecule::methyl_star ? murex::label_test::methyl_star(size)
                                             : family == Molecule::ring_with_hydrogens
                                                 ? murex::label_test::ring_with_hydrogens(size)
                                                 : murex::label_test::binary_tree(size);
  auto chunk = tables.build(pattern);
  const murex::Canonical_label_strategy_for_directed directed_strategy;
  const murex::Canonical_label_strategy_for_undirected undirected_strategy;
  const murex::Canonical_label_strategy& strategy =
      directed ? static_cast<const murex::Canonical_label_strategy&>(directed_strategy) : undirected_strategy;
  const std::size_t before = bytes_in_use;
  bytes_peak = before;
  {
    const murex::Canonical_label label = strategy.make_canonical_label(*chunk);
    benchmark::DoNotOptimize(label.code().entries().data());
  }
  state.counters["peak_bytes"] = static_cast<double>(bytes_peak - before);
  for (auto _ : state) {
    murex::Canonical_label label = strategy.make_canonical_label(*chunk);
    benchmark::DoNotOptimize(label.code().entries().data());
  }
  state.counters["nodes"] = static_cast<double>(pattern.node_count());
}

#define MUREX_MOLECULE_BENCH(family, directed, ...)                                      \
  BENCHMARK_TEMPLATE(BM_molecule_label, family, directed)->Unit(benchmark::kMillisecond) \
      __VA_ARGS__

MUREX_MOLECULE_BENCH(Molecule::methyl_star, false, ->DenseRange(1, 8));
MUREX_MOLECULE_BENCH(Molecule::methyl_star, true, ->DenseRange(1, 8));
MUREX_MOLECULE_BENCH(Molecule::ring_with_hydrogens, false, ->Arg(3)->Arg(4)->Arg(6)->Arg(8)->Arg(16)->Arg(33));
MUREX_MOLECULE_BENCH(Molecule::ring_with_hydrogens, true, ->Arg(3)->Arg(4)->Arg(6)->Arg(8)->Arg(16)->Arg(33));
MUREX_MOLECULE_BENCH(Molecule::binary_tree, false, ->DenseRange(1, 6));
MUREX_MOLECULE_BENCH(Molecule::binary_tree, true, ->DenseRange(1, 6));

// Chain-like families (label_test_patterns.h), whose rare nodes tie until
// late: the argument is the number of nodes (residues for peptides). The
// counters say which way the label was found (route: 0 the search as
// numbered, 1 the search in the refined order, 2 the refined order's code
// once the search's budget ran out) and the states the search kept.
enum class Chain { rare_path, peptide, glycine, branched, hetero_ring, ladder };

murex::label_test::Pattern chain_pattern(Chain family, int size) {
  namespace t = murex::label_test;
  switch (family) {
    case Chain::rare_path: return t::rare_label_path(size, {7, 8});
    case Chain::peptide: return t::peptide(size, true);
    case Chain::glycine: return t::peptide(size, false);
    case Chain::branched: return t::branched_chain(size - size / 5, 4);
    case Chain::hetero_ring: return t::ring_with_heteroatoms(size, {5, 9, 7});
    case Chain::ladder: return t::ladder(size / 2, {3, 7, 5});
  }
  return {};
}

template <Chain family, bool directed>
void BM_chain_label(benchmark::State& state) {
  murex::label_test::Label_tables tables;
  const murex::label_test::Pattern pattern = chain_pattern(family, static_cast<int>(state.range(0)));
  auto chunk = tables.build(pattern);
  murex::Order_search search(directed);
  const std::size_t before = bytes_in_use;
  bytes_peak = before;
  {
    const murex::Canonical_label label = search.run(*chunk);
    benchmark::DoNotOptimize(label.code().entries().data());
  }
  state.counters["peak_bytes"] = static_cast<double>(bytes_peak - before);
  state.counters["route"] = static_cast<double>(search.last_route());
  state.counters["work"] = static_cast<double>(search.last_work());
  for (auto _ : state) {
    murex::Canonical_label label = search.run(*chunk);
    benchmark::DoNotOptimize(label.code().entries().data());
  }
  state.counters["nodes"] = static_cast<double>(pattern.node_count());
}

#define MUREX_CHAIN_BENCH(family, directed, ...)                                      \
  BENCHMARK_TEMPLATE(BM_chain_label, family, directed)->Unit(benchmark::kMillisecond) \
      __VA_ARGS__

MUREX_CHAIN_BENCH(Chain::rare_path, false, ->Arg(24)->Arg(40)->Arg(56)->Arg(100)->Arg(200));
MUREX_CHAIN_BENCH(Chain::rare_path, true, ->Arg(24)->Arg(40)->Arg(56)->Arg(100)->Arg(200));
MUREX_CHAIN_BENCH(Chain::peptide, false, ->Arg(5)->Arg(11)->Arg(20)->Arg(40));
MUREX_CHAIN_BENCH(Chain::peptide, true, ->Arg(5)->Arg(11)->Arg(20)->Arg(40));
MUREX_CHAIN_BENCH(Chain::glycine, false, ->Arg(5)->Arg(11)->Arg(20)->Arg(30)->Arg(50));
MUREX_CHAIN_BENCH(Chain::glycine, true, ->Arg(5)->Arg(11)->Arg(20)->Arg(30)->Arg(50));
MUREX_CHAIN_BENCH(Chain::branched, false, ->Arg(25)->Arg(50)->Arg(100)->Arg(200));
MUREX_CHAIN_BENCH(Chain::branched, true, ->Arg(25)->Arg(50)->Arg(100)->Arg(200));
MUREX_CHAIN_BENCH(Chain::hetero_ring, false, ->Arg(24)->Arg(50)->Arg(100)->Arg(200));
MUREX_CHAIN_BENCH(Chain::hetero_ring, true, ->Arg(24)->Arg(50)->Arg(100)->Arg(200));
MUREX_CHAIN_BENCH(Chain::ladder, false, ->Arg(24)->Arg(50)->Arg(100)->Arg(200));
MUREX_CHAIN_BENCH(Chain::ladder, true, ->Arg(24)->Arg(50)->Arg(100)->Arg(200));

// Up to a star of 1024 leaves, a ring of 256 nodes and a clique of 64 nodes;
// grids up to about 10 s per call (the largest run once).
#define MUREX_LABEL_BENCH(family, directed, ...)                                      \
  BENCHMARK_TEMPLATE(BM_real_label, family, directed)->Unit(benchmark::kMillisecond) \
      __VA_ARGS__

MUREX_LABEL_BENCH(Family::ring, true, ->RangeMultiplier(2)->Range(4, 256));
MUREX_LABEL_BENCH(Family::ring, false, ->RangeMultiplier(2)->Range(4, 256));
MUREX_LABEL_BENCH(Family::star, true, ->RangeMultiplier(2)->Range(4, 1024));
MUREX_LABEL_BENCH(Family::star, false, ->RangeMultiplier(2)->Range(4, 1024));
MUREX_LABEL_BENCH(Family::clique, true, ->RangeMultiplier(2)->Range(4, 64));
MUREX_LABEL_BENCH(Family::clique, false, ->RangeMultiplier(2)->Range(4, 64));
MUREX_LABEL_BENCH(Family::grid, true, ->RangeMultiplier(2)->Range(2, 64));
MUREX_LABEL_BENCH(Family::grid, true, ->Arg(96)->Arg(128)->Iterations(1));
MUREX_LABEL_BENCH(Family::grid, false, ->RangeMultiplier(2)->Range(2, 64));
MUREX_LABEL_BENCH(Family::grid, false, ->Arg(96)->Iterations(1));

// The sizes the search that keeps every tied order still labels quickly.
#define MUREX_PLAIN_LABEL_BENCH(family, directed, ...)                                 \
  BENCHMARK_TEMPLATE(BM_plain_label, family, directed)->Unit(benchmark::kMillisecond) \
      __VA_ARGS__

MUREX_PLAIN_LABEL_BENCH(Family::ring, true, ->RangeMultiplier(2)->Range(4, 256));
MUREX_PLAIN_LABEL_BENCH(Family::ring, false, ->RangeMultiplier(2)->Range(4, 256));
MUREX_PLAIN_LABEL_BENCH(Family::star, true, ->DenseRange(4, 9));
MUREX_PLAIN_LABEL_BENCH(Family::star, false, ->DenseRange(4, 9));
MUREX_PLAIN_LABEL_BENCH(Family::clique, true, ->DenseRange(4, 9));
MUREX_PLAIN_LABEL_BENCH(Family::clique, false, ->DenseRange(4, 9));
MUREX_PLAIN_LABEL_BENCH(Family::grid, true, ->DenseRange(2, 8)->Arg(16)->Arg(32));
MUREX_PLAIN_LABEL_BENCH(Family::grid, false, ->DenseRange(2, 8)->Arg(16)->Arg(32));

}  // namespace

BENCHMARK_MAIN();
