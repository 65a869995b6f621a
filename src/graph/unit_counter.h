#pragma once
// What a data graph counts its units into: the pair-type registry of its
// branch, which stands above this room and implements this.

#include <cstdint>

namespace murex {

class Unit_pattern;

class Unit_counter {
 public:
  // Counts one occurrence of the unit's pattern in graph `graph_number` of
  // the class; true when the pattern was new.
  virtual bool count_unit(const Unit_pattern& unit, std::int32_t graph_number, std::int32_t class_index) = 0;

 protected:
  Unit_counter() = default;
  Unit_counter(const Unit_counter&) = default;
  Unit_counter& operator=(const Unit_counter&) = default;
  ~Unit_counter() = default;
};

}  // namespace murex
