#pragma once
// The four data-graph kinds, one per graph type and counting mode.
//
// The counting mode decides the storage, once, in two middle classes:
// `Data_graph_for_sg` (subgraph: every unit one link, kept in an array of
// Unit_for_sg) and `Data_graph_for_ig` (induced subgraph: every unit all the
// links between its two nodes, kept as runs of one link array, and
// chunk_pair merges the units that come to join the same two nodes). The
// graph type decides order_units: undirected graphs orient every unit,
// directed ones do nothing.
//
// Removed units keep their place (marked removed) until the rewrite that
// removed them ends, so that unit positions follow list order throughout.

#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "graph/graph.h"

namespace murex {

template <class Storage>
class Pair_rewrite;
struct Rewrite_scratch;

class Data_graph_for_sg : public Data_graph {
 public:
  using Data_graph::Data_graph;

  bool add_link(std::int32_t i, std::int32_t j, Link_label* label, std::int32_t from_attachment = 1,
                std::int32_t to_attachment = 1) override;
  // A subgraph unit's node 1 is the node its link leaves already: this only
  // ends the building.
  void normalize_units() override;
  void count_labels() const override;
  std::size_t unit_count() const override { return units_.size(); }
  void read_unit(std::size_t k, Unit_pattern& pattern) const override;
  void print_unit(std::size_t k, std::ostream& out) const override;
  void chunk_pair(Rewrite_log& log, std::int32_t class_index, const Pair& pair, Node_label* label) override;

  const MyCl::Unit_for_sg& unit_at(std::size_t k) const { return units_[k]; }

 protected:
  // `ordering` of a subgraph unit: reverses the link when node 1's label
  // number is the greater.
  void order_every_unit();

 private:
  friend class Pair_rewrite<Data_graph_for_sg>;

  // Closes the gaps that removed units left.
  void compact();

  std::vector<MyCl::Unit_for_sg> units_;
};

class Data_graph_for_ig : public Data_graph {
 public:
  using Data_graph::Data_graph;

  bool add_link(std::int32_t i, std::int32_t j, Link_label* label, std::int32_t from_attachment = 1,
                std::int32_t to_attachment = 1) override;
  // Puts every unit's links into the link array and node 1 first.
  void normalize_units() override;
  void count_labels() const override;
  std::size_t unit_count() const override { return units_.size(); }
  void read_unit(std::size_t k, Unit_pattern& pattern) const override;
  void print_unit(std::size_t k, std::ostream& out) const override;
  void chunk_pair(Rewrite_log& log, std::int32_t class_index, const Pair& pair, Node_label* label) override;

  const MyCl::Unit_for_ig& unit_at(std::size_t k) const { return units_[k]; }
  // The links of unit k from its node 1, then those back, each run in key order.
  std::span<const Attached_link> forward_of(std::size_t k) const {
    return {links_.data() + units_[k].forward(), units_[k].forward_count};
  }
  std::span<const Attached_link> backward_of(std::size_t k) const {
    return {links_.data() + units_[k].backward(), units_[k].backward_count};
  }

 protected:
  // `ordering` of every unit: all links of a unit into one run, pointing from
  // the end that comes first to the other.
  void order_every_unit();

 private:
  friend class Pair_rewrite<Data_graph_for_ig>;

  // True when node 1 already is the end that comes first: smaller label
  // number, then fewer forward links, then the links side by side.
  bool is_in_order(const MyCl::Unit_for_ig& unit) const;
  void normalize(MyCl::Unit_for_ig& unit);
  void ordering(MyCl::Unit_for_ig& unit);
  // Adds every link of `from` to `into` (a link whose key `into` holds is
  // dropped); `into`'s links move to the end of the link array.
  void absorb(MyCl::Unit_for_ig& into, const MyCl::Unit_for_ig& from, Rewrite_scratch& scratch);
  void remove(MyCl::Unit_for_ig& unit) {
    unit.node1 = 0;
    gaps_ = true;
  }
  // Closes the gaps that removed units and moved links left in the arrays.
  void compact();

  std::vector<MyCl::Unit_for_ig> units_;
  std::vector<Attached_link> links_;
  bool gaps_ = false;
  // While links are added: each unit's links, and the unit of each node pair.
  struct Building {
    std::vector<std::vector<Attached_link>> forward;
    std::vector<std::vector<Attached_link>> backward;
    std::unordered_map<std::uint64_t, std::uint32_t> unit_between;
  };
  std::shared_ptr<Building> building_;
};

class Directed_graph_for_ig final : public Data_graph_for_ig {
 public:
  using Data_graph_for_ig::Data_graph_for_ig;
  void order_units() override {}
  std::shared_ptr<Data_graph> copy() const override { return std::make_shared<Directed_graph_for_ig>(*this); }
};

class Directed_graph_for_sg final : public Data_graph_for_sg {
 public:
  using Data_graph_for_sg::Data_graph_for_sg;
  void order_units() override {}
  std::shared_ptr<Data_graph> copy() const override { return std::make_shared<Directed_graph_for_sg>(*this); }
};

class Undirected_graph_for_ig final : public Data_graph_for_ig {
 public:
  using Data_graph_for_ig::Data_graph_for_ig;
  void order_units() override { order_every_unit(); }
  std::shared_ptr<Data_graph> copy() const override { return std::make_shared<Undirected_graph_for_ig>(*this); }
};

class Undirected_graph_for_sg final : public Data_graph_for_sg {
 public:
  using Data_graph_for_sg::Data_graph_for_sg;
  void order_units() override { order_every_unit(); }
  std::shared_ptr<Data_graph> copy() const override { return std::make_shared<Undirected_graph_for_sg>(*this); }
};

}  // namespace murex
