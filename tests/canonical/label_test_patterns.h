#pragma once
// Helpers shared by the canonical-labelling tests: a plain description of a
// small pattern (node labels and links by number) and a fixture that owns the
// label tables and lays a description out as a chunk graph.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "graph/chunk.h"
#include "graph/label.h"
#include "graph/unit_for_chunk.h"
#include "canonical/canonical_label.h"

namespace murex::label_test {

struct Pattern_link {
  int from;   // node number, from 1
  int to;     // node number, from 1
  int label;  // link label number, from 1
};

struct Pattern {
  std::vector<int> node_labels;  // entry k-1: the node label number of node k
  std::vector<Pattern_link> links;  // in unit order
  int node_count() const { return static_cast<int>(node_labels.size()); }
};

// Owns two label tables whose entries are numbered 1, 2, ...
// Node label k is named "n<k>", link label k is named "l<k>".
class Label_tables {
 public:
  static constexpr int node_label_count = 6;
  static constexpr int link_label_count = 8;

  Label_tables() {
    for (int k = 1; k <= node_label_count; ++k) node_table.create(std::string(1, 'n').append(std::to_string(k)));
    for (int k = 1; k <= link_label_count; ++k) link_table.create(std::string(1, 'l').append(std::to_string(k)));
  }

  Node_label* node_label(int number) { return node_table.label_at(number); }
  Link_label* link_label(int number) { return link_table.label_at(number); }

  // The pattern as a chunk: nodes 1..N and one Unit_for_chunk per link, in order.
  std::unique_ptr<Chunk> build(const Pattern& pattern) {
    auto chunk = std::make_unique<Chunk>();
    for (int k = 1; k <= pattern.node_count(); ++k) {
      chunk->add_node(static_cast<std::uint32_t>(k), node_label(pattern.node_labels[static_cast<std::size_t>(k - 1)]));
    }
    for (const Pattern_link& link : pattern.links) add_link_unit(*chunk, link);
    return chunk;
  }

  void add_link_unit(Chunk& chunk, const Pattern_link& link) {
    auto unit = std::make_unique<MyCl::Unit_for_chunk>();
    unit->set_node1(chunk.node_at(link.from));
    unit->set_node2(chunk.node_at(link.to));
    unit->set_label(link_label(link.label));
    chunk.add_unit(std::move(unit));
  }

