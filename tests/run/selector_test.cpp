// The selector: best-first order by chunk evaluation with the canonical-label
// tie-break, uniqueness regardless of the branch, and the beam-width bound
// that the pair-type registry's offer keeps.

#include "run/selector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "eval/chunk_evaluation.h"
#include "eval/good_pair_list.h"
#include "pair/pair_binder.h"
#include "pair/search_context.h"
#include "canonical/canonical_label_strategy.h"
#include "pair/pair_type_registry.h"
#include "run/factories.h"
#include "pair/murex_factory.h"

namespace murex {
namespace {

// Test cases print as their names.
template <class Case>
  requires requires(const Case& c) { c.name; }
// GoogleTest looks up PrintTo by argument-dependent lookup in the parameter type's namespace, so a
// failing case is reported by its name rather than as a byte dump. The requires clause limits this
// overload to types that have a `name` member.
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

// The names of a pair type's node labels, sorted and joined.
std::string names_of(const Canonical_label& binder) {
  // The names are sorted so that the key does not depend on the order of the labels in the binder:
  // a pair type listing b before a still maps to "ab". The names built by the fixture are single
  // letters, so joining them without a separator keeps each key distinct.
  std::vector<std::string> names;
  for (const Node_label* label : binder.node_labels()) names.push_back(label->get_name());
  std::sort(names.begin(), names.end());
  std::string joined;
  for (const auto& name : names) joined += name;
  return joined;
}

// Gives every pair type a value chosen by its node label names.
class Value_by_names final : public Chunk_evaluation_function {
 public:
  explicit Value_by_names(std::map<std::string, double> values) : values_(std::move(values)) {}
  // map::at throws std::out_of_range for a pair type whose key was not installed, so a missing
  // value fails the test instead of silently scoring zero.
  double evaluate(const Counted_pattern& binder) const override { return values_.at(names_of(binder)); }

 private:
  std::map<std::string, double> values_;
};

// The members are destroyed in reverse order of declaration: binders_ first, then labels_, then
// context_. Each binder points into the labels and the context, and those stay alive until every
// binder is gone.
class Selector_test : public ::testing::Test {
 protected:
  // The binders are destroyed first. The process-wide Good_pair_list and Chunk_evaluation_holder
  // are then released, so the next test starts with neither one installed.
  void TearDown() override {
    binders_.clear();
    Good_pair_list::release();
    Chunk_evaluation_holder::release();
  }

  // Both calls replace settings on the process-wide holder. evaluate() uses whatever is installed
  // when it runs, and SamePatternWithDifferentValuesGivesTwoEntries relies on that by reinstalling
  // between two evaluations.
  static void install(std::map<std::string, double> values, double threshold = 0.0) {
    Chunk_evaluation_holder::instance().set_function(std::make_unique<Value_by_names>(std::move(values)));
    Chunk_evaluation_holder::instance().set_threshold(threshold);
  }

  // Each call creates a fresh Node_label, even for a repeated number. Two calls to pair_type(1, 2)
  // therefore give equal names and numbers but distinct label objects.
  Node_label* label(std::int32_t number, const std::string& name) {
    labels_.push_back(std::make_unique<Node_label>(number, name));
    return labels_.back().get();
  }

  // A pair type of two labels (numbers and names) with the link code {0, code, 0}.
  Pair_binder* pair_type(std::int32_t first, std::int32_t second, std::uint32_t code = 1) {
    binders_.push_back(std::make_unique<Pair_binder>(&context_));
    Pair_binder* binder = binders_.back().get();
    // The name is derived from the number: 1 gives "a", 2 gives "b" and 3 gives "c". This matches
    // the keys that install() receives.
    binder->node_labels() = {label(first, std::string(1, static_cast<char>('a' + first - 1))),
                             label(second, std::string(1, static_cast<char>('a' + second - 1)))};
    binder->code() = {0, code, 0};
    return binder;
  }

