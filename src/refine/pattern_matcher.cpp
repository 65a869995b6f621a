/*
 * Decides whether a refinement database graph holds a pattern by backtracking over the pattern's
 * positions. The constructor fixes a breadth-first order in which every position after the first
 * has an earlier parent, and counts positions per node label. search runs a label-count test, then
 * extend places positions in order: candidates for the first are all nodes of the graph, for the
 * rest the neighbours of the parent's image, each checked by fits against the positions already
 * mapped. A step budget can end it as undetermined.
 */
#include "refine/pattern_matcher.h"

#include <algorithm>

namespace murex::refine {

Pattern_matcher::Pattern_matcher(const Refine_database& database, const Refine_pattern& pattern)
    : database_(database), pattern_(pattern), table_(pattern, database.directed()) {
  const auto n = static_cast<std::uint32_t>(pattern.nodes.size());
  // Breadth first from position 0: every later position is linked to an earlier one.
  std::vector<bool> placed(n, false);
  if (n > 0) {
    order_.push_back(0);
    // parent_ is indexed by depth; depth 0 has no parent and this entry is never read.
    parent_.push_back(0);
    placed[0] = true;
  }
  for (std::size_t k = 0; k < order_.size(); ++k) {
    const std::uint32_t a = order_[k];
    for (std::uint32_t b = 0; b < n; ++b) {
      // Cells are checked both ways so a position reached only by a link into an earlier one is
      // still placed.
      if (placed[b] || (table_.at(a, b) == 0 && table_.at(b, a) == 0)) continue;
      placed[b] = true;
      order_.push_back(b);
      parent_.push_back(a);
    }
  }
  image_.assign(n, 0);
  for (const std::uint32_t label : pattern.nodes) {
    const auto at = std::find_if(label_counts_.begin(), label_counts_.end(),
                                 [&](const auto& count) { return count.first == label; });
    if (at == label_counts_.end()) {
      label_counts_.emplace_back(label, 1);
    } else {
      ++at->second;
    }
  }
}

bool Pattern_matcher::fits(std::uint32_t position, std::uint32_t node) const {
  if (database_.label(node) != pattern_.nodes[position]) return false;
  // Link table cells hold label + 1, with 0 for no link, hence the - 1 before asking the database.
  const std::uint32_t self = table_.at(position, position);
  if (self != 0 && !database_.has_self(node, self - 1)) return false;
  for (std::uint32_t other = 0; other < pattern_.nodes.size(); ++other) {
    if (!mapped_[other] || other == position) continue;
    // Two positions may not share one node, which keeps the map injective.
    if (image_[other] == node) return false;
    const std::uint32_t out = table_.at(position, other);
    if (out != 0 && !database_.has_link(node, image_[other], out - 1)) return false;
    if (database_.directed()) {
      const std::uint32_t in = table_.at(other, position);
      if (in != 0 && !database_.has_link(image_[other], node, in - 1)) return false;
    }
  }
  return true;
}

bool Pattern_matcher::extend(std::size_t depth) {
  // A complete map: holds stops at the first, while each stops only when visit returns true and
  // otherwise backtracks to the next map.
  if (depth == order_.size()) return visit_ == nullptr || (*visit_)(image_.data());
  const std::uint32_t position = order_[depth];
  const auto attempt = [&](std::uint32_t node) {
    // Every candidate tried costs one step, whether or not it fits; once the budget is spent the
    // loops stop and the search reports undetermined unless extend has already returned true.
    if (steps_left_ == 0) {
      out_of_steps_ = true;
      return false;
    }
    --steps_left_;
    if (!fits(position, node)) return false;
    image_[position] = node;
    mapped_[position] = true;
    if (extend(depth + 1)) return true;
    // image_ is left as it is; mapped_ alone tells fits which positions hold a node.
    mapped_[position] = false;
    return false;
  };
  if (depth == 0) {
    for (std::uint32_t node = first_; node < end_ && !out_of_steps_; ++node) {
      if (attempt(node)) return true;
    }
    return false;
  }
  // The order makes the parent mapped and linked to this position, so only its image's neighbours,
  // entering or leaving, can be candidates.
  const std::uint32_t from = image_[parent_[depth]];
  for (const Adjacent* a = database_.adjacent_begin(from); a != database_.adjacent_end(from) && !out_of_steps_; ++a) {
    if (a + 1 != database_.adjacent_end(from) && (a + 1)->node == a->node) {
      // Several links to one node: try the node once, at its last entry.
      continue;
    }
    if (attempt(a->node)) return true;
  }
  return false;
}

Match Pattern_matcher::holds(std::uint32_t graph, std::uint64_t steps) {
  visit_ = nullptr;
  return search(graph, steps);
}

Match Pattern_matcher::each(std::uint32_t graph, std::uint64_t steps,
                            const std::function<bool(const std::uint32_t*)>& visit) {
  visit_ = &visit;
  const Match found = search(graph, steps);
  visit_ = nullptr;
  return found;
}

Match Pattern_matcher::search(std::uint32_t graph, std::uint64_t steps) {
  if (order_.size() != pattern_.nodes.size()) return Match::absent;  // not connected
  first_ = database_.first_node(graph);
  end_ = database_.end_node(graph);
  // A graph with fewer nodes of a label than the pattern cannot hold it: this
  // settles at once what the search would prove only after trying every
  // arrangement of interchangeable nodes (the leaves of a hub).
  for (const auto& [label, needed] : label_counts_) {
    std::uint32_t have = 0;
    // The count stops once it reaches the need; a pattern with three positions of one label is
    // absent at once from a graph with two such nodes, without spending a step.
    for (std::uint32_t node = first_; node < end_ && have < needed; ++node) have += database_.label(node) == label;
    if (have < needed) return Match::absent;
  }
  mapped_.assign(pattern_.nodes.size(), false);
  steps_left_ = steps;
  out_of_steps_ = false;
  if (extend(0)) return Match::found;
  return out_of_steps_ ? Match::undetermined : Match::absent;
}

}  // namespace murex::refine
