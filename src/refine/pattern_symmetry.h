#pragma once
// The automorphisms of a refinement pattern: the permutations of its
// positions that keep node labels and take every link to a link with its
// label (in its direction, directed). The refinement keeps one map per
// class of maps that differ by an automorphism (m and m∘s, s an
// automorphism, map the same nodes the same way up to the pattern's own
// symmetry), and counts extensions up to the automorphisms' orbits.
//
// The group is found by a search with a budget (kept automorphisms and
// candidate steps); past it the pattern is given the trivial group, which
// is always correct (every map kept, every extension counted as itself),
// only slower.

#include <cstdint>
#include <utility>
#include <vector>

#include "refine/refine_pattern.h"

namespace murex::refine {

class Pattern_symmetry {
 public:
  Pattern_symmetry() : Pattern_symmetry(0u) {}
  // The trivial group of a pattern with n positions.
  explicit Pattern_symmetry(std::uint32_t n);
  // The whole group, or the trivial one past `max_group` automorphisms or
  // `max_steps` candidates tried.
  Pattern_symmetry(const Refine_pattern& pattern, bool directed, std::size_t max_group = 256,
                   std::uint64_t max_steps = 200'000);

  bool trivial() const { return perms_.size() <= 1; }
  std::size_t size() const { return perms_.size(); }
  // Automorphism k (k = 0 is the identity): perm(k)[p] is the image of position p.
  const std::vector<std::uint32_t>& perm(std::size_t k) const { return perms_[k]; }
  // The smallest position of the orbit of `p`.
  std::uint32_t orbit_min(std::uint32_t p) const { return orbit_min_[p]; }
  // The smallest pair (a, b) over the orbit of the ordered pair (i, j);
  // unordered (a <= b) when `unordered`.
  std::pair<std::uint32_t, std::uint32_t> pair_min(std::uint32_t i, std::uint32_t j, bool unordered) const;
  // True when the map `image` (one node per position) is the smallest of its
  // class {image ∘ s}, compared position by position.
  bool representative(const std::uint32_t* image) const;

 private:
  std::vector<std::vector<std::uint32_t>> perms_;
  std::vector<std::uint32_t> orbit_min_;
};

}  // namespace murex::refine
