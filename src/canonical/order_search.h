#pragma once
// The order search of the real canonical-label strategies.
//
// Nodes are sorted into groups (same label and degree, smallest groups
// first); the search then fixes one position after another. At a position
// whose group still holds several nodes every candidate that passes the link
// filter is tried, and all candidate orders whose new shell of the code is
// the largest, over all orders kept so far, are kept; at the last position
// of a group the forced node is placed and the orders whose whole code so far
// is the largest are kept. The label's code is the code of the orders kept at
// the end.
//
// Keeping every tied order one by one makes many patterns expensive, in two
// ways, and the search below avoids both while keeping exactly the same
// orders in effect, so the code found is exactly that of the full search:
//
// - Nodes that tie because nothing placed is linked to them yet: a group of
//   hydrogens placed before their carbons is kept in every one of its k!
//   orders. Such nodes are kept as a block, a run of positions whose nodes
//   may stand in any order; a kept state stands for every order its blocks
//   allow. A candidate linked into a block is evaluated with the block's
//   best arrangement for it (its linked nodes first, by descending label),
//   which is exactly the best shell any of those orders gives it; whether it
//   passes the filter does not depend on the arrangement either, except in
//   one directed case, where the block is taken apart position by position.
//   Placing the candidate keeps only the arrangements that gave it that
//   shell: the block splits.
// - Orders that an automorphism of the pattern carries into each other: a
//   carbon with k methyl groups has 6^k * k! of them. They lead to equal
//   shells at every later step, so one of them is kept: of unplaced twins
//   (twin_classes.h) one is tried at each step, and of the tied candidates
//   of one kept state, those that an automorphism keeping the state's
//   blocks and placed nodes carries into each other are found by
//   Pattern_symmetry and one is kept. Candidates of two different kept
//   states are never carried into each other once the states themselves
//   cannot be.
//
// Each kept state carries what its next steps read, kept up to date as nodes
// are placed: for every class of unplaced twins, its links to the placed
// nodes (its column of the table). A step costs the links of the candidates
// and of the node placed, not the size of the pattern, and a state with a
// single successor is advanced in place.
//
// All kept orders share their code up to the last fixed position except for
// the entries of nodes linked to themselves that were placed while their
// group still had a choice (a shell built while several candidates remain
// holds 0 there). The comparisons below therefore compare only what can
// differ: the new shell, and at the last position of a group also those
// entries. Blocks never mix nodes with different links to themselves.

// The work is bounded. Ties that no automorphism explains (a chain whose
// rare nodes are alike until the chain around them is placed, a peptide)
// still multiply the kept states, one factor per repeat, and the label is a
// complete invariant, so no search can avoid that on every pattern. A
// pattern whose groups allow few orders is searched as numbered: it cannot
// keep more states than those orders. Any other pattern is first put in its
// refined order (refined_order.h), which is the same for every numbering of
// it, and searched in that numbering within a budget of kept states and
// work; over the budget, its label is the code of the refined order instead.
// Either way the route depends on the pattern alone, never on its
// numbering, so isomorphic patterns still get equal labels, and a label of
// either kind describes its pattern completely, so patterns that are not
// isomorphic never share one.

// The search is written in its steps: order_search.cpp chooses the route and
// runs the loop over positions; order_search_setup.cpp sorts the nodes into
// groups and twin classes and places nodes; order_search_candidates.cpp
// judges the candidates of one kept state; order_search_ties.cpp drops tied
// candidates that automorphisms carry into each other; and
// order_search_advance.cpp turns the tied candidates into the next kept states.

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "canonical/canonical_label.h"
#include "canonical/pattern_links.h"
#include "canonical/pattern_symmetry.h"
#include "canonical/refined_order.h"
#include "canonical/twin_classes.h"
#include "canonical/word_hash.h"

