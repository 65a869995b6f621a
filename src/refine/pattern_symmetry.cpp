/*
 * Finds the automorphism group of a refinement pattern by an iterative depth-first search over
 * permutations of its positions, then derives each position's orbit minimum from it. Each
 * constructor starts from the trivial group, identity only, and the search constructor keeps that
 * when the pattern has fewer than two positions, is not connected or exceeds a budget. pair_min
 * and representative read the kept permutations, with the identity at index 0.
 */
#include "refine/pattern_symmetry.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace murex::refine {

Pattern_symmetry::Pattern_symmetry(std::uint32_t n) : orbit_min_(n) {
  perms_.emplace_back(n);
  std::iota(perms_[0].begin(), perms_[0].end(), 0u);
  std::iota(orbit_min_.begin(), orbit_min_.end(), 0u);
}

Pattern_symmetry::Pattern_symmetry(const Refine_pattern& pattern, bool directed, std::size_t max_group,
                                   std::uint64_t max_steps)
    : Pattern_symmetry(static_cast<std::uint32_t>(pattern.nodes.size())) {
  const auto n = static_cast<std::uint32_t>(pattern.nodes.size());
  if (n < 2) return;
  const Link_table table(pattern, directed);
  // Positions in an order where each after the first is linked to an earlier one.
  std::vector<std::uint32_t> order{0};
  std::vector<bool> placed(n, false);
  placed[0] = true;
  for (std::size_t k = 0; k < order.size(); ++k) {
    for (std::uint32_t q = 0; q < n; ++q) {
      if (!placed[q] && (table.at(order[k], q) != 0 || table.at(q, order[k]) != 0)) {
        placed[q] = true;
        order.push_back(q);
      }
    }
  }
  if (order.size() != n) return;  // not connected: left trivial
  std::vector<std::uint32_t> image(n, 0);
  std::vector<bool> used(n, false);
  std::vector<std::vector<std::uint32_t>> found;
  std::uint64_t steps = 0;
  bool over = false;
  // Depth-first over the positions in `order`: each image keeps the label
  // and every link cell with the positions placed before it.
  const auto fits = [&](std::size_t depth, std::uint32_t candidate) {
    const std::uint32_t p = order[depth];
    // Whole cells are compared, not only links, so a non-link must map to a non-link and a full
    // map is an automorphism rather than an embedding into the pattern itself.
    if (pattern.nodes[candidate] != pattern.nodes[p] || table.at(p, p) != table.at(candidate, candidate)) return false;
    for (std::size_t d = 0; d < depth; ++d) {
      const std::uint32_t a = order[d];
      if (table.at(p, a) != table.at(candidate, image[a]) || table.at(a, p) != table.at(image[a], candidate)) {
        return false;
      }
    }
    return true;
  };
  std::vector<std::uint32_t> next(n + 1, 0);  // per depth, the next candidate to try
  std::size_t depth = 0;
  next[0] = 0;
  while (true) {
    bool advanced = false;
    while (next[depth] < n) {
      const std::uint32_t candidate = next[depth]++;
      if (used[candidate]) continue;
      // Steps count only unused candidates; passing max_steps abandons the search and leaves the
      // group trivial.
      if (++steps > max_steps) {
        over = true;
        break;
      }
      if (!fits(depth, candidate)) continue;
      image[order[depth]] = candidate;
      used[candidate] = true;
      advanced = true;
      break;
    }
    if (over) break;
    if (advanced) {
      if (depth + 1 == n) {
        found.push_back(image);
        if (found.size() > max_group) {
          over = true;
          break;
        }
        // The map is recorded, then its last image is freed so the loop tries the remaining
        // candidates at this depth.
        used[image[order[depth]]] = false;
        continue;  // the next candidate at this depth
      }
      ++depth;
      next[depth] = 0;
      continue;
    }
    // This depth is exhausted: finish at depth 0, otherwise go up one level and free the image
    // placed there.
    if (depth == 0) break;
    --depth;
    used[image[order[depth]]] = false;
  }
  // The identity always fits, so finding one map means the group is the trivial one already set.
  if (over || found.size() <= 1) return;
  // The identity first.
  std::vector<std::uint32_t> identity(n);
  std::iota(identity.begin(), identity.end(), 0u);
  perms_.assign(1, identity);
  for (auto& perm : found) {
    if (perm != identity) perms_.push_back(std::move(perm));
  }
  for (const auto& perm : perms_) {
    // For a path whose two ends share a label, with position 1 in the middle, the group holds the
    // identity and the swap of 0 and 2, giving orbit minima 0, 1, 0.
    for (std::uint32_t p = 0; p < n; ++p) orbit_min_[p] = std::min(orbit_min_[p], perm[p]);
  }
}

std::pair<std::uint32_t, std::uint32_t> Pattern_symmetry::pair_min(std::uint32_t i, std::uint32_t j,
                                                                   bool unordered) const {
  std::pair<std::uint32_t, std::uint32_t> best{0xffffffffu, 0xffffffffu};
  for (const auto& perm : perms_) {
    std::pair<std::uint32_t, std::uint32_t> at{perm[i], perm[j]};
    // With that swap, the pair (2, 1) has images (2, 1) and (0, 1), so pair_min returns (0, 1).
    if (unordered && at.first > at.second) std::swap(at.first, at.second);
    best = std::min(best, at);
  }
  return best;
}

bool Pattern_symmetry::representative(const std::uint32_t* image) const {
  const std::size_t n = orbit_min_.size();
  // Index 0 is the identity, which cannot give a smaller map, so it is skipped.
  for (std::size_t k = 1; k < perms_.size(); ++k) {
    const std::vector<std::uint32_t>& perm = perms_[k];
    for (std::size_t p = 0; p < n; ++p) {
      // image ∘ perm is compared with image position by position; the first difference decides,
      // and any smaller composition means image is not the smallest of its class.
      const std::uint32_t other = image[perm[p]];
      if (other < image[p]) return false;
      if (other > image[p]) break;
    }
  }
  return true;
}

}  // namespace murex::refine
