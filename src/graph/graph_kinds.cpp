#include "graph/graph_kinds.h"

#include <algorithm>
#include <limits>

#include "graph/pair.h"
#include "graph/rewrite_log.h"

namespace murex {
namespace {

constexpr std::uint32_t no_unit = std::numeric_limits<std::uint32_t>::max();

bool key_less(const Attached_link& a, const Attached_link& b) {
  if (a.from_attachment != b.from_attachment) return a.from_attachment < b.from_attachment;
  return a.to_attachment < b.to_attachment;
}

bool same_key(const Attached_link& a, const Attached_link& b) { return !key_less(a, b) && !key_less(b, a); }

// Inserts in key order; false (and nothing inserted) for a key present already.
bool insert_by_key(std::vector<Attached_link>& run, const Attached_link& link) {
  const auto at = std::lower_bound(run.begin(), run.end(), link, key_less);
  if (at != run.end() && same_key(*at, link)) return false;
  run.insert(at, link);
  return true;
}

std::int32_t label_number(const Node_label* label) { return label->get_number(); }

// Moves the end of `link` at `absorbed` to `kept`, shifting its attachment.
void move_link_end(Link& link, std::uint32_t absorbed, std::uint32_t kept, std::int32_t shift) {
  if (link.from == absorbed) {
    link.from = kept;
    link.from_attachment += shift;
  }
  if (link.to == absorbed) {
    link.to = kept;
    link.to_attachment += shift;
  }
}

}  // namespace

// --- The rewrite of one graph for one pair record ----------------------------

// One chunk_pair call, in the steps every counting mode shares. The unit
// storage decides what a unit is: `Data_graph_for_sg` units are one link
// (their ends as the pair sees them are the nodes the link leaves and
// enters), `Data_graph_for_ig` units are a node pair with its links, which
// the rewrite merges when two come to join the same nodes.
template <class Storage>
class Pair_rewrite {
 public:
  static constexpr bool merges = std::is_same_v<Storage, Data_graph_for_ig>;

  Pair_rewrite(Storage& graph, Rewrite_log& log, std::int32_t class_index, const Pair& pair,
               Node_label* label)
      : graph_(graph),
        log_(log),
        scratch_(log.rewrite_scratch()),
        class_index_(class_index),
        pair_(pair),
        label_(label),
        self_(pair.is_self() == 1) {}

  // Scans the units in list order and replaces every occurrence found; the
  // end of the list is fixed before the scan.
  void run() {
    const std::size_t end = graph_.units_.size();
    for (std::size_t s = 0; s < end; ++s) {
      if (matches(s)) replace(static_cast<std::uint32_t>(s));
    }
    graph_.compact();
  }

 private:
  std::uint32_t end1_of(std::uint32_t u) const;
  std::uint32_t end2_of(std::uint32_t u) const;

  // Whether unit s is an occurrence of the pair; its pattern is then in the probe.
  bool matches(std::size_t s) {
    if (graph_.units_[s].removed()) return false;
    const auto u = static_cast<std::uint32_t>(s);
    // Equal pairs have equal end labels; most units fail here, before the links are read.
    if (graph_.label_of(static_cast<std::int32_t>(end1_of(u))) != pair_.get_node1_label() ||
        graph_.label_of(static_cast<std::int32_t>(end2_of(u))) != pair_.get_node2_label()) {
      return false;
    }
    graph_.read_unit(s, scratch_.probe);
    return compare_patterns(scratch_.probe, pair_) == 0;
  }

  void replace(std::uint32_t s) {
    if (!indexed_) index_units();
    const std::uint32_t kept = end1_of(s);
    const std::uint32_t absorbed = self_ ? 0 : end2_of(s);
    remove_occurrence(s);
    collect_touched(kept, absorbed);
    move_link_ends(kept, absorbed);
    relabel(kept, absorbed);
    if constexpr (merges) merge_parallel_units(kept);
    report_created();
    scratch_.incident[kept].assign(scratch_.touched.begin(), scratch_.touched.end());
  }