namespace murex {

class Graph;

// One search object labels one pattern after another and keeps its storage.
class Order_search {
 public:
  // The bounds of the search. A pattern whose groups allow at most
  // `direct_orders` orders is searched as numbered, unbounded (it cannot
  // keep more states than that). Any other pattern is searched in its
  // refined order, at most `states` kept states or tied candidates at one
  // step and at most `work` units in all beyond one per position: a unit is
  // a state kept after a step, a candidate judged against another one when
  // links into blocks decide, or a search for a map between two tied
  // candidates.
  struct Budget {
    std::size_t direct_orders;
    std::size_t states;
    std::size_t work;
  };
  static constexpr Budget default_budget{5040, 128, 16384};

  // Which way the last label was found.
  enum class Route {
    direct,    // the search within its budget on the pattern as numbered
    refined,   // the search within its budget on the pattern in its refined order
    fallback,  // over the budget: the code of the refined order
  };

  explicit Order_search(bool directed, Budget budget = default_budget) : directed_(directed), budget_(budget) {}

  Canonical_label run(Graph& graph);

  Route last_route() const { return route_; }
  // The units of work of the last search (the last one tried).
  std::size_t last_work() const { return work_; }
  // The most states kept or candidates offered at one step of the last search.
  std::size_t last_peak() const { return peak_; }

 private:
  static constexpr std::uint32_t none = ~std::uint32_t{0};
  static std::size_t as_index(std::int32_t node) { return static_cast<std::size_t>(node); }

  // A link between a placed node and a class of unplaced twins.
  struct Link_row {
    std::int32_t node;
    std::uint32_t label;
  };
  // A placed node linked to itself: its position (from 1) and the label.
  struct Self_row {
    std::uint32_t position;
    std::uint32_t label;
  };
  // One non-zero entry of a key: its index in the key and the label.
  struct Entry {
    std::uint32_t index;
    std::uint32_t label;
  };
  struct Class_state {
    std::uint32_t unplaced;   // members not placed yet (the first ones of its member range)
    std::uint32_t in_rows;    // links from placed nodes to the class
    std::uint32_t out_rows;   // directed: links from the class to placed nodes
    std::uint32_t candidate;  // index in `candidates`, or none
    std::uint32_t frontier;   // index in `frontier`, or none
  };
  // One kept state: a representative order and the blocks of its placed
  // positions, and what its next steps read.
  struct Order_state {
    std::vector<std::int32_t> order;        // the node at each position
    std::vector<std::uint32_t> position;    // per node: its position
    std::vector<std::uint32_t> block;       // per placed position: the first position of its block
    std::vector<std::uint32_t> block_end;   // per block start: one past its last position
    std::uint32_t wide_blocks = 0;          // blocks of more than one position
    bool ever_wide = false;                 // positions within blocks were ever rearranged
    std::uint32_t pending = none;           // start of the block of unlinked group members being placed
    bool dead = false;                      // taken apart into other states this step
    std::vector<std::int32_t> members;      // per class range: the unplaced members first
    std::vector<Class_state> classes;
    std::vector<Link_row> rows;             // per class: its in-rows, then its out-rows
    std::vector<std::uint32_t> candidates;  // classes of the current group with unplaced members
    std::vector<std::uint32_t> frontier;    // the candidates linked to a placed node
    std::vector<Self_row> selfs;            // placed nodes linked to themselves, by position
    // The placed nodes and blocks, separated: made when a tie among this
    // state's candidates first needs it, brought up to date at each use.
    std::optional<Cell_partition> partition;
  };
  // A candidate state that ties with the best: a kept state and the class
  // whose node it places next (none: the next position of a pending block).
  struct Child {
    std::uint32_t state;  // index in kept_states_
    std::uint32_t cls;
    bool dropped;
  };
  struct Group {
    std::uint32_t begin;  // positions begin .. end-1
    std::uint32_t end;
    std::uint32_t first_class;  // classes first_class .. last_class-1
    std::uint32_t last_class;
  };
  // A placed node linked to a candidate: its block and the labels both ways.
  struct Neighbour {
    std::uint32_t block;
    std::uint32_t in;   // label of the link from it to the candidate, 0 for none
    std::uint32_t out;  // directed: of the link from the candidate to it
    std::uint32_t position;
    std::int32_t node;
  };

