// Good-pair evaluation functions: frequency, Gini gain, information gain and
// normalised probability over the graphs of each class that contain a
// pattern; acceptance against the threshold; the holder.

#include "eval/good_pair_evaluation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "eval/good_pair_list.h"
#include "pair/pair_binder.h"
#include "pair/search_context.h"
#include "run/factories.h"

namespace murex {
namespace {

// Test cases print as their names.
template <class Case>
  requires requires(const Case& c) { c.name; }
// Parameter cases carry a `name`, so gtest prints a failing case by that name instead of by the
// bytes of the struct.
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

class Good_pair_scores : public ::testing::Test {
 protected:
  // Releasing the holder singleton keeps a function installed by one test out of the next one,
  // which matters for the test that expects `get()` to start out null.
  void TearDown() override {
    binders_.clear();
    Good_pair_evaluation_holder::release();
  }

  // Classes of these sizes: for the pair types made next, and for the
  // functions (through the holder, or `sized`).
  void set_class_sizes(const std::vector<std::uint32_t>& sizes) {
    // Kept so that `sized` can hand the same per-class graph counts to functions built outside the
    // holder.
    sizes_ = sizes;
    context_ = std::make_unique<Search_context>(nullptr, sizes.size());
    // Only functions reached through the holder get their counts here; direct instances get them
    // through `sized`.
    Good_pair_evaluation_holder::instance().set_graph_counts(sizes);
  }

  // A function given the class sizes, as the holder gives them.
  template <class Function>
  Function sized() const {
    // The counts are passed in by hand, so `value` sees the same class sizes as a function
    // installed through the holder.
    Function function;
    function.set_graph_counts(sizes_);
    return function;
  }

  // A pair type (labels 1 and 2, code 0 1 0) seen in graphs 1 .. containing[i]
  // of every class i, three times in each.
  Pair_binder& pair_type(const std::vector<std::uint32_t>& containing) {
    binders_.push_back(std::make_unique<Pair_binder>(context_.get()));
    Pair_binder& binder = *binders_.back();
    binder.node_labels() = {&label1_, &label2_};
    binder.code() = {0, 1, 0};
    for (std::size_t i = 0; i < containing.size(); ++i) {
      for (std::uint32_t g = 1; g <= containing[i]; ++g) {
        // `add_occurrence` returns a pair whose `first` is an iterator to the graph's entry, and
        // its count is set to 3. Scores use only which graphs hold the pattern, so any count would
        // give the same results.
        binder.add_occurrence(static_cast<std::int32_t>(g), static_cast<std::int32_t>(i)).first->second = 3;
      }
    }
    return binder;
  }