  // The selector's own iteration order is kept, so EXPECT_EQ on the result checks both order and
  // pointer identity.
  static std::vector<Pair_binder*> binders_in(const Selector& selector) {
    std::vector<Pair_binder*> result;
    for (const Selector_entry& entry : selector) result.push_back(entry.binder);
    return result;
  }

  Search_context context_{nullptr, 1};
  std::vector<std::unique_ptr<Node_label>> labels_;
  std::vector<std::unique_ptr<Pair_binder>> binders_;
};

// Evaluates each pair type and inserts it, in the order given.
void evaluate_into(Selector& selector, std::initializer_list<Pair_binder*> pair_types) {
  // Each binder is evaluated before it is inserted, because the selector orders its entries by the
  // value that evaluate() records.
  for (Pair_binder* b : pair_types) {
    b->evaluate();
    selector.insert({b, nullptr});
  }
}

// The inserts arrive as ab 0.2, cd 0.6, bc 0.4, yet the selector yields cd, bc, ab. The order is
// descending by value, and neither insertion order nor label numbers matter.
TEST_F(Selector_test, HigherValueComesFirstWhateverTheLabels) {
  install({{"ab", 0.2}, {"cd", 0.6}, {"bc", 0.4}});
  Pair_binder* ab = pair_type(1, 2);
  Pair_binder* cd = pair_type(3, 4);
  Pair_binder* bc = pair_type(2, 3);
  Selector selector;
  evaluate_into(selector, {ab, cd, bc});
  EXPECT_EQ(binders_in(selector), (std::vector<Pair_binder*>{cd, bc, ab}));
}

// All four pair types score 0.5, so only the canonical label separates them. "ab" with code 1
// precedes "ab" with code 2, and then come ac and bc, even though they were inserted in nearly the
// reverse order.
TEST_F(Selector_test, EqualValuesAreOrderedByCanonicalLabel) {
  install({{"ab", 0.5}, {"ac", 0.5}, {"bc", 0.5}});
  Pair_binder* bc = pair_type(2, 3);
  Pair_binder* ab_code2 = pair_type(1, 2, 2);
  Pair_binder* ac = pair_type(1, 3);
  Pair_binder* ab_code1 = pair_type(1, 2, 1);
  Selector selector;
  for (Pair_binder* b : {bc, ab_code2, ac, ab_code1}) {
    b->evaluate();
    selector.insert({b, nullptr});
  }
  EXPECT_EQ(binders_in(selector), (std::vector<Pair_binder*>{ab_code1, ab_code2, ac, bc}));
}

// The two binders are distinct objects with equal labels and an equal value, and they count as one
// entry. Re-inserting the first pointer is also ignored, and the entry that stays is the first
// inserted.
TEST_F(Selector_test, SamePairTypeWithSameValueCountsOnceAndTheFirstStays) {
  install({{"ab", 0.5}});
  // Two branches hold the same pattern with the same value.
  Pair_binder* first_branch = pair_type(1, 2);
  Pair_binder* second_branch = pair_type(1, 2);
  first_branch->evaluate();
  second_branch->evaluate();
  Selector selector;
  selector.insert({first_branch, nullptr});
  selector.insert({second_branch, nullptr});
  selector.insert({first_branch, nullptr});
  EXPECT_EQ(binders_in(selector), (std::vector<Pair_binder*>{first_branch}));
}

// The same pattern is evaluated under two installed functions, once at 0.25 and once at 0.75. Both
// entries are kept, which shows that uniqueness depends on the value as well as the label, and the
// higher one is listed first.
TEST_F(Selector_test, SamePatternWithDifferentValuesGivesTwoEntries) {
  Pair_binder* low = pair_type(1, 2);
  Pair_binder* high = pair_type(1, 2);
  install({{"ab", 0.25}});
  low->evaluate();
  install({{"ab", 0.75}});
  high->evaluate();
  Selector selector;
  selector.insert({low, nullptr});
  selector.insert({high, nullptr});
  EXPECT_EQ(binders_in(selector), (std::vector<Pair_binder*>{high, low}));
}

// remove_last takes the lowest value first (ab 0.5), leaving ac 0.9 and bc 0.7. Two more calls
// then empty the selector.
TEST_F(Selector_test, RemoveLastDropsTheWorstEntry) {
  install({{"ab", 0.5}, {"ac", 0.9}, {"bc", 0.7}});
  Pair_binder* ab = pair_type(1, 2);
  Pair_binder* ac = pair_type(1, 3);
  Pair_binder* bc = pair_type(2, 3);
  Selector selector;
  evaluate_into(selector, {ab, ac, bc});
  ASSERT_EQ(selector.size(), 3u);
  selector.remove_last();
  EXPECT_EQ(binders_in(selector), (std::vector<Pair_binder*>{ac, bc}));
  selector.remove_last();
  selector.remove_last();
  EXPECT_EQ(selector.size(), 0u);
}

// ---------------------------------------------------------------------------
// Filling the selector through a branch's pair-type registry.

// A branch without a search state: labels, graphs and a registry.
struct Branch {
  // The graph comes from Factory_holder, so a Branch can only be built after Registry_offer::SetUp
  // has installed a factory. The three nodes a, b and c are joined by three links labelled x,
  // which gives three pair types.
  Branch() {
    // The registry offers its pair types in key order: ab, ac, bc.
    auto graph = Factory_holder::instance().get()->create_graph(1);
    for (std::uint32_t k = 1; k <= 3; ++k) graph->add_node(k, nodes.find_or_create(std::string(1, static_cast<char>('a' + k - 1))));
    Link_label* x = links.find_or_create("x");
    graph->add_link(1, 2, x);
    graph->add_link(1, 3, x);
    graph->add_link(2, 3, x);
    graph->normalize_units();
    graph->count_pairs(registry, 0);
    graphs.push_back(std::move(graph));
  }

