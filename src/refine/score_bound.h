#pragma once
// Scores and upper bounds of the refinement, with the run's good-pair
// function.
//
// A pattern's score is the function's value on its per-class counts (the
// very call murex-report makes for exact scores). Its bound is at least the
// score of every super-pattern with at least the minimum support: a
// super-pattern is held by a subset of the pattern's graphs, so its counts
// x satisfy 0 <= x_i <= n_i and sum x_i >= m.
//
// - Information gain and Gini gain are convex in x: their maximum over that
//   polytope lies at one of its vertices, each class either all or none of
//   its graphs (every combination meeting the minimum support), or on the
//   plane sum x = m where it crosses an edge of the box; each vertex is
//   scored with the function itself.
// - Frequency only falls: the pattern's own score.
// - Normalised probability: for each class j, keep all of its graphs and as
//   few shares of the others as the minimum support allows (the largest
//   classes first, fractions allowed), which maximises p_j / sum p.
// A small slack (relative 1e-9) covers rounding; with more than 12 classes,
// or another function, the bound is +infinity (no pruning).

#include <cstdint>
#include <vector>

namespace murex {
class Good_pair_evaluation_function;
}

namespace murex::refine {

class Score_bound {
 public:
  Score_bound(const Good_pair_evaluation_function& function, std::vector<std::uint32_t> totals,
              std::uint32_t min_support);

  double score(const std::vector<std::uint32_t>& counts) const;
  double bound(const std::vector<std::uint32_t>& counts) const;
  const std::vector<std::uint32_t>& totals() const { return totals_; }

 private:
  enum class Kind { convex, falling, norm_prb, unknown };
  const Good_pair_evaluation_function& function_;
  std::vector<std::uint32_t> totals_;
  std::uint32_t min_support_;
  Kind kind_;
};

}  // namespace murex::refine
