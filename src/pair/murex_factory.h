#pragma once
// The factory through which every run-kind object is created: data graphs,
// pair records and countable pairs of the kind fixed by the graph type and
// the counting mode. The caller owns every object a factory creates.
// `Factory_holder` keeps the one factory of the run; setting it twice is an
// internal error.

#include <cstdint>
#include <memory>

#include "base/process_wide.h"

namespace murex {

class Countable_pair;
class Data_graph;
class Pair;
class Search_context;
class Unit_pattern;

class Murex_factory {
 public:
  virtual ~Murex_factory() = default;
  // An empty data graph. Data graphs are shared by the branches that hold
  // them, so they point to no search context.
  virtual std::shared_ptr<Data_graph> create_graph(std::int32_t graph_number) const = 0;
  // A pair record of this factory's kind copied from any pair.
  virtual std::unique_ptr<Pair> copy_pair(const Pair& pair) const = 0;
  // A pair record describing a unit's pattern.
  virtual std::unique_ptr<Pair> create_pair(const Unit_pattern& unit, Search_context* context) const = 0;
  // A countable pair of a unit's pattern with its one occurrence.
  virtual std::unique_ptr<Countable_pair> create_countable_pair(const Unit_pattern& unit, std::int32_t graph_number,
                                                                std::int32_t class_index,
                                                                Search_context* context) const = 0;
};

class Factory_holder : public Process_wide<Factory_holder> {
 public:

  // A second set is an internal error.
  void set(std::unique_ptr<Murex_factory> factory);
  const Murex_factory* get() const { return factory_.get(); }

 private:
  std::unique_ptr<Murex_factory> factory_;
};

}  // namespace murex