  // The units touching each node, built at the first occurrence.
  void index_units() {
    auto& incident = scratch_.incident;
    if (incident.size() < graph_.node_slots()) incident.resize(graph_.node_slots());
    for (std::size_t k = 0; k < graph_.node_slots(); ++k) incident[k].clear();
    for (std::uint32_t u = 0; u < graph_.units_.size(); ++u) {
      if (graph_.units_[u].removed()) continue;
      const std::uint32_t a = node1_of(u);
      const std::uint32_t b = node2_of(u);
      incident[a].push_back(u);
      if (b != a) incident[b].push_back(u);
    }
    if (scratch_.first_at.size() < graph_.node_slots()) scratch_.first_at.resize(graph_.node_slots(), {no_unit, false});
    indexed_ = true;
  }

  std::uint32_t node1_of(std::uint32_t u) const;
  std::uint32_t node2_of(std::uint32_t u) const;
  void remove_unit(std::uint32_t u);

  void unindex(std::uint32_t u, std::uint32_t node) {
    auto& list = scratch_.incident[node];
    const auto at = std::find(list.begin(), list.end(), u);
    if (at != list.end()) list.erase(at);
  }

  // The occurrence leaves the list and is reported destroyed (its pattern is the probe's).
  void remove_occurrence(std::uint32_t s) {
    const std::uint32_t a = node1_of(s);
    const std::uint32_t b = node2_of(s);
    remove_unit(s);
    log_.record_destroyed(class_index_, graph_.get_graph_number(), scratch_.probe);
    unindex(s, a);
    if (b != a) unindex(s, b);
  }

  // Every other unit at the kept or the absorbed node, in list order, each
  // reported destroyed before anything changes.
  void collect_touched(std::uint32_t kept, std::uint32_t absorbed) {
    auto& touched = scratch_.touched;
    const auto& at_kept = scratch_.incident[kept];
    touched.assign(at_kept.begin(), at_kept.end());
    if (absorbed != 0) {
      const auto& at_absorbed = scratch_.incident[absorbed];
      touched.insert(touched.end(), at_absorbed.begin(), at_absorbed.end());
    }
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    for (const std::uint32_t w : touched) report(w, false);
  }

  void report(std::uint32_t u, bool created) {
    graph_.read_unit(u, scratch_.report);
    if (created) {
      log_.record_created(class_index_, graph_.get_graph_number(), scratch_.report);
    } else {
      log_.record_destroyed(class_index_, graph_.get_graph_number(), scratch_.report);
    }
  }

  // The links that ended at the absorbed node end at the kept node, at
  // attachment numbers after the kept node's inner nodes.
  void move_link_ends(std::uint32_t kept, std::uint32_t absorbed);

  void relabel(std::uint32_t kept, std::uint32_t absorbed) {
    graph_.relabel(kept, label_);
    if (absorbed == 0) return;
    graph_.relabel(absorbed, log_.placeholder_label());
    graph_.decrease_node_count();
    scratch_.incident[absorbed].clear();
  }

  // Induced subgraph: every touched unit is normalized; units that now join
  // the same two nodes become one. Every touched unit has the kept node at
  // one end, so they are keyed by their other end; each unit absorbs at
  // most the first later duplicate.
  void merge_parallel_units(std::uint32_t kept);

  void report_created() {
    for (const std::uint32_t w : scratch_.touched) report(w, true);
  }

