#pragma once
// Whether one graph of a refinement database holds a pattern: a search for
// one injective map of the pattern's positions to the graph's nodes that
// keeps node labels and takes every link to a link with its label (in its
// direction, directed), self links included. The refinement matches only
// where it carries no occurrence list (a graph where a list outgrew its
// cap), so the search has a budget of steps: past it the answer is
// "undetermined", never a guess.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "refine/refine_database.h"
#include "refine/refine_pattern.h"

namespace murex::refine {

enum class Match { found, absent, undetermined };

class Pattern_matcher {
 public:
  Pattern_matcher(const Refine_database& database, const Refine_pattern& pattern);

  // `steps`: candidate nodes tried at most.
  Match holds(std::uint32_t graph, std::uint64_t steps);

  // Calls `visit` with every map of the pattern into `graph` (the image of
  // each position, global node numbers), each once, until it returns true
  // (found: the visit asked to stop), the maps run out (absent) or the steps
  // do (undetermined).
  Match each(std::uint32_t graph, std::uint64_t steps, const std::function<bool(const std::uint32_t*)>& visit);

 private:
  Match search(std::uint32_t graph, std::uint64_t steps);
  bool extend(std::size_t depth);
  bool fits(std::uint32_t position, std::uint32_t node) const;

  const Refine_database& database_;
  const Refine_pattern& pattern_;
  Link_table table_;
  std::vector<std::uint32_t> order_;   // positions in matching order
  std::vector<std::uint32_t> parent_;  // per depth > 0: an earlier position linked to it
  std::vector<std::uint32_t> image_;   // per position
  std::vector<bool> mapped_;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> label_counts_;  // (node label, positions with it)
  const std::function<bool(const std::uint32_t*)>* visit_ = nullptr;  // each(): called per map
  std::uint64_t steps_left_ = 0;
  bool out_of_steps_ = false;
  std::uint32_t first_ = 0;
  std::uint32_t end_ = 0;
};

}  // namespace murex::refine