  // context is declared before registry because registry{&context} takes its address during
  // construction. Being declared last, the registry is also destroyed first.
  Search_context context{nullptr, 1};
  Node_label_table nodes;
  Link_label_table links;
  std::vector<std::shared_ptr<Data_graph>> graphs;
  Pair_type_registry registry{&context};
};

// SetUp installs the canonical-label strategy and the graph factory before any Branch exists.
// TearDown destroys the branches while both are still installed, then releases them before the
// base teardown.
class Registry_offer : public Selector_test {
 protected:
  void SetUp() override {
    Selector_test::SetUp();
    Canonical_label_strategy_holder::instance().set(std::make_unique<Canonical_label_strategy_for_directed>());
    Factory_holder::instance().set(std::make_unique<Directed_sg_factory>());
  }
  void TearDown() override {
    branches_.clear();
    Factory_holder::release();
    Canonical_label_strategy_holder::release();
    Selector_test::TearDown();
  }

  Branch& branch() {
    branches_.push_back(std::make_unique<Branch>());
    return *branches_.back();
  }

  // The registry's binders cannot be reached from the test, so the contents are compared as
  // (sorted label names, recorded value) pairs instead of pointers.
  static std::vector<std::pair<std::string, double>> contents(const Selector& selector) {
    std::vector<std::pair<std::string, double>> result;
    for (const Selector_entry& entry : selector) {
      result.emplace_back(names_of(*entry.binder), entry.binder->get_chunk_evaluation());
    }
    return result;
  }

