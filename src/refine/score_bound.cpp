/*
 * Computes a pattern's score and an upper bound on the score of any super-pattern with at least
 * the minimum support, both from per-class counts. The constructor picks the bounding method once,
 * from the function's dynamic type, and bound dispatches on it. Convex functions are maximised
 * over corners and edge crossings of the feasible box, normalised probability by a greedy fill,
 * frequency by its own score, and any other function gets +infinity. Every bound passes through
 * with_slack.
 */
#include "refine/score_bound.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "eval/good_pair_evaluation.h"

namespace murex::refine {
namespace {

constexpr std::size_t max_vertex_classes = 12;

// Widens a value upward so rounding never prunes; NaN becomes +infinity so an undefined score
// never prunes. For example 2.0 becomes 2.0 + 2e-9 + 1e-12.
double with_slack(double value) {
  if (std::isnan(value)) return std::numeric_limits<double>::infinity();
  if (std::isinf(value)) return value;
  return value + std::abs(value) * 1e-9 + 1e-12;
}

}  // namespace

Score_bound::Score_bound(const Good_pair_evaluation_function& function, std::vector<std::uint32_t> totals,
                         std::uint32_t min_support)
    : function_(function), totals_(std::move(totals)), min_support_(std::max<std::uint32_t>(min_support, 1)) {
  if (dynamic_cast<const Info_gain*>(&function) != nullptr || dynamic_cast<const Good_pair_gini*>(&function) != nullptr) {
    // The vertex search visits 2^k class subsets, so above 12 classes it gives way to no bound.
    kind_ = totals_.size() <= max_vertex_classes ? Kind::convex : Kind::unknown;
  } else if (dynamic_cast<const Good_pair_frequency*>(&function) != nullptr) {
    kind_ = Kind::falling;
  } else if (dynamic_cast<const Norm_prb*>(&function) != nullptr) {
    kind_ = Kind::norm_prb;
  } else {
    kind_ = Kind::unknown;
  }
}

double Score_bound::score(const std::vector<std::uint32_t>& counts) const { return function_.value(counts, totals_); }

double Score_bound::bound(const std::vector<std::uint32_t>& counts) const {
  const std::size_t k = counts.size();
  const std::uint32_t m = min_support_;
  switch (kind_) {
    case Kind::falling:
      return with_slack(score(counts));
    case Kind::unknown:
      return std::numeric_limits<double>::infinity();
    case Kind::norm_prb: {
      // Classes by size, largest first: filling them costs the least share per graph.
      std::vector<std::size_t> by_size(k);
      std::iota(by_size.begin(), by_size.end(), std::size_t{0});
      std::stable_sort(by_size.begin(), by_size.end(), [&](std::size_t a, std::size_t b) { return totals_[a] > totals_[b]; });
      double best = 0.0;
      for (std::size_t j = 0; j < k; ++j) {
        if (counts[j] == 0) continue;
        const double pj = static_cast<double>(counts[j]) / static_cast<double>(totals_[j]);
        // need is how many graphs other classes must add to reach m. Example: counts {1,5}, totals
        // {10,50}, m=3: for j=0, pj=0.1, others=2/50, ratio 0.1/0.14≈0.714.
        double need = counts[j] >= m ? 0.0 : static_cast<double>(m - counts[j]);
        double others = 0.0;
        for (const std::size_t i : by_size) {
          if (i == j || need <= 0.0) continue;
          const double take = std::min(need, static_cast<double>(counts[i]));
          others += take / static_cast<double>(totals_[i]);
          need -= take;
        }
        best = std::max(best, pj / (pj + others));
      }
      return with_slack(best);
    }
    case Kind::convex:
      break;
  }
  double best = -std::numeric_limits<double>::infinity();
  std::vector<std::uint32_t> x(k);
  const auto consider = [&] {
    const double value = score(x);
    if (std::isnan(value)) {
      best = std::numeric_limits<double>::infinity();
    } else {
      best = std::max(best, value);
    }
  };
  const std::size_t subsets = std::size_t{1} << k;
  // Each nonempty subset s keeps all graphs of its classes; corners below m still lead to edges
  // that cross sum = m.
  for (std::size_t s = 1; s < subsets; ++s) {
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < k; ++i) {
      x[i] = (s >> i & 1) != 0 ? counts[i] : 0;
      sum += x[i];
    }
    if (sum >= m) consider();
    // Edges of the box along class j from this corner (x_j = 0): where they cross sum = m.
    for (std::size_t j = 0; j < k; ++j) {
      if ((s >> j & 1) != 0) continue;
      // The crossing must lie strictly inside the edge. Example: counts {2,4}, m=3, s={0}: sum 2,
      // so class 1 gets 1, scoring {2,1}.
      if (sum < m && m - sum < counts[j]) {
        x[j] = static_cast<std::uint32_t>(m - sum);
        consider();
        x[j] = 0;
      }
    }
  }
  // The edges from the all-zero corner.
  std::fill(x.begin(), x.end(), 0);
  // The loop above starts at s=1, so edges from the empty corner are handled here: a single class
  // holding exactly m graphs.
  for (std::size_t j = 0; j < k; ++j) {
    if (m < counts[j]) {
      x[j] = m;
      consider();
      x[j] = 0;
    }
  }
  return with_slack(best);
}

}  // namespace murex::refine