  std::vector<std::uint32_t> sizes_;
  std::unique_ptr<Search_context> context_;
  Node_label label1_{1, "a"};
  Node_label label2_{2, "b"};
  std::vector<std::unique_ptr<Pair_binder>> binders_;
};

struct Score_case {
  const char* name;
  std::vector<std::uint32_t> class_sizes;
  std::vector<std::uint32_t> containing;
  double frequency;
  double gini;
  double info_gain;
  double norm_prb;
};

// The expected values fit Norm_prb as the largest class fraction over the sum of fractions. For
// {4, 1} of {10, 10}, the fractions are 0.4 and 0.1, which gives 0.4 / 0.5 = 0.8. Frequency is the
// contained graphs over all graphs: 5 / 20 = 0.25.
const Score_case kScoreCases[] = {
    {"FourOfClass0OneOfClass1", {10, 10}, {4, 1}, 0.25, 0.06, 0.0913050304371581, 0.8},
    {"EveryGraphOfClass0Only", {10, 10}, {10, 0}, 0.5, 0.5, 1.0, 1.0},
    {"EveryGraphOfBothClasses", {10, 10}, {10, 10}, 1.0, 0.0, 0.0, 0.5},
    {"OneClass", {7}, {3}, 3.0 / 7.0, 0.0, 0.0, 1.0},
    {"ThreeClasses", {4, 4, 2}, {1, 2, 2}, 0.5, 0.08, 0.2754887502163468, 1.0 / 1.75},
    {"ClassesOfDifferentSizes", {10, 30}, {5, 5}, 0.25, 1.0 - 1000.0 / 1600.0 - 50.0 / 400.0 - 250.0 / 1200.0,
     0.07376130822286725, 0.75},
};

class Good_pair_score : public Good_pair_scores, public ::testing::WithParamInterface<Score_case> {};

TEST_P(Good_pair_score, EveryFunctionGivesItsValue) {
  const Score_case& c = GetParam();
  set_class_sizes(c.class_sizes);
  const Pair_binder& binder = pair_type(c.containing);
  // Built from the binder, the entry keeps only graph numbers per class, so it must score the same
  // as the binder and as the raw counts.
  const Good_pair entry(binder);

  const auto frequency = sized<Good_pair_frequency>();
  const auto gini = sized<Good_pair_gini>();
  const auto info_gain = sized<Info_gain>();
  const auto norm_prb = sized<Norm_prb>();
  // Each row holds a reference to one of the four functions through the common base class, so one
  // loop checks every function the same way.
  const struct {
    const Good_pair_evaluation_function& function;
    double expected;
  } rows[] = {{frequency, c.frequency}, {gini, c.gini}, {info_gain, c.info_gain}, {norm_prb, c.norm_prb}};
  for (const auto& row : rows) {
    // `value` takes the number of containing graphs per class directly, with no pair type
    // involved.
    EXPECT_NEAR(row.function.value(c.containing), row.expected, 1e-12);
    // A good-pair entry and a pair type are scored by their graphs per class, not occurrences.
    EXPECT_NEAR(row.function.evaluate(entry), row.expected, 1e-12);
    EXPECT_NEAR(row.function.evaluate(binder), row.expected, 1e-12);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Good_pair_score, ::testing::ValuesIn(kScoreCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Printed with the stream defaults, which give six significant digits: 0.0913050304… becomes
// "0.091305", and 1.0 becomes "1".
TEST_F(Good_pair_scores, ValuesPrintInDefaultStreamFormat) {
  set_class_sizes({10, 10});
  const struct {
    double value;
    const char* printed;
  } rows[] = {
      {sized<Info_gain>().value({4, 1}), "0.091305"},
      {sized<Norm_prb>().value({4, 1}), "0.8"},
      {sized<Good_pair_gini>().value({4, 1}), "0.06"},
      {sized<Good_pair_frequency>().value({4, 1}), "0.25"},
      {sized<Info_gain>().value({10, 0}), "1"},
  };
  for (const auto& row : rows) {
    std::ostringstream out;
    out << row.value;
    EXPECT_EQ(out.str(), row.printed);
  }
}

// The Gini gain keeps its sums and products in unsigned 32-bit arithmetic.
TEST_F(Good_pair_scores, GiniWrapsAsUnsigned32Bit) {
  set_class_sizes({70000, 30000});
  // With classes this large, the expected value comes out negative, which is only reachable
  // through wrapped 32-bit sums and products.
  EXPECT_NEAR(sized<Good_pair_gini>().value({50000, 1}), -1.769724794439031, 1e-12);
}

TEST_F(Good_pair_scores, NormPrbOfNoGraphsIsNotANumberAndNeverAccepted) {
  set_class_sizes({10, 10});
  Norm_prb norm_prb = sized<Norm_prb>();
  // With no graphs in any class, the fractions sum to zero and the ratio is 0/0.
  const double value = norm_prb.value({0, 0});
  EXPECT_TRUE(std::isnan(value));
  norm_prb.set_threshold(-std::numeric_limits<double>::infinity());
  // Any comparison with NaN is false, so NaN fails even a threshold of minus infinity.
  EXPECT_FALSE(norm_prb.accept(value));
}

struct Threshold_case {
  const char* name;
  double threshold;
  double value;
  bool accepted;
};

// A value is accepted exactly when it is at least the threshold. "Below" uses the double just
// under 0.8, so the boundary is tested to the last bit. NaN is never accepted.
const Threshold_case kThresholdCases[] = {
    {"Equal", 0.8, 0.8, true},
    {"Below", 0.8, std::nextafter(0.8, 0.0), false},
    {"Above", 0.0, 0.091305, true},
    {"ZeroAtZero", 0.0, 0.0, true},
    {"NegativeBelowZero", 0.0, -0.5, false},
    {"NotANumber", 0.0, std::numeric_limits<double>::quiet_NaN(), false},
};

class Good_pair_threshold : public ::testing::TestWithParam<Threshold_case> {};

TEST_P(Good_pair_threshold, ValueAtLeastThresholdIsAccepted) {
  const Threshold_case& c = GetParam();
  std::vector<std::unique_ptr<Good_pair_evaluation_function>> functions;
  functions.push_back(std::make_unique<Good_pair_frequency>());
  functions.push_back(std::make_unique<Good_pair_gini>());
  functions.push_back(std::make_unique<Info_gain>());
  functions.push_back(std::make_unique<Norm_prb>());
  for (const auto& f : functions) {
    // A newly built function starts with a threshold of 0.
    EXPECT_EQ(f->get_threshold(), 0.0);
    f->set_threshold(c.threshold);
    EXPECT_EQ(f->accept(c.value), c.accepted);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Good_pair_threshold, ::testing::ValuesIn(kThresholdCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Good_pair_scores, HolderUsesTheLastInstalledFunction) {
  set_class_sizes({10, 10});
  const Good_pair entry(pair_type({4, 1}));
  Good_pair_evaluation_holder& holder = Good_pair_evaluation_holder::instance();
  EXPECT_EQ(holder.get(), nullptr);

  holder.set_function(std::make_unique<Norm_prb>());
  holder.set_threshold(0.8);
  EXPECT_DOUBLE_EQ(holder.evaluate(entry), 0.8);
  EXPECT_TRUE(holder.accept(holder.evaluate(entry)));

  holder.set_function(std::make_unique<Info_gain>());
  // A function installed later has its own threshold of 0; the 0.8 set on the previous function is
  // not carried over.
  EXPECT_EQ(holder.get()->get_threshold(), 0.0);
  EXPECT_NEAR(holder.evaluate(entry), 0.0913050304371581, 1e-12);
  holder.set_threshold(0.1);
  // 0.0913… is below 0.1, so the entry is rejected.
  EXPECT_FALSE(holder.accept(holder.evaluate(entry)));

  Good_pair_evaluation_holder::release();
  EXPECT_EQ(Good_pair_evaluation_holder::instance().get(), nullptr);
}

// The driver hands the graph counts over once the data is read, after
// murex.ini has installed the function; a function installed later gets them
// too. A class past the counts holds no graph.
TEST(Good_pair_evaluation_holder, GivesTheGraphCountsToEveryFunctionInstalled) {
  // This test has no fixture, so it installs and releases the holder singleton itself.
  Good_pair_evaluation_holder::instance().set_function(std::make_unique<Good_pair_frequency>());
  Good_pair_evaluation_holder::instance().set_graph_counts({10, 30});
  EXPECT_DOUBLE_EQ(Good_pair_evaluation_holder::instance().get()->value({4, 6}), 0.25);
  // A third class beyond the two counts holds no graphs: (4 + 6 + 2) / (10 + 30) = 0.3.
  EXPECT_DOUBLE_EQ(Good_pair_evaluation_holder::instance().get()->value({4, 6, 2}), 0.3);
  Good_pair_evaluation_holder::instance().set_function(std::make_unique<Norm_prb>());
  // The Norm_prb installed after the counts still sees them: 5/10 and 15/30 give 0.5 / (0.5 + 0.5)
  // = 0.5.
  EXPECT_DOUBLE_EQ(Good_pair_evaluation_holder::instance().get()->value({5, 15}), 0.5);
  Good_pair_evaluation_holder::release();
}

}  // namespace
}  // namespace murex