  std::vector<std::unique_ptr<Branch>> branches_;
};

using Contents = std::vector<std::pair<std::string, double>>;

struct Beam_case {
  const char* name;
  std::uint32_t beam_width;
  double threshold;
  Contents expected;
};

// The values are ab 0.5, ac 0.9 and bc 0.7. With width 2 the selector keeps ac and bc. With
// threshold 0.7, bc at exactly 0.7 is still offered, so a value equal to the threshold is
// accepted. With threshold 0.95 nothing passes.
const Beam_case kBeamCases[] = {
    {"WidthZeroStaysEmpty", 0, 0.0, {}},
    {"WidthOneKeepsTheBest", 1, 0.0, {{"ac", 0.9}}},
    {"WidthTwoKeepsTheTwoBest", 2, 0.0, {{"ac", 0.9}, {"bc", 0.7}}},
    {"WideBeamKeepsAll", 10, 0.0, {{"ac", 0.9}, {"bc", 0.7}, {"ab", 0.5}}},
    {"RejectedValuesAreNotOffered", 10, 0.7, {{"ac", 0.9}, {"bc", 0.7}}},
    {"NothingAccepted", 10, 0.95, {}},
};

class Registry_beam : public Registry_offer, public ::testing::WithParamInterface<Beam_case> {};

TEST_P(Registry_beam, OfferKeepsTheBestAcceptedWithinTheBeam) {
  const Beam_case& c = GetParam();
  // Offered in registry order with the values 0.5, 0.9 and 0.7.
  install({{"ab", 0.5}, {"ac", 0.9}, {"bc", 0.7}}, c.threshold);
  Branch& b = branch();
  Selector selector;
  Branch_offers offers(selector, nullptr, c.beam_width);
  b.registry.offer(offers);
  EXPECT_EQ(contents(selector), c.expected);
  // Every pair type was evaluated and stays in the registry, offered or not.
  EXPECT_EQ(b.registry.size(), 3u);
  // The printed registry must show all three values. This confirms that every pair type was
  // evaluated even when the width or the threshold kept it out of the selector.
  std::ostringstream out;
  b.registry.print(out);
  for (const char* value : {"Eval (Chunk) = 0.5,", "Eval (Chunk) = 0.9,", "Eval (Chunk) = 0.7,"}) {
    EXPECT_NE(out.str().find(value), std::string::npos) << value;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Registry_beam, ::testing::ValuesIn(kBeamCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Both branches offer identical pair types with identical values. The second branch's offers are
// duplicates, so every kept entry still carries the first branch's context.
TEST_F(Registry_offer, SamePairTypeFromTwoBranchesEntersOnceForTheFirst) {
  install({{"ab", 0.5}, {"ac", 0.9}, {"bc", 0.7}});
  Branch& first = branch();
  Branch& second = branch();
  Selector selector;
  Branch_offers first_offers(selector, nullptr, 2);
  first.registry.offer(first_offers);
  Branch_offers second_offers(selector, nullptr, 2);
  second.registry.offer(second_offers);
  EXPECT_EQ(contents(selector), (Contents{{"ac", 0.9}, {"bc", 0.7}}));
  for (const Selector_entry& entry : selector) EXPECT_EQ(entry.binder->get_context(), &first.context);
}

// The first offer fills width 2 with ac 0.9 and bc 0.7. After reinstalling, the second branch
// offers ab 0.8, which pushes out bc 0.7; its ac 0.1 and bc 0.1 fall below the worst kept entry.
// The first branch's ac keeps its recorded 0.9 because it is not re-evaluated.
TEST_F(Registry_offer, BetterPairTypeOfALaterBranchDisplacesTheWorst) {
  install({{"ab", 0.5}, {"ac", 0.9}, {"bc", 0.7}});
  Branch& first = branch();
  Selector selector;
  Branch_offers first_offers(selector, nullptr, 2);
  first.registry.offer(first_offers);
  install({{"ab", 0.8}, {"ac", 0.1}, {"bc", 0.1}});
  Branch& second = branch();
  Branch_offers second_offers(selector, nullptr, 2);
  second.registry.offer(second_offers);
  EXPECT_EQ(contents(selector), (Contents{{"ac", 0.9}, {"ab", 0.8}}));
  auto it = selector.begin();
  EXPECT_EQ(it->binder->get_context(), &first.context);
  ++it;
  EXPECT_EQ(it->binder->get_context(), &second.context);
}

}  // namespace
}  // namespace murex
