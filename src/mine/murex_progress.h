#pragma once
// Reads murex's progress lines (its standard output, left as murex writes
// it: "Read data End", "start", then per chunking step "Select end",
// "Clone end", "Chunk 0 1 ... end", and "Done." at the end) and tells where
// the run is: reading, counting the pairs, or searching in step N.

#include <cstddef>
#include <string>

namespace murex::mine {

class Murex_progress {
 public:
  enum class Phase { reading, counting, searching, done };

  // One whole line of murex's standard output.
  void line(const std::string& text);

  Phase phase() const { return phase_; }
  // The chunking steps finished so far.
  std::size_t iterations() const { return iterations_; }

 private:
  Phase phase_ = Phase::reading;
  std::size_t iterations_ = 0;
};

// The patterns a good_pair.out text reports (one "evaluation= " line each).
std::size_t patterns_in_good_pairs(const std::string& text);

}  // namespace murex::mine
