#pragma once
// One step of the beam search's bookkeeping: given the selector's entries
// (pair type, branch), best first, which branch chunks which pair type next.
//
// The first entry of a branch reuses that branch; every further entry of it
// gets a clone (the branch type's constructor `Branch(const Branch& source,
// Pair_binder*& selected)`, which sets `selected` to the clone's own pair
// type). Every clone is taken before any branch moves, so all clones of a
// branch copy it unchanged. Branches that won no entry are destroyed.
// `branches` is left empty.

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

namespace murex {

class Pair_binder;

template <class Branch>
struct Beam {
  std::vector<std::unique_ptr<Branch>> branches;
  std::vector<Pair_binder*> pair_types;  // what branches[k] chunks next
};

template <class Branch, class Entries>
Beam<Branch> next_beam(std::vector<std::unique_ptr<Branch>>& branches, const Entries& entries) {
  std::unordered_map<const Branch*, std::size_t> index;
  for (std::size_t k = 0; k < branches.size(); ++k) index.emplace(branches[k].get(), k);

  Beam<Branch> next;
  std::vector<std::size_t> reused_from;  // by position in the new beam; `none` for clones
  constexpr std::size_t none = static_cast<std::size_t>(-1);
  std::vector<bool> used(branches.size(), false);
  for (const auto& entry : entries) {
    const std::size_t k = index.at(entry.branch);
    Pair_binder* pair_type = entry.binder;
    if (!used[k]) {
      used[k] = true;
      next.branches.emplace_back();
      reused_from.push_back(k);
    } else {
      next.branches.push_back(std::make_unique<Branch>(*branches[k], pair_type));
      reused_from.push_back(none);
    }
    next.pair_types.push_back(pair_type);
  }
  // The reused branches move over once every clone has been taken.
  for (std::size_t j = 0; j < reused_from.size(); ++j) {
    if (reused_from[j] != none) next.branches[j] = std::move(branches[reused_from[j]]);
  }
  branches.clear();  // destroys every branch that won nothing
  return next;
}

}  // namespace murex
