// Parameter refusals and the process-wide holders.

#include <gtest/gtest.h>

#include "canonical/canonical_label_strategy.h"
#include "run/factories.h"
#include "pair/murex_factory.h"
#include "run/parameter.h"

namespace murex {
namespace {

const char* const kParameterInternalError = "Error: parameter\\.cpp\\([0-9]+\\)\a\n";

class Parameter_test : public ::testing::Test {
 protected:
  // Releasing the singleton makes every test start from the default values.
  void TearDown() override { Parameter::release(); }
};

TEST_F(Parameter_test, StartsWithTheDocumentedValues) {
  const Parameter& p = Parameter::instance();
  EXPECT_EQ(p.get_class_count(), 0u);
  EXPECT_EQ(p.is_directed(), 1);
  EXPECT_EQ(p.is_subgraph(), 1);
  EXPECT_EQ(p.is_real_canonical_label(), 1);  // runs without -d use real labels
  EXPECT_EQ(p.has_test_file(), 0);
  EXPECT_EQ(p.get_beam_width(), 0u);
  // instance() hands back the same object on each call.
  EXPECT_EQ(&p, &Parameter::instance());
}

// After release, the next instance() builds a fresh object, so the beam width set before is gone.
TEST_F(Parameter_test, ReleaseGivesAFreshObject) {
  Parameter::instance().set_beam_width(7);
  Parameter::release();
  EXPECT_EQ(Parameter::instance().get_beam_width(), 0u);
}

// The order that works: class count, initialize, one name per class, then lock.
TEST_F(Parameter_test, LockFreezesAndKeepsNames) {
  Parameter& p = Parameter::instance();
  p.set_class_count(3);
  p.initialize();
  p.set_class_file_name(0, "a");
  p.set_class_file_name(1, "b");
  p.set_class_file_name(2, "c");
  p.lock();
  EXPECT_TRUE(p.is_locked());
  EXPECT_EQ(p.get_class_file_name(1), "b");
}

using Parameter_death_test = Parameter_test;

// Each action runs only in a death-test child, so every child starts from the parent's untouched,
// default Parameter and the actions do not affect one another.
TEST_F(Parameter_death_test, RefusesOutOfOrderOperations) {
  struct Refusal {
    const char* name;
    void (*action)();
    const char* message;
  };
  // 0x80000000u has the top bit set, so it is negative when read as signed; it is refused like
  // zero.
  const Refusal refusals[] = {
      {"class count zero", [] { Parameter::instance().set_class_count(0); }, kParameterInternalError},
      {"class count negative as signed", [] { Parameter::instance().set_class_count(0x80000000u); },
       kParameterInternalError},
      {"class count after initialize",
       [] {
         Parameter::instance().initialize();
         // The class count can no longer change once initialize has run.
         Parameter::instance().set_class_count(1);
       },
       kParameterInternalError},
      {"flag after initialize",
       [] {
         Parameter::instance().initialize();
         // Flags are frozen by initialize too.
         Parameter::instance().set_directed(0);
       },
       kParameterInternalError},
      {"second initialize",
       [] {
         Parameter::instance().initialize();
         // Some refusals have their own wording with the bell; the others share the internal-error
         // message.
         Parameter::instance().initialize();
       },
       "Error : Parameter initialization is already done\\.\a\n"},
      {"lock before initialize", [] { Parameter::instance().lock(); },
       "Error : The parameter is not initialized yet\\.\a\n"},
      {"second lock",
       [] {
         Parameter& p = Parameter::instance();
         p.set_class_count(1);
         p.initialize();
         p.set_class_file_name(0, "a");
         p.lock();
         p.lock();
       },
       "Error : The parameter is already locked\\.\a\n"},
      {"name index out of range",
       [] {
         Parameter& p = Parameter::instance();
         p.set_class_count(1);
         p.initialize();
         // With a count of 1, index 1 is out of range.
         p.set_class_file_name(1, "a");
       },
       kParameterInternalError},
      {"name set twice",
       [] {
         Parameter& p = Parameter::instance();
         p.set_class_count(1);
         p.initialize();
         p.set_class_file_name(0, "a");
         // A name can be set only once per index.
         p.set_class_file_name(0, "b");
       },
       kParameterInternalError},
      {"beam width after lock",
       [] {
         Parameter& p = Parameter::instance();
         p.set_class_count(1);
         p.initialize();
         p.set_class_file_name(0, "a");
         p.lock();
         // Setters are refused after lock.
         p.set_beam_width(2);
       },
       kParameterInternalError},
  };
  for (const Refusal& r : refusals) {
    // Names the failing refusal in the output, since all of them share one loop.
    SCOPED_TRACE(r.name);
    EXPECT_EXIT(r.action(), ::testing::ExitedWithCode(1), r.message);
  }
}

TEST(Holder_death_test, SecondFactoryOrStrategyIsAnInternalError) {
  // Each block runs in its own child; a second set on a holder ends the run even when it already
  // holds a different type.
  EXPECT_EXIT(
      {
        Factory_holder::instance().set(std::make_unique<Directed_sg_factory>());
        Factory_holder::instance().set(std::make_unique<Directed_ig_factory>());
      },
      ::testing::ExitedWithCode(1), "Error: murex_factory\\.cpp\\([0-9]+\\)\a\n");
  // The same refusal holds for two strategies of the same type.
  EXPECT_EXIT(
      {
        Canonical_label_strategy_holder::instance().set(std::make_unique<Canonical_label_strategy_for_directed>());
        Canonical_label_strategy_holder::instance().set(std::make_unique<Canonical_label_strategy_for_directed>());
      },
      ::testing::ExitedWithCode(1), "Error: canonical_label_strategy\\.cpp\\([0-9]+\\)\a\n");
}

TEST(Holder, InstanceIsSharedAndReleaseEmptiesIt) {
  Factory_holder& holder = Factory_holder::instance();
  EXPECT_EQ(&holder, &Factory_holder::instance());
  // The holder starts empty in this process; set fills it and release empties it again.
  EXPECT_EQ(holder.get(), nullptr);
  holder.set(std::make_unique<Undirected_ig_factory>());
  EXPECT_NE(Factory_holder::instance().get(), nullptr);
  Factory_holder::release();
  EXPECT_EQ(Factory_holder::instance().get(), nullptr);
  // Releasing an already empty holder does not stop the run.
  Factory_holder::release();
}

TEST(Start_up_choice, FollowsDirectedSubgraphAndLabelKind) {
  struct Choice {
    std::uint8_t directed, subgraph, real;
    bool directed_graph, subgraph_graph, real_strategy;
  };
  // Directed picks the directed graph classes, subgraph picks the _sg classes over the _ig ones,
  // and only real = 1 gives a real-label strategy; 7 gets the same strategy as 0.
  const Choice choices[] = {
      {1, 1, 1, true, true, true}, {1, 0, 1, true, false, true}, {0, 1, 1, false, true, true},
      {0, 0, 0, false, false, false}, {1, 1, 0, true, true, false}, {0, 0, 7, false, false, false},
  };
  for (const Choice& c : choices) {
    Parameter& p = Parameter::instance();
    // Flags can be set here because initialize has not run.
    p.set_directed(c.directed);
    p.set_subgraph(c.subgraph);
    p.set_real_canonical_label(c.real);
    // Fills both holders from the current Parameter flags.
    install_factory_and_strategy();
    // The graph's dynamic type shows which factory was installed.
    auto graph = Factory_holder::instance().get()->create_graph(1);
    const bool is_directed = dynamic_cast<Directed_graph_for_sg*>(graph.get()) != nullptr ||
                             dynamic_cast<Directed_graph_for_ig*>(graph.get()) != nullptr;
    const bool is_subgraph = dynamic_cast<Directed_graph_for_sg*>(graph.get()) != nullptr ||
                             dynamic_cast<Undirected_graph_for_sg*>(graph.get()) != nullptr;
    EXPECT_EQ(is_directed, c.directed_graph);
    EXPECT_EQ(is_subgraph, c.subgraph_graph);
    const Canonical_label_strategy* strategy = Canonical_label_strategy_holder::instance().get();
    const bool real = dynamic_cast<const Canonical_label_strategy_for_directed*>(strategy) != nullptr ||
                      dynamic_cast<const Canonical_label_strategy_for_undirected*>(strategy) != nullptr;
    EXPECT_EQ(real, c.real_strategy);
    // Both holders must be emptied before the next iteration installs again, since a second set
    // ends the run; releasing Parameter resets the flags.
    Factory_holder::release();
    Canonical_label_strategy_holder::release();
    Parameter::release();
  }
}

}  // namespace
}  // namespace murex