  bool search(Canonical_label& result, bool bounded);
  void refined_node_labels(Canonical_label& result) const;
  void outcome_key();
  bool fits_any_numbering() const;
  void sort_into_groups(Canonical_label& result);
  void number_twin_classes();
  void set_up_first_state(Order_state& state) const;
  void enter_group(Order_state& state, std::size_t group) const;
  std::int32_t next_member(const Order_state& state, std::uint32_t cls) const;
  void place_next_member(Order_state& state, std::uint32_t cls, std::uint32_t at);

  void offer_group_candidates(std::uint32_t index);
  void offer_last_of_group(std::uint32_t index);
  bool group_is_unlinked(const Order_state& state) const;
  void filter_by_rows(const Order_state& state);
  void filter_with_blocks(std::uint32_t index);
  void take_apart_block(std::uint32_t index, std::uint32_t block);
  void placed_neighbours_of(const Order_state& state, std::uint32_t cls);
  template <class Visit>
  void for_each_linked_wide_block(const Order_state& state, std::uint32_t cls, Visit&& visit);
  void append_column(const Order_state& state, std::uint32_t cls, std::uint32_t in_offset, std::uint32_t out_offset);
  void offer_child(std::uint32_t index, std::uint32_t cls);
  void drop_symmetric_ties(std::size_t begin, std::size_t end);
  void drop_symmetric_in_cell(const Order_state& state, std::size_t begin, std::size_t end);
  void child_partition(const Order_state& state, std::uint32_t cls, Cell_partition& p);
  void child_blocks(const Order_state& state, std::uint32_t cls, std::vector<std::uint32_t>& block_of);
  void advance_kept_states();
  void split_blocks_for(Order_state& state, std::uint32_t cls);
  void close_unlinked_block(Order_state& state);
  Code code_of(const Order_state& state) const;
  Order_state copy_of(const Order_state& state);
  void keep_spare(Order_state&& state);

  bool directed_;
  Budget budget_;
  Route route_ = Route::direct;
  std::size_t work_ = 0;
  std::size_t peak_ = 0;
  Graph* graph_ = nullptr;
  std::vector<std::int32_t> original_;  // per node of links_: its number in the graph
  Refined_order refined_;
  // What the search found for the renumbered patterns labelled so far whose
  // search took more than a quarter of the work budget (those that reached
  // the budget among them), keyed by that pattern (outcome_key): a pattern
  // met again in another numbering, or by another branch, costs its refined
  // order only, never a second search up to the budget. At most one entry
  // per distinct pattern, as in the label cache of the run.
  struct Outcome {
    Route route;
    Code code;
    std::size_t work;
    std::size_t peak;
  };
  struct Words_hash {
    std::size_t operator()(const std::vector<std::uint32_t>& words) const { return hash_words(words); }
  };
  std::unordered_map<std::vector<std::uint32_t>, Outcome, Words_hash> outcomes_;
  std::vector<std::uint32_t> outcome_words_;
  std::vector<std::int32_t> twin_copy_;       // twin classes as numbered in the graph
  std::vector<std::int32_t> renumbered_twin_;  // the same classes in the refined order
  bool twins_known_ = false;
  std::vector<std::uint32_t> group_ends_;
  Pattern_links links_;
  Twin_classes twins_;
  std::size_t node_count_ = 0;
  std::uint32_t fixed_ = 0;  // positions placed in every kept state
  std::size_t group_ = 0;    // the group of position fixed_
  std::vector<std::int32_t> start_;
  std::vector<Group> groups_;
  std::vector<std::uint32_t> group_of_;  // per node
  std::vector<std::int32_t> sequence_;   // scratch of sort_into_groups

