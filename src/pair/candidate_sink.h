#pragma once
// Where a pair-type registry hands its candidates: every pair type whose
// chunk evaluation it accepts, in the registry's order. The registry does not
// know who keeps them or how many; the search driver's selector does (it
// holds the beam width).

namespace murex {

class Pair_binder;

class Candidate_sink {
 public:
  virtual void take(Pair_binder& pair_type) = 0;

 protected:
  Candidate_sink() = default;
  Candidate_sink(const Candidate_sink&) = default;
  Candidate_sink& operator=(const Candidate_sink&) = default;
  ~Candidate_sink() = default;
};

}  // namespace murex