  Node_label_table node_table;
  Link_label_table link_table;
};

// Symmetric families of molecule-like patterns. Node label 1 stands for
// carbon, 2 for hydrogen; link label 1 for a single bond.

// A carbon with k methyl groups: 1 + 4k nodes.
inline Pattern methyl_star(int k) {
  Pattern p{{1}, {}};
  for (int m = 0; m < k; ++m) {
    p.node_labels.push_back(1);
    const int carbon = p.node_count();
    p.links.push_back({1, carbon, 1});
    for (int h = 0; h < 3; ++h) {
      p.node_labels.push_back(2);
      p.links.push_back({carbon, p.node_count(), 1});
    }
  }
  return p;
}

// A ring of n carbons, each with two hydrogens: 3n nodes.
inline Pattern ring_with_hydrogens(int n) {
  Pattern p;
  for (int k = 1; k <= n; ++k) p.node_labels.push_back(1);
  for (int k = 1; k <= n; ++k) p.links.push_back({k, k % n + 1, 1});
  for (int k = 1; k <= n; ++k) {
    for (int h = 0; h < 2; ++h) {
      p.node_labels.push_back(2);
      p.links.push_back({k, p.node_count(), 1});
    }
  }
  return p;
}

// A complete binary tree of identical nodes with `depth` levels below the
// root, links from parent to child: 2^(depth+1) - 1 nodes.
inline Pattern binary_tree(int depth) {
  Pattern p{{1}, {}};
  for (int k = 1; 2 * k + 1 <= (2 << depth) - 1; ++k) {
    for (int c = 2 * k; c <= 2 * k + 1; ++c) {
      p.node_labels.push_back(1);
      p.links.push_back({k, c, 1});
    }
  }
  return p;
}

// Chain-like families: long runs of alike nodes with a few rare ones, whose
// tied orders multiply when every tie is kept. Node label 1 stands for
// carbon, 2 for a side group, 3 for nitrogen, 4 for oxygen; link label 1 for
// a single bond, 2 for a double bond. Links point along the chain.

// The positions (from 1) of the rare nodes of a run of n nodes: one after
// spacing[0] nodes, the next spacing[1] further on, and so on cyclically.
inline std::vector<bool> rare_positions(int n, const std::vector<int>& spacing) {
  std::vector<bool> rare(static_cast<std::size_t>(n + 1), false);
  std::size_t s = 0;
  for (int at = spacing[0]; at <= n; at += spacing[++s % spacing.size()]) rare[static_cast<std::size_t>(at)] = true;
  return rare;
}

// A path of n carbons with a nitrogen at the given spacing.
inline Pattern rare_label_path(int n, const std::vector<int>& spacing) {
  const std::vector<bool> rare = rare_positions(n, spacing);
  Pattern p;
  for (int k = 1; k <= n; ++k) p.node_labels.push_back(rare[static_cast<std::size_t>(k)] ? 3 : 1);
  for (int k = 1; k < n; ++k) p.links.push_back({k, k + 1, 1});
  return p;
}

// A ring of n carbons with a nitrogen at the given spacing.
inline Pattern ring_with_heteroatoms(int n, const std::vector<int>& spacing) {
  Pattern p = rare_label_path(n, spacing);
  p.links.push_back({n, 1, 1});
  return p;
}

// A chain of n carbons with a side node on every k-th one.
inline Pattern branched_chain(int n, int k) {
  Pattern p;
  for (int c = 1; c <= n; ++c) p.node_labels.push_back(1);
  for (int c = 1; c < n; ++c) p.links.push_back({c, c + 1, 1});
  for (int c = k; c <= n; c += k) {
    p.node_labels.push_back(2);
    p.links.push_back({c, p.node_count(), 1});
  }
  return p;
}

// A ladder of `rungs` rungs: two paths of carbons joined rung by rung, with
// a nitrogen on the first path at the given spacing.
inline Pattern ladder(int rungs, const std::vector<int>& spacing) {
  const std::vector<bool> rare = rare_positions(rungs, spacing);
  Pattern p;
  for (int k = 1; k <= rungs; ++k) p.node_labels.push_back(rare[static_cast<std::size_t>(k)] ? 3 : 1);
  for (int k = 1; k <= rungs; ++k) p.node_labels.push_back(1);
  for (int k = 1; k < rungs; ++k) {
    p.links.push_back({k, k + 1, 1});
    p.links.push_back({rungs + k, rungs + k + 1, 1});
  }
  for (int k = 1; k <= rungs; ++k) p.links.push_back({k, rungs + k, 1});
  return p;
}

// A peptide of r residues, heavy atoms only, as a data file of a converted
// molecule holds it: an amino nitrogen, then per residue its alpha carbon
// (with a methyl carbon when `side`), its carbonyl carbon with a double
// bonded oxygen and the next residue's nitrogen; the last carbonyl carbon
// carries a second oxygen. Glycines (no side) have 4r + 1 nodes, alanines 5r + 1.
inline Pattern peptide(int residues, bool side) {
  Pattern p;
  auto add = [&](int label) {
    p.node_labels.push_back(label);
    return p.node_count();
  };
  int previous = add(3);
  for (int r = 0; r < residues; ++r) {
    const int alpha = add(1);
    p.links.push_back({previous, alpha, 1});
    if (side) p.links.push_back({alpha, add(1), 1});
    const int carbonyl = add(1);
    p.links.push_back({alpha, carbonyl, 1});
    p.links.push_back({carbonyl, add(4), 2});
    previous = add(r + 1 < residues ? 3 : 4);
    p.links.push_back({carbonyl, previous, 1});
  }
  return p;
}

// The pattern with node k renumbered permutation[k - 1] and its links in
// another order.
inline Pattern renumbered(const Pattern& p, const std::vector<int>& permutation, std::mt19937& rng) {
  Pattern q;
  q.node_labels.assign(p.node_labels.size(), 0);
  for (std::size_t k = 0; k < permutation.size(); ++k) {
    q.node_labels[static_cast<std::size_t>(permutation[k] - 1)] = p.node_labels[k];
  }
  for (const Pattern_link& l : p.links) {
    q.links.push_back({permutation[static_cast<std::size_t>(l.from - 1)], permutation[static_cast<std::size_t>(l.to - 1)],
                       l.label});
  }
  std::shuffle(q.links.begin(), q.links.end(), rng);
  return q;
}

// A random molecule-like pattern: a connected skeleton of `heavy` atoms of
// up to `heavy_kinds` labels (3 and up), a few ring-closing links and up to
// three hydrogens on each atom; for directed patterns a hydrogen's link
// points either way. Nodes are numbered at random.
inline Pattern random_molecule(std::mt19937& rng, int heavy, int heavy_kinds, int link_kinds, double ring_chance,
                               double hydrogen_chance, bool directed) {
  std::uniform_int_distribution<int> heavy_label(3, 2 + heavy_kinds);
  std::uniform_int_distribution<int> link_label(1, link_kinds);
  std::bernoulli_distribution coin(0.5);
  std::bernoulli_distribution ring(ring_chance);
  std::bernoulli_distribution hydrogen(hydrogen_chance);
  Pattern p;
  for (int k = 1; k <= heavy; ++k) p.node_labels.push_back(heavy_label(rng));
  std::set<std::pair<int, int>> taken;
  auto add = [&](int a, int b, int label) {
    if (!taken.insert({std::min(a, b), std::max(a, b)}).second) return;
    if (coin(rng)) std::swap(a, b);
    p.links.push_back({a, b, label});
  };
  for (int k = 2; k <= heavy; ++k) add(k, std::uniform_int_distribution<int>(1, k - 1)(rng), link_label(rng));
  for (int a = 1; a <= heavy; ++a) {
    for (int b = a + 1; b <= heavy; ++b) {
      if (ring(rng)) add(a, b, link_label(rng));
    }
  }
  for (int a = 1; a <= heavy; ++a) {
    for (int h = 0; h < 3 && hydrogen(rng); ++h) {
      p.node_labels.push_back(2);
      const int node = p.node_count();
      p.links.push_back(!directed || coin(rng) ? Pattern_link{a, node, 1} : Pattern_link{node, a, 1});
    }
  }
  std::vector<int> permutation(p.node_labels.size());
  std::iota(permutation.begin(), permutation.end(), 1);
  std::shuffle(permutation.begin(), permutation.end(), rng);
  Pattern q;
  q.node_labels.assign(p.node_labels.size(), 0);
  for (std::size_t k = 0; k < permutation.size(); ++k) {
    q.node_labels[static_cast<std::size_t>(permutation[k] - 1)] = p.node_labels[k];
  }
  for (const Pattern_link& l : p.links) {
    q.links.push_back({permutation[static_cast<std::size_t>(l.from - 1)], permutation[static_cast<std::size_t>(l.to - 1)],
                       l.label});
  }
  std::shuffle(q.links.begin(), q.links.end(), rng);
  return q;
}

inline std::vector<int> label_numbers(const Canonical_label& label) {
  std::vector<int> numbers;
  for (const Node_label* node_label : label.node_labels()) numbers.push_back(node_label->get_number());
  return numbers;
}

}  // namespace murex::label_test
