// A search state and its context: the elements of a branch reach the
// branch's own tables and registry through the context, a cloned branch its
// own rather than those of the branch it was cloned from.

#include "search/search_state.h"

#include <gtest/gtest.h>

#include <memory>

#include "eval/good_pair_list.h"
#include "pair/search_context.h"
#include "canonical/canonical_label_strategy.h"
#include "run/factories.h"
#include "pair/murex_factory.h"
#include "run/parameter.h"
#include "run/search_driver.h"
#include "support/run_murex.h"

namespace murex {
namespace {

class Search_state_context : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.write("class0.txt", "1 a 2(x)\n2 b\n");
    dir_.write("class1.txt", "1 a 2(y)\n2 c\n");
    Parameter& parameter = Parameter::instance();
    parameter.set_class_count(2);
    parameter.set_beam_width(1);
    parameter.initialize();
    parameter.set_class_file_name(0, (dir_.path() / "class0.txt").string());
    parameter.set_class_file_name(1, (dir_.path() / "class1.txt").string());
    parameter.lock();
    install_factory_and_strategy();
  }

  void TearDown() override {
    Good_pair_list::release();
    Factory_holder::release();
    Canonical_label_strategy_holder::release();
    Parameter::release();
  }

  static void expect_reaches_its_own(Search_state& state) {
    EXPECT_EQ(state.context().get_owner(), &state);
    EXPECT_EQ(&state.context().link_labels(), &state.link_labels());
    EXPECT_EQ(&state.context().registry(), &state.registry());
  }

  test::Scratch_dir dir_;
};

TEST_F(Search_state_context, ContextReachesTheTablesOfItsOwnBranch) {
  auto first = read_first_branch();
  EXPECT_EQ(first->count_pairs(), 2u);
  EXPECT_EQ(first->context().registry().size(), 2u);
  EXPECT_EQ(first->context().link_labels().get_size(), 2);
  expect_reaches_its_own(*first);

  Pair_binder* selected = nullptr;
  auto clone = std::make_unique<Search_state>(*first, selected);
  expect_reaches_its_own(*clone);
  EXPECT_NE(&clone->context().registry(), &first->registry());
  EXPECT_EQ(clone->context().registry().size(), 2u);
}

}  // namespace
}  // namespace murex
