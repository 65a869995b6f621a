// The beam's bookkeeping on its own: which branch chunks which pair type,
// which branches are reused, cloned (from unchanged sources) or destroyed.
#include "run/next_beam.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace murex::test {
namespace {

// A branch that records where it came from and when it dies.
struct Fake_branch {
  std::string name;
  std::vector<std::string>* destroyed;

  Fake_branch(std::string n, std::vector<std::string>* log) : name(std::move(n)), destroyed(log) {}
  // The clone names its source and its pair type: the copy of `selected`
  // is one past it, as a clone's own pair type would be another object.
  Fake_branch(const Fake_branch& source, Pair_binder*& selected)
      : name(source.name + "'"), destroyed(source.destroyed) {
    selected = reinterpret_cast<Pair_binder*>(reinterpret_cast<char*>(selected) + 1);
  }
  ~Fake_branch() { destroyed->push_back(name); }
};

struct Entry {
  Pair_binder* binder;
  Fake_branch* branch;
};

Pair_binder* pair_type(int k) { return reinterpret_cast<Pair_binder*>(static_cast<std::uintptr_t>(0x1000 * k)); }

TEST(Next_beam, ReusesTheFirstEntryOfABranchClonesTheRestAndDropsTheLosers) {
  std::vector<std::string> destroyed;
  std::vector<std::unique_ptr<Fake_branch>> branches;
  for (const char* name : {"a", "b", "c"}) branches.push_back(std::make_unique<Fake_branch>(name, &destroyed));
  Fake_branch* a = branches[0].get();
  Fake_branch* c = branches[2].get();
  // Best first: c wins twice, a three times, b nothing.
  const std::vector<Entry> entries = {
      {pair_type(1), c}, {pair_type(2), a}, {pair_type(3), a}, {pair_type(4), c}, {pair_type(5), a}};

  Beam<Fake_branch> beam = next_beam(branches, entries);

  EXPECT_TRUE(branches.empty());
  EXPECT_EQ(destroyed, std::vector<std::string>{"b"});
  ASSERT_EQ(beam.branches.size(), 5u);
  EXPECT_EQ(beam.branches[0].get(), c) << "the first entry of a branch reuses it";
  EXPECT_EQ(beam.branches[1].get(), a);
  std::vector<std::string> names;
  for (const auto& branch : beam.branches) names.push_back(branch->name);
  // (A clone taken after its source moved over would fail on the moved-from slot.)
  EXPECT_EQ(names, (std::vector<std::string>{"c", "a", "a'", "c'", "a'"}));
  // Reused branches chunk the entry's pair type; clones their own copy of it.
  EXPECT_EQ(beam.pair_types, (std::vector<Pair_binder*>{
                                 pair_type(1), pair_type(2), reinterpret_cast<Pair_binder*>(0x3001),
                                 reinterpret_cast<Pair_binder*>(0x4001), reinterpret_cast<Pair_binder*>(0x5001)}));
}

TEST(Next_beam, NoEntryDestroysEveryBranch) {
  std::vector<std::string> destroyed;
  std::vector<std::unique_ptr<Fake_branch>> branches;
  branches.push_back(std::make_unique<Fake_branch>("a", &destroyed));
  const Beam<Fake_branch> beam = next_beam(branches, std::vector<Entry>{});
  EXPECT_TRUE(beam.branches.empty());
  EXPECT_EQ(destroyed, std::vector<std::string>{"a"});
}

}  // namespace
}  // namespace murex::test
