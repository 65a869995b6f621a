#pragma once
// The refinement: the best connected patterns of a database by a good-pair
// function, over every connected pattern with at least a minimum support,
// starting from the patterns a run already reported.
//
// The search space is every connected pattern with at least one link (at
// most one link per ordered pair of positions, directed, or per pair,
// undirected; self links allowed), held as murex-report's exact support
// holds it. Each pattern is written as a depth-first code (its positions in
// the order a walk meets them, its links in the order the walk takes them;
// a self link belongs to its node's extended label) and grows from one
// parent only: its smallest code less the last link. A pattern's children
// are the one-link extensions along its code's rightmost path (a link from
// the last position back to one on the path, or from a position on the
// path to a new node), found among its parent's graphs by extending the
// parent's occurrences (every map of its positions into a graph, in flat
// arrays), and kept when their code is the smallest of their pattern. A
// graph where a pattern has more occurrences than the cap keeps no list;
// there the pattern's extensions are matched instead. A pattern is expanded
// only while something it can grow into could still enter the best k
// (below). The seeds set the k-th best from the start, and the children of
// a pattern are expanded best bound first, depth first (memory: the
// occurrences along one path). Canonical keys (canonical_key.h) are
// computed only for patterns that could enter the best list.
//
// The best k are defined by one order over all patterns, whatever the order
// of the search: score descending, then support (graphs that hold the
// pattern, over all classes) descending, then the canonical key
// (canonical_key.h, murex's canonical label) ascending, compared as a
// sequence of numbers. A pattern is pruned when its bound (score_bound.h) is
// below the k-th score, or equals it while the pattern is held by fewer
// graphs than the k-th: every descendant scores at most the bound and is
// held by at most as many graphs.
//
// Without a budget the result is proven: the reported k are the first k of
// that order over every connected pattern with the minimum support. A
// budget (time or patterns expanded) stops the search early; then the
// highest bound left unexplored says how far the best reported pattern may
// be from the best.

#include <cstdint>
#include <limits>
#include <vector>

#include "refine/refine_database.h"
#include "refine/refine_pattern.h"

namespace murex {
class Good_pair_evaluation_function;
}

namespace murex::refine {

// Per class, graph numbers within the class file (1-based, ascending).
using Graph_sets = std::vector<std::vector<std::int64_t>>;

struct Seed {
  Refine_pattern pattern;
  Graph_sets graphs;  // its exact containment sets
};

struct Refine_options {
  std::uint32_t min_support = 1;  // graphs, over all classes
  std::size_t top = 20;
  double seconds = 0.0;              // time budget; 0: none
  std::uint64_t max_expanded = 0;    // patterns expanded at most; 0: no limit
  bool prune = true;                 // false: the bound never prunes (for tests)
  std::uint32_t occurrence_cap = 512;  // occurrences of one pattern kept per graph
  std::uint64_t match_steps = 1'000'000;  // budget of one match in a graph without a list
};

struct Refined_pattern {
  Refine_pattern pattern;
  Graph_sets graphs;
  double score = 0.0;
  // The seed this pattern is (its position in the seeds), or -1 when the
  // refinement found it.
  std::int64_t seed = -1;
};

struct Refine_result {
  std::vector<Refined_pattern> top;  // in the order above, best first
  // True when the search ran to its end: `top` is the best there is.
  bool proven = false;
  // The highest bound left unexplored when a budget stopped the search
  // (-infinity when nothing was left, as when proven).
  double remaining_bound = -std::numeric_limits<double>::infinity();
  std::uint64_t expanded = 0;      // patterns whose extensions were counted
  std::uint64_t distinct = 0;      // distinct patterns met above the bound
  std::uint64_t capped = 0;        // (pattern, graph) occurrence lists given up for the cap
  std::uint64_t undetermined = 0;  // matches that ran out of steps (the result is then not proven)
  double seconds = 0.0;      // wall clock
  double cpu_seconds = 0.0;  // processor time of the process while refining
};

// Throws std::invalid_argument when a label of the database does not fit
// (node and link labels below 2^24, patterns of at most 4096 nodes).
Refine_result refine(const Refine_database& database, const std::vector<Seed>& seeds,
                     const Good_pair_evaluation_function& function, const Refine_options& options);

}  // namespace murex::refine