  Storage& graph_;
  Rewrite_log& log_;
  Rewrite_scratch& scratch_;
  const std::int32_t class_index_;
  const Pair& pair_;
  Node_label* const label_;
  const bool self_;
  bool indexed_ = false;
};

// Subgraph units: the pair sees the link's ends; the unit is its link.
template <>
std::uint32_t Pair_rewrite<Data_graph_for_sg>::end1_of(std::uint32_t u) const { return graph_.units_[u].link.from; }
template <>
std::uint32_t Pair_rewrite<Data_graph_for_sg>::end2_of(std::uint32_t u) const { return graph_.units_[u].link.to; }
template <>
std::uint32_t Pair_rewrite<Data_graph_for_sg>::node1_of(std::uint32_t u) const { return graph_.units_[u].link.from; }
template <>
std::uint32_t Pair_rewrite<Data_graph_for_sg>::node2_of(std::uint32_t u) const { return graph_.units_[u].link.to; }
template <>
void Pair_rewrite<Data_graph_for_sg>::remove_unit(std::uint32_t u) { graph_.units_[u].link.label = nullptr; }

template <>
void Pair_rewrite<Data_graph_for_sg>::move_link_ends(std::uint32_t kept, std::uint32_t absorbed) {
  if (absorbed == 0) return;
  const std::int32_t shift = graph_.inner_size(kept);
  for (const std::uint32_t w : scratch_.touched) move_link_end(graph_.units_[w].link, absorbed, kept, shift);
}

// Induced-subgraph units: the pair sees node 1 and node 2.
template <>
std::uint32_t Pair_rewrite<Data_graph_for_ig>::end1_of(std::uint32_t u) const { return graph_.units_[u].node1; }
template <>
std::uint32_t Pair_rewrite<Data_graph_for_ig>::end2_of(std::uint32_t u) const { return graph_.units_[u].node2; }
template <>
std::uint32_t Pair_rewrite<Data_graph_for_ig>::node1_of(std::uint32_t u) const { return graph_.units_[u].node1; }
template <>
std::uint32_t Pair_rewrite<Data_graph_for_ig>::node2_of(std::uint32_t u) const { return graph_.units_[u].node2; }
template <>
void Pair_rewrite<Data_graph_for_ig>::remove_unit(std::uint32_t u) { graph_.remove(graph_.units_[u]); }

template <>
void Pair_rewrite<Data_graph_for_ig>::move_link_ends(std::uint32_t kept, std::uint32_t absorbed) {
  if (absorbed == 0) return;
  const std::int32_t shift = graph_.inner_size(kept);
  for (const std::uint32_t w : scratch_.touched) {
    MyCl::Unit_for_ig& unit = graph_.units_[w];
    const bool at1 = unit.node1 == absorbed;
    const bool at2 = unit.node2 == absorbed;
    if (!at1 && !at2) continue;
    // Forward links leave node 1 and enter node 2; backward links the other way.
    for (std::uint32_t k = 0; k < unit.forward_count; ++k) {
      Attached_link& link = graph_.links_[unit.forward() + k];
      if (at1) link.from_attachment += shift;
      if (at2) link.to_attachment += shift;
    }
    for (std::uint32_t k = 0; k < unit.backward_count; ++k) {
      Attached_link& link = graph_.links_[unit.backward() + k];
      if (at2) link.from_attachment += shift;
      if (at1) link.to_attachment += shift;
    }
    if (at1) unit.node1 = kept;
    if (at2) unit.node2 = kept;
  }
}

template <>
void Pair_rewrite<Data_graph_for_ig>::merge_parallel_units(std::uint32_t kept) {
  auto& touched = scratch_.touched;
  auto& first_at = scratch_.first_at;
  for (const std::uint32_t w : touched) graph_.normalize(graph_.units_[w]);
  std::size_t kept_units = 0;
  for (std::size_t t = 0; t < touched.size(); ++t) {
    const std::uint32_t w = touched[t];
    MyCl::Unit_for_ig& unit = graph_.units_[w];
    const std::uint32_t other = unit.node1 == kept ? unit.node2 : unit.node1;
    auto& slot = first_at[other];
    if (slot.first == no_unit || slot.second) {
      slot = {w, false};
      touched[kept_units++] = w;
      continue;
    }
    graph_.absorb(graph_.units_[slot.first], unit, scratch_);
    slot.second = true;
    if (other != kept) unindex(w, other);
    remove_unit(w);
  }
  touched.resize(kept_units);
  for (const std::uint32_t w : touched) {
    const MyCl::Unit_for_ig& unit = graph_.units_[w];
    first_at[unit.node1 == kept ? unit.node2 : unit.node1] = {no_unit, false};
  }
}

// --- Subgraph storage --------------------------------------------------------

bool Data_graph_for_sg::add_link(std::int32_t i, std::int32_t j, Link_label* label, std::int32_t from_attachment,
                                 std::int32_t to_attachment) {
  MyCl::Unit_for_sg unit;
  unit.link = {static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j), from_attachment, to_attachment, label};
  units_.push_back(unit);
  return true;
}

