#pragma once
// Good-pair evaluation functions: score the remembered patterns by how well
// they separate the classes, and decide which are written to good_pair.out.
// One function is installed per run in `Good_pair_evaluation_holder`.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/process_wide.h"

namespace murex {

class Good_pair;
class Counted_pattern;

class Good_pair_evaluation_function {
 public:
  virtual ~Good_pair_evaluation_function() = default;
  double evaluate(const Good_pair& good_pair) const;
  double evaluate(const Counted_pattern& pair_type) const;
  // True exactly when value >= threshold (false for NaN).
  bool accept(double value) const { return value >= threshold_; }
  void set_threshold(double threshold) { threshold_ = threshold; }
  double get_threshold() const { return threshold_; }
  // N_i, the graphs of class i, for every class of the run.
  void set_graph_counts(std::vector<std::uint32_t> counts) { graph_counts_ = std::move(counts); }
  const std::vector<std::uint32_t>& graph_counts() const { return graph_counts_; }

  // The value from n_i, the graphs of class i containing the pattern, with
  // the class sizes of the run (`graph_counts`; 0 for a class past them).
  double value(const std::vector<std::uint32_t>& containing) const;
  // The same with the class sizes given: `totals[i]` graphs in class i. Other
  // programs (murex-report) score patterns on graph sets of their own with it.
  virtual double value(const std::vector<std::uint32_t>& containing,
                       const std::vector<std::uint32_t>& totals) const = 0;

 private:
  double threshold_ = 0.0;
  std::vector<std::uint32_t> graph_counts_;
};

// n / N.
class Good_pair_frequency final : public Good_pair_evaluation_function {
 public:
  using Good_pair_evaluation_function::value;
  double value(const std::vector<std::uint32_t>& containing, const std::vector<std::uint32_t>& totals) const override;
};
// Gini gain.
class Good_pair_gini final : public Good_pair_evaluation_function {
 public:
  using Good_pair_evaluation_function::value;
  double value(const std::vector<std::uint32_t>& containing, const std::vector<std::uint32_t>& totals) const override;
};
// Information gain in bits.
class Info_gain final : public Good_pair_evaluation_function {
 public:
  using Good_pair_evaluation_function::value;
  double value(const std::vector<std::uint32_t>& containing, const std::vector<std::uint32_t>& totals) const override;
};
// Largest per-class share of graphs containing the pattern over the sum of the shares.
class Norm_prb final : public Good_pair_evaluation_function {
 public:
  using Good_pair_evaluation_function::value;
  double value(const std::vector<std::uint32_t>& containing, const std::vector<std::uint32_t>& totals) const override;
};

// The good-pair function named `name` in murex.ini ("frequency", "gini",
// "info_gain", "norm_prb"), or null for any other name.
std::unique_ptr<Good_pair_evaluation_function> make_good_pair_function(const std::string& name);

// The graph counts of the run are given to the holder once the data is read
// (the driver does) and passed on to every function installed, before or after.
class Good_pair_evaluation_holder : public Process_wide<Good_pair_evaluation_holder> {
 public:

  void set_function(std::unique_ptr<Good_pair_evaluation_function> function) {
    function_ = std::move(function);
    if (function_) function_->set_graph_counts(graph_counts_);
  }
  void set_threshold(double threshold) { function_->set_threshold(threshold); }
  void set_graph_counts(std::vector<std::uint32_t> counts) {
    graph_counts_ = std::move(counts);
    if (function_) function_->set_graph_counts(graph_counts_);
  }
  double evaluate(const Good_pair& good_pair) const { return function_->evaluate(good_pair); }
  bool accept(double value) const { return function_->accept(value); }
  const Good_pair_evaluation_function* get() const { return function_.get(); }

 private:
  std::unique_ptr<Good_pair_evaluation_function> function_;
  std::vector<std::uint32_t> graph_counts_;
};

}  // namespace murex
