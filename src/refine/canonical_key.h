#pragma once
// Canonical keys of refinement patterns, from murex's own canonical labels:
// the pattern is laid out as a chunk graph (one node per position, one unit
// per link) and labelled by the real strategy of the run's kind (directed
// or not), whatever labelling the run itself used. The key is the label's
// node label numbers in canonical order followed by its code's non-zero
// entries: two patterns get equal keys exactly when they are isomorphic.

#include <cstdint>
#include <memory>
#include <vector>

#include "refine/refine_pattern.h"

namespace murex {
class Canonical_label_strategy;
}

namespace murex::refine {

using Pattern_key = std::vector<std::uint32_t>;

struct Pattern_key_hash {
  std::size_t operator()(const Pattern_key& key) const;
};

class Canonical_keys {
 public:
  explicit Canonical_keys(bool directed);
  ~Canonical_keys();
  Canonical_keys(const Canonical_keys&) = delete;
  Canonical_keys& operator=(const Canonical_keys&) = delete;

  // The pattern's key (a simple pattern: at most one link per pair).
  Pattern_key key(const Refine_pattern& pattern);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace murex::refine