void Data_graph_for_sg::normalize_units() {
  units_.shrink_to_fit();
  fit_nodes();
}

void Data_graph_for_sg::count_labels() const {
  for (std::size_t k = 1; k < node_slots(); ++k) {
    if (Node_label* label = label_of(static_cast<std::int32_t>(k))) label->increase_count(1);
  }
  for (const MyCl::Unit_for_sg& unit : units_) unit.link.label->increase_count(1);
}

void Data_graph_for_sg::read_unit(std::size_t k, Unit_pattern& pattern) const {
  const Link& link = units_[k].link;
  pattern.start(label_of(static_cast<std::int32_t>(link.from)), label_of(static_cast<std::int32_t>(link.to)),
                link.from == link.to);
  pattern.add_link(1, link.from_attachment, link.to_attachment, link.label);
}

void Data_graph_for_sg::print_unit(std::size_t k, std::ostream& out) const {
  units_[k].link.print(out);
  out << ' ';
}

void Data_graph_for_sg::order_every_unit() {
  for (MyCl::Unit_for_sg& unit : units_) {
    if (label_number(label_of(static_cast<std::int32_t>(unit.link.from))) >
        label_number(label_of(static_cast<std::int32_t>(unit.link.to)))) {
      unit.link.reverse();
    }
  }
}

void Data_graph_for_sg::compact() {
  units_.erase(std::remove_if(units_.begin(), units_.end(), [](const MyCl::Unit_for_sg& u) { return u.removed(); }),
               units_.end());
}

void Data_graph_for_sg::chunk_pair(Rewrite_log& log, std::int32_t class_index, const Pair& pair,
                                   Node_label* label) {
  Pair_rewrite<Data_graph_for_sg>(*this, log, class_index, pair, label).run();
}

// --- Induced-subgraph storage ------------------------------------------------

bool Data_graph_for_ig::add_link(std::int32_t i, std::int32_t j, Link_label* label, std::int32_t from_attachment,
                                 std::int32_t to_attachment) {
  if (!building_) building_ = std::make_shared<Building>();
  Building& b = *building_;
  const auto lo = static_cast<std::uint64_t>(std::min(i, j));
  const auto hi = static_cast<std::uint64_t>(std::max(i, j));
  const auto [found, fresh] = b.unit_between.emplace((lo << 32) | hi, static_cast<std::uint32_t>(units_.size()));
  if (fresh) {
    MyCl::Unit_for_ig unit;
    unit.node1 = static_cast<std::uint32_t>(i);
    unit.node2 = static_cast<std::uint32_t>(j);
    units_.push_back(unit);
    b.forward.emplace_back();
    b.backward.emplace_back();
  }
  const std::uint32_t u = found->second;
  const Attached_link link{from_attachment, to_attachment, label};
  return insert_by_key(static_cast<std::uint32_t>(i) == units_[u].node1 ? b.forward[u] : b.backward[u], link);
}

void Data_graph_for_ig::normalize_units() {
  if (building_) {
    std::size_t total = 0;
    for (std::size_t u = 0; u < units_.size(); ++u) total += building_->forward[u].size() + building_->backward[u].size();
    links_.reserve(total);
    for (std::size_t u = 0; u < units_.size(); ++u) {
      MyCl::Unit_for_ig& unit = units_[u];
      unit.first = static_cast<std::uint32_t>(links_.size());
      unit.forward_count = static_cast<std::uint32_t>(building_->forward[u].size());
      unit.backward_count = static_cast<std::uint32_t>(building_->backward[u].size());
      links_.insert(links_.end(), building_->forward[u].begin(), building_->forward[u].end());
      links_.insert(links_.end(), building_->backward[u].begin(), building_->backward[u].end());
    }
    building_.reset();
    units_.shrink_to_fit();
    fit_nodes();
  }
  for (MyCl::Unit_for_ig& unit : units_) normalize(unit);
}

