/*
 * Scores per-class containing counts, taken from good pairs or from pair types, against per-class
 * graph totals. Both evaluate overloads reduce their input to one containing count per class and
 * pass it to value. value fills in the totals from the stored graph counts before the chosen
 * subclass computes frequency, Gini gain, information gain or normalised probability.
 * make_good_pair_function picks the subclass by name.
 */
#include "eval/good_pair_evaluation.h"

#include <cmath>

#include "eval/chunk_evaluation.h"
#include "eval/counted_pattern.h"
#include "eval/good_pair_list.h"

namespace murex {
namespace {

// Entropy in bits of a vector of class counts.
double entropy(const std::vector<double>& v) {
  // For example {2, 2} gives 1 bit and {4, 0} gives 0; zero counts are skipped, as their share
  // adds nothing.
  double sum = 0.0;
  for (const double x : v) sum += x;
  double h = 0.0;
  for (const double x : v) {
    if (x == 0.0) continue;
    h -= (x / sum) * (std::log(x / sum) / std::log(2.0));
  }
  return h;
}

}  // namespace

double Good_pair_evaluation_function::value(const std::vector<std::uint32_t>& containing) const {
  std::vector<std::uint32_t> totals(containing.size());
  for (std::size_t i = 0; i < totals.size(); ++i) {
    // Classes beyond the stored counts get a total of 0.
    totals[i] = i < graph_counts_.size() ? graph_counts_[i] : 0;
  }
  return value(containing, totals);
}

double Good_pair_evaluation_function::evaluate(const Good_pair& good_pair) const {
  std::vector<std::uint32_t> containing;
  containing.reserve(good_pair.graph_numbers().size());
  // A good pair's containing count for a class is the size of its set of graph numbers for that
  // class.
  for (const auto& set : good_pair.graph_numbers()) containing.push_back(static_cast<std::uint32_t>(set.size()));
  return value(containing);
}

double Good_pair_evaluation_function::evaluate(const Counted_pattern& pair_type) const {
  std::vector<std::uint32_t> containing;
  for (std::size_t i = 0; i < pair_type.class_count(); ++i) {
    containing.push_back(pair_type.graphs_containing(i));
  }
  return value(containing);
}

double Good_pair_frequency::value(const std::vector<std::uint32_t>& containing,
                                  const std::vector<std::uint32_t>& totals) const {
  // Sums over every class to give n / N.
  std::uint32_t big_n = 0;
  std::uint32_t n = 0;
  for (std::size_t i = 0; i < containing.size(); ++i) {
    big_n += totals[i];
    n += containing[i];
  }
  return static_cast<double>(n) / static_cast<double>(big_n);
}

double Good_pair_gini::value(const std::vector<std::uint32_t>& containing,
                             const std::vector<std::uint32_t>& totals) const {
  // The Gini gain is computed from the given totals and containing counts.
  return gini_gain(
      containing.size(), [&](std::size_t i) { return totals[i]; }, [&](std::size_t i) { return containing[i]; });
}

// Entropy of the class totals, less the weighted entropies of the graphs with and without the
// pattern; totals {4, 4} with containing {4, 0} give 1 - 0.5 * 0 - 0.5 * 0 = 1.
double Info_gain::value(const std::vector<std::uint32_t>& containing,
                        const std::vector<std::uint32_t>& totals) const {
  const std::size_t k = containing.size();
  std::vector<double> t(k);
  std::vector<double> w(k);
  std::vector<double> o(k);
  double big_t = 0.0;
  double big_w = 0.0;
  double big_o = 0.0;
  for (std::size_t i = 0; i < k; ++i) {
    t[i] = static_cast<double>(static_cast<std::int32_t>(totals[i]));
    w[i] = static_cast<double>(containing[i]);
    o[i] = t[i] - w[i];
    big_t += t[i];
    big_w += w[i];
    big_o += o[i];
  }
  return entropy(t) - (big_w / big_t) * entropy(w) - (big_o / big_t) * entropy(o);
}

// The largest class share n_i/N_i over the sum of all shares; containing {3, 1} out of totals {6,
// 4} gives 0.5 / 0.75, about 0.67.
double Norm_prb::value(const std::vector<std::uint32_t>& containing,
                       const std::vector<std::uint32_t>& totals) const {
  double max = 0.0;
  double sum = 0.0;
  for (std::size_t i = 0; i < containing.size(); ++i) {
    const double p = static_cast<double>(containing[i]) / static_cast<double>(static_cast<std::int32_t>(totals[i]));
    sum += p;
    if (p > max) max = p;
  }
  return max / sum;
}

std::unique_ptr<Good_pair_evaluation_function> make_good_pair_function(const std::string& name) {
  if (name == "norm_prb") return std::make_unique<Norm_prb>();
  if (name == "gini") return std::make_unique<Good_pair_gini>();
  if (name == "frequency") return std::make_unique<Good_pair_frequency>();
  if (name == "info_gain") return std::make_unique<Info_gain>();
  // An unknown name yields nullptr for the caller to handle.
  return nullptr;
}

}  // namespace murex