  // Classes of twins, numbered in start order, so that the classes of one
  // group are consecutive.
  std::vector<std::uint32_t> class_of_;      // per node
  std::vector<std::uint32_t> class_begin_;   // member range in Order_state::members
  std::vector<std::uint32_t> class_size_;
  std::vector<std::uint32_t> in_begin_;      // row ranges in Order_state::rows
  std::vector<std::uint32_t> out_begin_;
  std::uint32_t row_space_ = 0;
  std::vector<std::uint32_t> in_stamp_;      // per class: the placement that last gave it a row
  std::vector<std::uint32_t> out_stamp_;
  std::uint32_t stamp_ = 0;

  std::vector<Order_state> kept_states_;
  std::vector<Order_state> next_states_;
  std::vector<Order_state> spare_states_;  // storage of states no longer kept, for the next copies
  std::vector<Child> children_;
  std::vector<Entry> key_;
  std::vector<Entry> best_;
  bool have_best_ = false;

  // Filter and key scratch.
  struct Row_entry {
    std::uint32_t row;
    std::uint32_t choice;
  };
  std::vector<Row_entry> table_;
  std::vector<std::uint32_t> alive_;
  std::vector<char> alive_flag_;
  std::vector<std::uint64_t> in_row_;
  std::uint64_t row_stamp_ = 0;
  std::vector<Neighbour> neighbours_;
  std::vector<std::uint32_t> seen_;       // per node: stamp
  std::vector<std::uint32_t> seen_at_;    // per node: index in neighbours_
  std::uint32_t seen_stamp_ = 0;
  std::vector<std::uint32_t> arranged_;   // per node: its position in a candidate's best arrangement
  std::vector<std::uint32_t> arranged_stamp_;
  std::uint32_t arranged_mark_ = 0;
  struct Presence {
    std::vector<std::uint32_t> in;
    std::vector<std::uint32_t> out;
  };
  std::vector<Presence> presence_;
  Presence other_presence_;
  std::vector<std::uint32_t> choices_;
  std::vector<char> alive_choice_;
  std::vector<Entry> out_entries_;
  std::vector<std::vector<Entry>> choice_keys_;

  // Read when the first tie among the candidates of one state needs it.
  std::unique_ptr<Pattern_symmetry> symmetry_;
  bool symmetry_read_ = false;
  // Tie reduction scratch: the tied candidates with the cells of their
  // nodes, the partitions and blocks of the candidates kept so far, a
  // union-find over the candidates of one cell, and per class its candidate
  // there.
  struct Tied {
    std::uint32_t child;
    std::uint32_t cell;
  };
  struct Kept {
    Cell_partition partition;
    std::vector<std::uint32_t> block_of;
  };
  std::vector<Tied> tied_;
  std::vector<Kept> kept_;
  std::vector<std::uint32_t> parent_of_;
  std::vector<char> has_kept_;
  std::vector<std::uint32_t> class_child_;
  std::vector<std::int32_t> map_;
  std::vector<std::uint32_t> block_of_;
  std::vector<std::int32_t> block_nodes_;
};

// Calls visit(block, first, stop) for every block of more than one node that
// the candidate class is linked into, in block order: neighbours_[first, stop)
// are the block's nodes linked to the class, in the class's best arrangement
// (placed_neighbours_of).
template <class Visit>
void Order_search::for_each_linked_wide_block(const Order_state& state, std::uint32_t cls, Visit&& visit) {
  placed_neighbours_of(state, cls);
  for (std::size_t first = 0; first < neighbours_.size();) {
    const std::uint32_t block = neighbours_[first].block;
    std::size_t stop = first;
    while (stop < neighbours_.size() && neighbours_[stop].block == block) ++stop;
    if (state.block_end[block] - block > 1) visit(block, first, stop);
    first = stop;
  }
}

}  // namespace murex