void Data_graph_for_ig::count_labels() const {
  for (std::size_t k = 1; k < node_slots(); ++k) {
    if (Node_label* label = label_of(static_cast<std::int32_t>(k))) label->increase_count(1);
  }
  for (const Attached_link& link : links_) link.label->increase_count(1);
}

void Data_graph_for_ig::read_unit(std::size_t k, Unit_pattern& pattern) const {
  const MyCl::Unit_for_ig& unit = units_[k];
  pattern.start(label_of(static_cast<std::int32_t>(unit.node1)), label_of(static_cast<std::int32_t>(unit.node2)),
                unit.node1 == unit.node2);
  if (unit.node1 != unit.node2) {
    // Each run is in key order with one link per key: pair-link order already.
    for (const Attached_link& link : forward_of(k)) {
      pattern.add_link(1, link.from_attachment, link.to_attachment, link.label);
    }
    for (const Attached_link& link : backward_of(k)) {
      pattern.add_link(0, link.from_attachment, link.to_attachment, link.label);
    }
    return;
  }
  // A unit joining a node to itself: every link leaves node 1, so the pair
  // sees them all in direction 1, in pair-link order, one per key and label.
  auto add_in_order = [&](const Attached_link& link) {
    Pair_link made(static_cast<Search_context*>(nullptr));
    made.set_direction(1);
    made.set_from_attachment(static_cast<std::uint32_t>(link.from_attachment));
    made.set_to_attachment(static_cast<std::uint32_t>(link.to_attachment));
    made.set_label(link.label);
    pattern.insert_link(made);
  };
  for (const Attached_link& link : forward_of(k)) add_in_order(link);
  for (const Attached_link& link : backward_of(k)) add_in_order(link);
}

void Data_graph_for_ig::print_unit(std::size_t k, std::ostream& out) const {
  const MyCl::Unit_for_ig& unit = units_[k];
  auto print = [&](const Attached_link& link, std::uint32_t from, std::uint32_t to) {
    Link{from, to, link.from_attachment, link.to_attachment, link.label}.print(out);
    out << ' ';
  };
  for (const Attached_link& link : forward_of(k)) print(link, unit.node1, unit.node2);
  for (const Attached_link& link : backward_of(k)) print(link, unit.node2, unit.node1);
}

bool Data_graph_for_ig::is_in_order(const MyCl::Unit_for_ig& unit) const {
  const auto l1 = label_number(label_of(static_cast<std::int32_t>(unit.node1)));
  const auto l2 = label_number(label_of(static_cast<std::int32_t>(unit.node2)));
  if (l1 != l2) return l1 < l2;
  if (unit.forward_count != unit.backward_count) return unit.forward_count < unit.backward_count;
  for (std::uint32_t k = 0; k < unit.forward_count; ++k) {
    const Attached_link& f = links_[unit.forward() + k];
    const Attached_link& b = links_[unit.backward() + k];
    if (f.from_attachment != b.from_attachment) return f.from_attachment < b.from_attachment;
    if (f.to_attachment != b.to_attachment) return f.to_attachment < b.to_attachment;
    const auto fl = f.label->get_number();
    const auto bl = b.label->get_number();
    if (fl != bl) return fl < bl;
  }
  return true;
}

void Data_graph_for_ig::normalize(MyCl::Unit_for_ig& unit) {
  if (is_in_order(unit)) return;
  std::swap(unit.node1, unit.node2);
  std::swap(unit.forward_count, unit.backward_count);
  unit.backward_first = !unit.backward_first;
}

void Data_graph_for_ig::ordering(MyCl::Unit_for_ig& unit) {
  const bool in_order = is_in_order(unit);
  // The run whose links turn round and the run they join.
  const bool turn_forward = !in_order && unit.forward_count > 0;
  const bool turn_backward = in_order && unit.backward_count > 0;
  if (!turn_forward && !turn_backward) return;
  const std::uint32_t turned = turn_forward ? unit.forward() : unit.backward();
  const std::uint32_t turned_count = turn_forward ? unit.forward_count : unit.backward_count;
  const std::uint32_t other = turn_forward ? unit.backward() : unit.forward();
  const std::uint32_t other_count = turn_forward ? unit.backward_count : unit.forward_count;
  std::vector<Attached_link> gathered(links_.begin() + turned, links_.begin() + turned + turned_count);
  for (Attached_link& link : gathered) std::swap(link.from_attachment, link.to_attachment);
  std::sort(gathered.begin(), gathered.end(), key_less);
  // A link whose key is present already is dropped.
  for (std::uint32_t k = 0; k < other_count; ++k) insert_by_key(gathered, links_[other + k]);
  // The gathered links fit in the unit's place.
  std::copy(gathered.begin(), gathered.end(), links_.begin() + unit.first);
  const auto count = static_cast<std::uint32_t>(gathered.size());
  // All links end up going from node 2 to node 1 (turned forward) or from node 1 to node 2.
  unit.forward_count = turn_forward ? 0 : count;
  unit.backward_count = turn_forward ? count : 0;
  unit.backward_first = false;
  if (count < turned_count + other_count) gaps_ = true;
}

void Data_graph_for_ig::order_every_unit() {
  for (MyCl::Unit_for_ig& unit : units_) ordering(unit);
  compact();
}

void Data_graph_for_ig::absorb(MyCl::Unit_for_ig& into, const MyCl::Unit_for_ig& from, Rewrite_scratch& scratch) {
  std::vector<Attached_link>& forward = scratch.forward;
  std::vector<Attached_link>& backward = scratch.backward;
  forward.assign(links_.begin() + into.forward(), links_.begin() + into.forward() + into.forward_count);
  backward.assign(links_.begin() + into.backward(), links_.begin() + into.backward() + into.backward_count);
  // In iteration order, forward run first; a link goes forward when it leaves node 1 of `into`.
  for (std::uint32_t k = 0; k < from.forward_count; ++k) {
    insert_by_key(from.node1 == into.node1 ? forward : backward, links_[from.forward() + k]);
  }
  for (std::uint32_t k = 0; k < from.backward_count; ++k) {
    insert_by_key(from.node2 == into.node1 ? forward : backward, links_[from.backward() + k]);
  }
  into.first = static_cast<std::uint32_t>(links_.size());
  into.forward_count = static_cast<std::uint32_t>(forward.size());
  into.backward_count = static_cast<std::uint32_t>(backward.size());
  into.backward_first = false;
  links_.insert(links_.end(), forward.begin(), forward.end());
  links_.insert(links_.end(), backward.begin(), backward.end());
  gaps_ = true;
}

// Slides every live unit's links down over the gaps, in the order they lie.
void Data_graph_for_ig::compact() {
  if (!gaps_) return;
  units_.erase(std::remove_if(units_.begin(), units_.end(), [](const MyCl::Unit_for_ig& u) { return u.removed(); }),
               units_.end());
  std::vector<std::uint32_t> by_place(units_.size());
  for (std::uint32_t u = 0; u < units_.size(); ++u) by_place[u] = u;
  std::sort(by_place.begin(), by_place.end(),
            [&](std::uint32_t a, std::uint32_t b) { return units_[a].first < units_[b].first; });
  std::uint32_t end = 0;
  for (const std::uint32_t u : by_place) {
    MyCl::Unit_for_ig& unit = units_[u];
    const std::uint32_t count = unit.link_count();
    if (unit.first != end) std::copy(links_.begin() + unit.first, links_.begin() + unit.first + count, links_.begin() + end);
    unit.first = end;
    end += count;
  }
  links_.resize(end);
  gaps_ = false;
}

void Data_graph_for_ig::chunk_pair(Rewrite_log& log, std::int32_t class_index, const Pair& pair,
                                   Node_label* label) {
  Pair_rewrite<Data_graph_for_ig>(*this, log, class_index, pair, label).run();
}

}  // namespace murex
