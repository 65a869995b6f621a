#include "refine/refinement.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <tuple>
#include <unordered_set>
#include <utility>

#include "eval/good_pair_evaluation.h"
#include "refine/canonical_key.h"
#include "refine/pattern_matcher.h"
#include "refine/score_bound.h"

namespace murex::refine {
namespace {

constexpr std::uint32_t label_limit = 1u << 24;
constexpr std::uint32_t node_limit = 4096;
constexpr std::uint32_t none = 0xffffffffu;
// Steps of the search for a pattern's own maps in a graph where its parent
// kept no list.
constexpr std::uint64_t relist_steps = 100'000;
// Partial codes the check of a code's minimality follows at most (summed
// over its steps); past that the code is taken unchecked (first_met()).
constexpr std::uint64_t minimality_states = 20'000;

// Patterns are written as codes: the positions in the order a depth-first
// walk meets them, the first link (position 0 to 1), then one link per step,
// each extending the walk's rightmost path (the positions from 0 to the
// last one met, along the links that met them): a backward link from the
// last position to an earlier one on that path, or a forward link from a
// position on the path to a new position. A self link is no step of its
// own: it is part of its node's extended label (the node label with the
// self link's label, or with none), so a position's extended label must be
// found at its node in the data.
//
// A step is one 64-bit number whose order is the order of codes: backward
// steps before forward ones; backward by earlier target, then link label,
// then way; forward by later (deeper) source, then link label, way and the
// new node's extended label. The way is 0 for a link from the step's first
// position to its second (or undirected), 1 for one the other way.
constexpr std::uint64_t forward_bit = std::uint64_t{1} << 63;
std::uint64_t backward_step(std::uint32_t j, std::uint32_t link, std::uint32_t way) {
  return (std::uint64_t{j} << 49) | (std::uint64_t{link} << 25) | (std::uint64_t{way} << 24);
}
std::uint64_t forward_step(std::uint32_t i, std::uint32_t link, std::uint32_t way, std::uint32_t ext) {
  return forward_bit | (std::uint64_t{node_limit - 1 - i} << 49) | (std::uint64_t{link} << 25) |
         (std::uint64_t{way} << 24) | ext;
}
bool is_forward(std::uint64_t step) { return (step & forward_bit) != 0; }
std::uint32_t source_of(std::uint64_t step) { return node_limit - 1 - static_cast<std::uint32_t>(step >> 49 & 0xfff); }
std::uint32_t target_of(std::uint64_t step) { return static_cast<std::uint32_t>(step >> 49 & 0xfff); }
std::uint32_t link_of(std::uint64_t step) { return static_cast<std::uint32_t>(step >> 25 & 0xffffff); }
std::uint32_t way_of(std::uint64_t step) { return static_cast<std::uint32_t>(step >> 24 & 1); }
std::uint32_t ext_of(std::uint64_t step) { return static_cast<std::uint32_t>(step & 0xffffff); }

// The first link of a code: (extended label of position 0, link label, way,
// extended label of position 1), compared in that order.
using First = std::tuple<std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t>;

// A pattern with its code. `pattern` holds the positions in code order, its
// links and the self links of the extended labels.
struct Shape {
  Refine_pattern pattern;
  std::vector<std::uint32_t> ext;  // extended label per position
  bool single = false;             // one node with a self link: no code, no children
  First first{};
  std::vector<std::uint64_t> steps;       // the code after its first link
  std::vector<std::uint32_t> rightmost;   // the rightmost path, ascending
};

// The occurrences of one pattern: per graph with a list, every map of its
// positions into the graph (`width` nodes each); and the graphs that hold
// the pattern but keep no list.
struct Occurrences {
  std::uint32_t width = 0;
  std::vector<std::uint32_t> graphs;  // ascending
  std::vector<std::uint32_t> begin;   // per graph, its first map; one more entry ends the last
  std::vector<std::uint32_t> nodes;
  std::vector<std::uint32_t> unlisted;  // ascending
  // Of the unlisted graphs, those where the pattern's maps were found again
  // within the cap (an ancestor had too many there): their maps, as above.
  std::vector<std::uint32_t> relisted;  // ascending
  std::vector<std::uint32_t> relisted_begin;
  std::vector<std::uint32_t> relisted_nodes;

  std::size_t maps() const { return width == 0 ? 0 : nodes.size() / width; }
};

// A pattern waiting to be expanded.
struct Child {
  Shape shape;
  std::uint64_t step = 0;               // the step of the level's pattern it is
  std::vector<std::uint32_t> listed;    // graphs with the parent's list that hold it
  std::vector<std::uint32_t> unlisted;  // graphs without the parent's list that hold it
  double bound = 0.0;
  double score = 0.0;
  std::uint32_t support = 0;  // graphs that hold it
  bool materialized = false;
  Occurrences occurrences;  // when materialized
};

struct Level {
  Shape shape;
  Occurrences occurrences;
  std::vector<Child> pending;
  std::size_t next = 0;
};

struct Slot {
  std::uint64_t step = 0;
  std::uint32_t last_graph = none;
  bool undetermined = false;
  std::vector<std::uint32_t> listed;
  std::vector<std::uint32_t> unlisted;
};

// Steps to slot numbers for one expansion: open addressing with linear
// probing, emptied in time proportional to what was put in.
class Slot_index {
 public:
  // The slot of `key`, or `fresh` (then recorded as its slot) when absent.
  std::uint32_t find_or_add(std::uint64_t key, std::uint32_t fresh) {
    if (2 * (used_.size() + 1) > keys_.size()) grow();
    std::size_t at = hash(key) & (keys_.size() - 1);
    while (slots_[at] != none) {
      if (keys_[at] == key) return slots_[at];
      at = (at + 1) & (keys_.size() - 1);
    }
    keys_[at] = key;
    slots_[at] = fresh;
    used_.push_back(at);
    return fresh;
  }
  void clear() {
    for (const std::size_t at : used_) slots_[at] = none;
    used_.clear();
  }

 private:
  static std::size_t hash(std::uint64_t key) {
    key ^= key >> 31;
    key *= 0x9e3779b97f4a7c15ULL;
    return static_cast<std::size_t>(key ^ (key >> 29));
  }
  void grow() {
    std::vector<std::uint64_t> keys(std::max<std::size_t>(64, keys_.size() * 2));
    std::vector<std::uint32_t> slots(keys.size(), none);
    std::vector<std::size_t> used;
    for (const std::size_t old : used_) {
      std::size_t at = hash(keys_[old]) & (keys.size() - 1);
      while (slots[at] != none) at = (at + 1) & (keys.size() - 1);
      keys[at] = keys_[old];
      slots[at] = slots_[old];
      used.push_back(at);
    }
    keys_ = std::move(keys);
    slots_ = std::move(slots);
    used_ = std::move(used);
  }
  std::vector<std::uint64_t> keys_;
  std::vector<std::uint32_t> slots_;
  std::vector<std::size_t> used_;
};

// A pattern among the best so far, with what orders it.
struct Entry {
  Refined_pattern found;
  std::uint32_t support = 0;
  Pattern_key key;
};

enum class Minimal { yes, no, unknown };

class Search {
 public:
  Search(const Refine_database& database, const std::vector<Seed>& seeds,
         const Good_pair_evaluation_function& function, const Refine_options& options)
      : db_(database),
        seeds_(seeds),
        options_(options),
        scorer_(function, database.class_sizes(), options.min_support),
        keys_(database.directed()),
        start_(std::chrono::steady_clock::now()),
        cpu_start_(std::clock()),
        position_of_(node_count(), none) {}

  Refine_result run() {
    if (db_.node_label_bound() > label_limit || db_.link_label_bound() > label_limit) {
      throw std::invalid_argument("refinement: more than 2^24 node or link labels");
    }
    extended_labels();
    add_seeds();
    std::vector<Level> levels;
    levels.push_back(roots());
    bool stopped = false;
    while (!levels.empty()) {
      Level& level = levels.back();
      if (level.next == level.pending.size()) {
        levels.pop_back();
        continue;
      }
      Child& child = level.pending[level.next];
      if (options_.prune && prunable(child.bound, child.support)) {
        ++level.next;
        child = Child{};
        continue;
      }
      if (out_of_budget()) {
        stopped = true;
        break;
      }
      ++level.next;
      if (!child.materialized) materialize(level, child);
      Level deeper;
      deeper.shape = std::move(child.shape);
      deeper.occurrences = std::move(child.occurrences);
      child = Child{};
      deeper.pending = expand(deeper.shape, deeper.occurrences);
      ++result_.expanded;
      levels.push_back(std::move(deeper));
    }
    if (stopped) {
      for (const Level& level : levels) {
        for (std::size_t k = level.next; k < level.pending.size(); ++k) {
          const Child& left = level.pending[k];
          if (!options_.prune || !prunable(left.bound, left.support)) {
            result_.remaining_bound = std::max(result_.remaining_bound, left.bound);
          }
        }
      }
    }
    result_.proven = !stopped && result_.undetermined == 0;
    for (Entry& entry : top_) result_.top.push_back(std::move(entry.found));
    result_.seconds = elapsed();
    result_.cpu_seconds = static_cast<double>(std::clock() - cpu_start_) / CLOCKS_PER_SEC;
    return std::move(result_);
  }

 private:
  std::size_t node_count() const {
    return db_.graph_count() == 0 ? 0 : db_.end_node(static_cast<std::uint32_t>(db_.graph_count() - 1));
  }

  double elapsed() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }

  bool out_of_budget() const {
    if (options_.max_expanded != 0 && result_.expanded >= options_.max_expanded) return true;
    return options_.seconds > 0.0 && elapsed() >= options_.seconds;
  }

  // The extended labels the data shows (node label, self link label + 1 or
  // 0), numbered in their order, and per data node the numbers it can take:
  // its label without a self link, and with each of its self links.
  void extended_labels() {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> all;
    const auto nodes = static_cast<std::uint32_t>(node_count());
    for (std::uint32_t x = 0; x < nodes; ++x) {
      all.emplace_back(db_.label(x), 0);
      for (const std::uint32_t* s = db_.self_begin(x); s != db_.self_end(x); ++s) all.emplace_back(db_.label(x), *s + 1);
    }
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    if (all.size() >= label_limit) throw std::invalid_argument("refinement: more than 2^24 node and self link labels");
    ext_labels_ = all;
    node_ext_begin_.assign(1, 0);
    for (std::uint32_t x = 0; x < nodes; ++x) {
      const auto id = [&](std::uint32_t self) {
        return static_cast<std::uint32_t>(
            std::lower_bound(all.begin(), all.end(), std::make_pair(db_.label(x), self)) - all.begin());
      };
      node_ext_.push_back(id(0));
      for (const std::uint32_t* s = db_.self_begin(x); s != db_.self_end(x); ++s) node_ext_.push_back(id(*s + 1));
      node_ext_begin_.push_back(static_cast<std::uint32_t>(node_ext_.size()));
    }
    adjacent_base_ = db_.adjacent_begin(0);
    adjacent_ext_.assign(nodes == 0 ? 0 : static_cast<std::size_t>(db_.adjacent_end(nodes - 1) - adjacent_base_), none);
    for (std::uint32_t x = 0; x < nodes; ++x) {
      for (const Adjacent* a = db_.adjacent_begin(x); a != db_.adjacent_end(x); ++a) {
        if (db_.self_begin(a->node) == db_.self_end(a->node)) {
          adjacent_ext_[static_cast<std::size_t>(a - adjacent_base_)] = node_ext_[node_ext_begin_[a->node]];
        }
      }
    }
  }
  const std::uint32_t* ext_begin(std::uint32_t x) const { return node_ext_.data() + node_ext_begin_[x]; }
  const std::uint32_t* ext_end(std::uint32_t x) const { return node_ext_.data() + node_ext_begin_[x + 1]; }
  bool takes(std::uint32_t x, std::uint32_t ext) const {
    const auto [label, self] = ext_labels_[ext];
    return db_.label(x) == label && (self == 0 || db_.has_self(x, self - 1));
  }

  // A position with extended label `ext` added to `pattern`.
  std::uint32_t add_node(Shape& shape, std::uint32_t ext) const {
    const auto at = static_cast<std::uint32_t>(shape.pattern.nodes.size());
    shape.pattern.nodes.push_back(ext_labels_[ext].first);
    shape.ext.push_back(ext);
    if (ext_labels_[ext].second != 0) shape.pattern.links.push_back({at, at, ext_labels_[ext].second - 1});
    return at;
  }

  // True when a pattern with bound `bound` held by `support` graphs can grow
  // into nothing that the reported order puts at or before the k-th best
  // found: every descendant scores at most the bound and is held by at most
  // as many graphs, so on a tie of the bound with the k-th score only a
  // smaller support settles it (the canonical keys of descendants are
  // unknown).
  bool prunable(double bound, std::uint32_t support) const {
    if (top_.size() < std::max<std::size_t>(options_.top, 1)) return false;
    const Entry& last = top_.back();
    return bound < last.found.score || (bound == last.found.score && support < last.support);
  }

  Graph_sets sets_of(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) const {
    Graph_sets sets(db_.class_count());
    for (const auto* list : {&a, &b}) {
      for (const std::uint32_t g : *list) sets[db_.class_of(g)].push_back(db_.number_in_class(g));
    }
    for (auto& set : sets) std::sort(set.begin(), set.end());
    return sets;
  }

  static bool precedes(double score, std::uint32_t support, const Pattern_key& key, const Entry& e) {
    if (score != e.found.score) return score > e.found.score;
    if (support != e.support) return support > e.support;
    return key < e.key;
  }

  // Enters a pattern into the best k when the reported order puts it before
  // the k-th (refinement.h).
  void offer(Refined_pattern candidate, std::uint32_t support, const Pattern_key& key) {
    if (std::isnan(candidate.score)) return;
    const std::size_t k = std::max<std::size_t>(options_.top, 1);
    const auto before = [&](const Entry& e) { return precedes(candidate.score, support, key, e); };
    if (top_.size() >= k && !before(top_.back())) return;
    for (const Entry& e : top_) {
      if (e.key == key) return;  // met before (a pattern whose code could not be checked)
    }
    const auto at = std::find_if(top_.begin(), top_.end(), before);
    top_.insert(at, Entry{std::move(candidate), support, key});
    if (top_.size() > k) top_.pop_back();
  }

  // A pattern the search found: its canonical key is computed only when its
  // score and support could put it among the best k.
  void offer_found(const Child& child, const std::vector<std::uint32_t>& listed,
                   const std::vector<std::uint32_t>& unlisted) {
    if (std::isnan(child.score)) return;
    if (top_.size() >= std::max<std::size_t>(options_.top, 1)) {
      const Entry& last = top_.back();
      if (child.score < last.found.score || (child.score == last.found.score && child.support < last.support)) return;
    }
    Pattern_key key = keys_.key(child.shape.pattern);
    if (seed_keys_.count(key) != 0) return;
    offer({child.shape.pattern, sets_of(listed, unlisted), child.score, -1}, child.support, key);
  }

  void add_seeds() {
    for (std::size_t s = 0; s < seeds_.size(); ++s) {
      const Seed& seed = seeds_[s];
      const Refine_pattern& p = seed.pattern;
      if (p.links.empty() || p.nodes.size() >= node_limit || !connected(p)) continue;
      if (!Link_table(p, db_.directed()).simple()) continue;
      std::vector<std::uint32_t> counts(db_.class_count(), 0);
      std::uint64_t support = 0;
      for (std::size_t c = 0; c < seed.graphs.size() && c < counts.size(); ++c) {
        counts[c] = static_cast<std::uint32_t>(seed.graphs[c].size());
        support += counts[c];
      }
      if (support < options_.min_support) continue;
      Pattern_key key = keys_.key(p);
      if (!seed_keys_.insert(key).second) continue;
      offer({p, seed.graphs, scorer_.score(counts), static_cast<std::int64_t>(s)}, static_cast<std::uint32_t>(support),
            key);
    }
  }

  // A new pattern met, first by its graphs: kept when it has the minimum
  // support and its bound exceeds the k-th best score. Sets its score and bound.
  bool promising(Child& child, const std::vector<std::uint32_t>& listed, const std::vector<std::uint32_t>& unlisted) {
    if (listed.size() + unlisted.size() < options_.min_support) return false;
    counts_.assign(db_.class_count(), 0);
    for (const std::uint32_t g : listed) ++counts_[db_.class_of(g)];
    for (const std::uint32_t g : unlisted) ++counts_[db_.class_of(g)];
    child.score = scorer_.score(counts_);
    child.support = static_cast<std::uint32_t>(listed.size() + unlisted.size());
    child.bound = options_.prune ? scorer_.bound(counts_) : std::numeric_limits<double>::infinity();
    return !(options_.prune && prunable(child.bound, child.support));
  }

  // Then by its code: kept when the code is the pattern's smallest (so the
  // pattern is met from this parent only), and offered to the best list.
  // A code too costly to check is kept as well: every pattern must be
  // expanded from its smallest code to reach all of its descendants, so a
  // pattern that symmetric may be expanded more than once (it is counted
  // once as distinct, by its canonical key, and the best list never takes
  // a pattern twice). Such a check ends only when the smallest code's does
  // (they agree up to where the code leaves the smallest), so a pattern
  // whose smallest code was checked is never also taken unchecked.
  bool first_met(const Child& child, const std::vector<std::uint32_t>& listed,
                 const std::vector<std::uint32_t>& unlisted) {
    switch (minimal(child.shape)) {
      case Minimal::no:
        return false;
      case Minimal::unknown:
        if (unchecked_.insert(keys_.key(child.shape.pattern)).second) ++result_.distinct;
        break;
      case Minimal::yes:
        ++result_.distinct;
        break;
    }
    offer_found(child, listed, unlisted);
    return true;
  }

  static void sort_best_first(std::vector<Child>& children) {
    std::stable_sort(children.begin(), children.end(), [](const Child& a, const Child& b) {
      if (a.bound != b.bound) return a.bound > b.bound;
      return a.score > b.score;
    });
  }

  // Whether the code of `shape` is the smallest code of its pattern. The
  // smallest is built step by step over every partial code of the pattern
  // that equals the code so far (a partial code: a map of the code's
  // positions to the pattern's and the links used), taking at each step
  // the smallest step any of them offers; the code is not the smallest as
  // soon as that is below its own step. Partial codes that agree on the
  // rightmost path, the positions mapped and the links used have the same
  // future and are kept once.
  Minimal minimal(const Shape& shape) {
    if (shape.single) return Minimal::yes;
    const Refine_pattern& p = shape.pattern;
    const auto n = static_cast<std::uint32_t>(p.nodes.size());
    struct Arc {
      std::uint32_t to, link, way, edge;
    };
    std::vector<std::vector<Arc>> arcs(n);
    std::uint32_t edges = 0;
    for (const Pattern_link& l : p.links) {
      if (l.from == l.to) continue;
      arcs[l.from].push_back({l.to, l.label, 0, edges});
      arcs[l.to].push_back({l.from, l.label, db_.directed() ? 1u : 0u, edges});
      ++edges;
    }
    const std::size_t words = (std::size_t{n} + 63) / 64 + (std::size_t{edges} + 63) / 64;
    const std::size_t edge_word = (std::size_t{n} + 63) / 64;
    struct State {
      std::vector<std::uint32_t> map;   // code position -> pattern position
      std::vector<std::uint64_t> bits;  // positions mapped, then links used
    };
    const auto mapped = [](const State& s, std::uint32_t v) { return (s.bits[v / 64] >> (v % 64) & 1) != 0; };
    const auto used = [&](const State& s, std::uint32_t e) {
      return (s.bits[edge_word + e / 64] >> (e % 64) & 1) != 0;
    };
    const auto mark = [&](State& s, std::uint32_t v, std::uint32_t e) {
      if (v != none) s.bits[v / 64] |= std::uint64_t{1} << (v % 64);
      s.bits[edge_word + e / 64] |= std::uint64_t{1} << (e % 64);
    };
    // The first link.
    First least{none, none, none, none};
    for (std::uint32_t v = 0; v < n; ++v) {
      for (const Arc& a : arcs[v]) least = std::min(least, First{shape.ext[v], a.link, a.way, shape.ext[a.to]});
    }
    if (least < shape.first) return Minimal::no;
    std::vector<State> states;
    for (std::uint32_t v = 0; v < n; ++v) {
      for (const Arc& a : arcs[v]) {
        if (First{shape.ext[v], a.link, a.way, shape.ext[a.to]} != shape.first) continue;
        State s{{v, a.to}, std::vector<std::uint64_t>(words, 0)};
        mark(s, v, a.edge);
        mark(s, a.to, a.edge);
        states.push_back(std::move(s));
      }
    }
    std::vector<std::uint32_t> path{0, 1};
    std::uint32_t positions = 2;
    std::uint64_t budget = minimality_states;
    std::vector<State> next;
    std::unordered_set<Pattern_key, Pattern_key_hash> seen;
    Pattern_key signature;
    for (const std::uint64_t step : shape.steps) {
      const std::uint32_t r = path.back();
      std::uint64_t least_step = ~std::uint64_t{0};
      for (const State& s : states) {
        for (const Arc& a : arcs[s.map[r]]) {
          if (used(s, a.edge) || !mapped(s, a.to)) continue;
          for (const std::uint32_t j : path) {
            if (j != r && s.map[j] == a.to) least_step = std::min(least_step, backward_step(j, a.link, a.way));
          }
        }
        for (const std::uint32_t i : path) {
          for (const Arc& a : arcs[s.map[i]]) {
            if (!mapped(s, a.to)) least_step = std::min(least_step, forward_step(i, a.link, a.way, shape.ext[a.to]));
          }
        }
      }
      if (least_step < step) return Minimal::no;
      next.clear();
      seen.clear();
      const bool forward = is_forward(step);
      const std::uint32_t from = forward ? source_of(step) : r;
      for (const State& s : states) {
        for (const Arc& a : arcs[s.map[from]]) {
          if (used(s, a.edge) || a.link != link_of(step) || a.way != way_of(step)) continue;
          if (forward ? mapped(s, a.to) || shape.ext[a.to] != ext_of(step) : s.map[target_of(step)] != a.to) continue;
          State t = s;
          if (forward) t.map.push_back(a.to);
          mark(t, forward ? a.to : none, a.edge);
          signature.clear();
          for (const std::uint32_t j : path) {
            if (!forward || j <= from) signature.push_back(t.map[j]);
          }
          if (forward) signature.push_back(a.to);
          for (const std::uint64_t w : t.bits) {
            signature.push_back(static_cast<std::uint32_t>(w));
            signature.push_back(static_cast<std::uint32_t>(w >> 32));
          }
          if (!seen.insert(signature).second) continue;
          next.push_back(std::move(t));
        }
      }
      if (forward) {
        while (path.back() != from) path.pop_back();
        path.push_back(positions++);
      }
      states.swap(next);
      if (states.size() >= budget) return Minimal::unknown;
      budget -= states.size();
    }
    return Minimal::yes;
  }

  // Every single-link pattern (its code's first link) and every node with a
  // self link, with their occurrences.
  Level roots() {
    std::map<First, std::size_t> index;
    std::map<std::uint32_t, std::size_t> singles;
    std::vector<Child> all;
    const auto occurrences = [&](Child& root, std::uint32_t g) -> Occurrences& {
      Occurrences& occ = root.occurrences;
      if (occ.graphs.empty() || occ.graphs.back() != g) {
        occ.graphs.push_back(g);
        occ.begin.push_back(static_cast<std::uint32_t>(occ.maps()));
      }
      return occ;
    };
    const auto fresh = [&]() -> Child& {
      all.emplace_back();
      all.back().materialized = true;
      return all.back();
    };
    const auto add = [&](const First& first, std::uint32_t g, std::uint32_t a, std::uint32_t b) {
      const auto [at, inserted] = index.emplace(first, all.size());
      if (inserted) {
        Child& root = fresh();
        const auto x = add_node(root.shape, std::get<0>(first));
        const auto y = add_node(root.shape, std::get<3>(first));
        if (std::get<2>(first) == 0) {
          root.shape.pattern.links.push_back({x, y, std::get<1>(first)});
        } else {
          root.shape.pattern.links.push_back({y, x, std::get<1>(first)});
        }
        root.shape.first = first;
        root.shape.rightmost = {0, 1};
        root.occurrences.width = 2;
      }
      Occurrences& occ = occurrences(all[at->second], g);
      occ.nodes.push_back(a);
      occ.nodes.push_back(b);
    };
    for (std::uint32_t g = 0; g < db_.graph_count(); ++g) {
      for (std::uint32_t x = db_.first_node(g); x < db_.end_node(g); ++x) {
        for (const Adjacent* a = db_.adjacent_begin(x); a != db_.adjacent_end(x); ++a) {
          // Each link once from either end, as the smaller first link.
          const std::uint32_t y = a->node;
          if (a->way != 0 || (!db_.directed() && y < x)) continue;
          for (const std::uint32_t* ex = ext_begin(x); ex != ext_end(x); ++ex) {
            for (const std::uint32_t* ey = ext_begin(y); ey != ext_end(y); ++ey) {
              const First ahead{*ex, a->label, 0, *ey};
              const First back{*ey, a->label, db_.directed() ? 1u : 0u, *ex};
              if (ahead <= back) add(ahead, g, x, y);
              if (back <= ahead) add(back, g, y, x);
            }
          }
        }
        for (const std::uint32_t* ex = ext_begin(x) + 1; ex < ext_end(x); ++ex) {
          const auto [at, inserted] = singles.emplace(*ex, all.size());
          if (inserted) {
            Child& root = fresh();
            add_node(root.shape, *ex);
            root.shape.single = true;
            root.occurrences.width = 1;
          }
          occurrences(all[at->second], g).nodes.push_back(x);
        }
      }
    }
    Level level;
    const std::size_t exts = ext_labels_.size();
    const std::size_t links = std::max<std::uint32_t>(db_.link_label_bound(), 1);
    const bool typed = exts * exts * links * 2 <= (std::size_t{1} << 22);
    if (typed) link_types_.assign(exts * exts * links * 2, Link_type{});
    for (Child& child : all) {
      Occurrences& occ = child.occurrences;
      occ.begin.push_back(static_cast<std::uint32_t>(occ.maps()));
      cap(occ);
      const bool kept = promising(child, occ.graphs, occ.unlisted);
      if (typed && !child.shape.single && child.support >= options_.min_support) {
        const auto [e0, link, way, e1] = child.shape.first;
        link_types_[type_of(e0, link, way, e1)] = {child.bound, child.support, true};
      }
      if (kept && first_met(child, occ.graphs, occ.unlisted)) level.pending.push_back(std::move(child));
    }
    sort_best_first(level.pending);
    return level;
  }

  // Moves the graphs whose lists exceed the cap to the unlisted ones.
  void cap(Occurrences& occ) {
    const std::uint32_t limit = std::max<std::uint32_t>(options_.occurrence_cap, 1);
    bool over = false;
    for (std::size_t k = 0; k < occ.graphs.size(); ++k) over = over || occ.begin[k + 1] - occ.begin[k] > limit;
    if (!over) return;
    Occurrences kept;
    kept.width = occ.width;
    kept.unlisted = occ.unlisted;
    for (std::size_t k = 0; k < occ.graphs.size(); ++k) {
      if (occ.begin[k + 1] - occ.begin[k] > limit) {
        kept.unlisted.push_back(occ.graphs[k]);
        ++result_.capped;
        continue;
      }
      kept.begin.push_back(static_cast<std::uint32_t>(kept.maps()));
      kept.graphs.push_back(occ.graphs[k]);
      kept.nodes.insert(kept.nodes.end(), occ.nodes.begin() + std::ptrdiff_t{occ.begin[k]} * occ.width,
                        occ.nodes.begin() + std::ptrdiff_t{occ.begin[k + 1]} * occ.width);
    }
    kept.begin.push_back(static_cast<std::uint32_t>(kept.maps()));
    std::sort(kept.unlisted.begin(), kept.unlisted.end());
    occ = std::move(kept);
  }

  // The single-link patterns with the minimum support, by (extended label,
  // link label, way, extended label) as their code's first link: their
  // bound and support. Every pattern holds the single-link patterns of its
  // links, so a step whose link makes one that is missing, or that the
  // bound prunes, leads to nothing worth counting. Empty when the labels
  // are too many for a table (then nothing is filtered).
  struct Link_type {
    double bound = 0.0;
    std::uint32_t support = 0;
    bool frequent = false;
  };
  std::size_t type_of(std::uint32_t e0, std::uint32_t link, std::uint32_t way, std::uint32_t e1) const {
    const std::size_t exts = ext_labels_.size();
    return ((std::size_t{e0} * std::max<std::uint32_t>(db_.link_label_bound(), 1) + link) * 2 + way) * exts + e1;
  }
  // Whether a link from a position labelled e0 to one labelled e1 (`way` as
  // in a step) may be part of a pattern worth counting.
  bool worth(std::uint32_t e0, std::uint32_t link, std::uint32_t way, std::uint32_t e1) const {
    First ahead{e0, link, way, e1};
    const First back{e1, link, db_.directed() ? 1 - way : 0u, e0};
    if (back < ahead) ahead = back;
    const auto [a, l, w, b] = ahead;
    const Link_type& type = link_types_[type_of(a, l, w, b)];
    return type.frequent && !(options_.prune && prunable(type.bound, type.support));
  }

  // What one expansion needs of its pattern's code.
  struct Frame {
    std::uint32_t n = 0;
    std::uint32_t r = 0;                  // the rightmost position
    const std::vector<std::uint32_t>* path = nullptr;
    std::vector<char> on_path;
    bool after_backward = false;  // the code's last step is backward: later backward steps must exceed it
    std::uint64_t last = 0;
    bool grows = true;
    // When single-link patterns filter the steps: per place on the path,
    // link label, way and extended label, whether a forward step there may
    // lead to a pattern worth counting; per place on the path, link label
    // and way, the same for a backward step from the rightmost position.
    bool filtered = false;
    std::vector<char> forward_ok;
    std::vector<char> backward_ok;
    std::vector<std::uint32_t> place;  // per position, its place on the path (none off it)
  };

  Frame frame_of(const Shape& shape) const {
    Frame f;
    f.n = static_cast<std::uint32_t>(shape.pattern.nodes.size());
    f.r = shape.rightmost.back();
    f.path = &shape.rightmost;
    f.on_path.assign(f.n, 0);
    for (const std::uint32_t i : shape.rightmost) f.on_path[i] = 1;
    f.after_backward = !shape.steps.empty() && !is_forward(shape.steps.back());
    f.last = f.after_backward ? shape.steps.back() : 0;
    f.grows = f.n + 1 < node_limit;
    f.filtered = !link_types_.empty();
    if (f.filtered) {
      const std::uint32_t links = std::max<std::uint32_t>(db_.link_label_bound(), 1);
      const auto exts = static_cast<std::uint32_t>(ext_labels_.size());
      const auto places = static_cast<std::uint32_t>(shape.rightmost.size());
      f.place.assign(f.n, none);
      f.forward_ok.assign(std::size_t{places} * links * 2 * exts, 0);
      f.backward_ok.assign(std::size_t{places} * links * 2, 0);
      for (std::uint32_t k = 0; k < places; ++k) {
        const std::uint32_t i = shape.rightmost[k];
        f.place[i] = k;
        for (std::uint32_t link = 0; link < links; ++link) {
          for (std::uint32_t way = 0; way < 2; ++way) {
            for (std::uint32_t e = 0; e < exts; ++e) {
              f.forward_ok[((std::size_t{k} * links + link) * 2 + way) * exts + e] =
                  worth(shape.ext[i], link, way, e) ? 1 : 0;
            }
            f.backward_ok[(std::size_t{k} * links + link) * 2 + way] =
                worth(shape.ext[f.r], link, way, shape.ext[i]) ? 1 : 0;
          }
        }
      }
    }
    return f;
  }

  // Whether the backward step from r to j with `link` in `way` may follow the code.
  bool backward_allowed(const Frame& f, const Link_table& table, std::uint32_t j, std::uint32_t way,
                        std::uint64_t step) const {
    const bool free = db_.directed() && way == 1 ? table.at(j, f.r) == 0 : table.at(f.r, j) == 0;
    return free && (!f.after_backward || step > f.last);
  }

  // Appends to `steps` every step along the rightmost path that the map
  // `image` of a pattern has in the data.
  void extensions(const std::uint32_t* image, const Frame& f, const Link_table& table,
                  std::vector<std::uint64_t>& steps) {
    std::uint32_t* const position = position_of_.data();
    const std::uint32_t links = std::max<std::uint32_t>(db_.link_label_bound(), 1);
    const auto exts = static_cast<std::uint32_t>(ext_labels_.size());
    for (std::uint32_t i = 0; i < f.n; ++i) position[image[i]] = i;
    const std::uint32_t x = image[f.r];
    for (const Adjacent* a = db_.adjacent_begin(x); a != db_.adjacent_end(x); ++a) {
      const std::uint32_t j = position[a->node];
      if (j == none || j == f.r || f.on_path[j] == 0) continue;
      if (f.filtered && f.backward_ok[(std::size_t{f.place[j]} * links + a->label) * 2 + a->way] == 0) continue;
      const std::uint64_t step = backward_step(j, a->label, a->way);
      if (backward_allowed(f, table, j, a->way, step)) steps.push_back(step);
    }
    if (f.grows) {
      for (std::uint32_t k = 0; k < f.path->size(); ++k) {
        const std::uint32_t i = (*f.path)[k];
        const std::uint32_t xi = image[i];
        for (const Adjacent* a = db_.adjacent_begin(xi); a != db_.adjacent_end(xi); ++a) {
          if (position[a->node] != none) continue;
          const std::uint32_t only = adjacent_ext_[static_cast<std::size_t>(a - adjacent_base_)];
          const std::uint32_t* e = only != none ? &adjacent_ext_[static_cast<std::size_t>(a - adjacent_base_)]
                                                : ext_begin(a->node);
          const std::uint32_t* const e_end = only != none ? e + 1 : ext_end(a->node);
          for (; e != e_end; ++e) {
            if (f.filtered && f.forward_ok[((std::size_t{k} * links + a->label) * 2 + a->way) * exts + *e] == 0) continue;
            steps.push_back(forward_step(i, a->label, a->way, *e));
          }
        }
      }
    }
    for (std::uint32_t i = 0; i < f.n; ++i) position[image[i]] = none;
  }

  // Every step that could be held in graph g, found from its labels alone:
  // for a graph without a list.
  std::vector<std::uint64_t> possible_extensions(const Shape& shape, const Frame& f, const Link_table& table,
                                                 std::uint32_t g) const {
    std::vector<std::uint64_t> steps;
    const std::vector<std::uint32_t>& labels = shape.pattern.nodes;
    const std::uint32_t links = std::max<std::uint32_t>(db_.link_label_bound(), 1);
    const auto exts = static_cast<std::uint32_t>(ext_labels_.size());
    for (std::uint32_t x = db_.first_node(g); x < db_.end_node(g); ++x) {
      for (std::uint32_t k = 0; k < f.path->size(); ++k) {
        const std::uint32_t i = (*f.path)[k];
        if (labels[i] != db_.label(x)) continue;
        for (const Adjacent* a = db_.adjacent_begin(x); a != db_.adjacent_end(x); ++a) {
          if (f.grows) {
            for (const std::uint32_t* e = ext_begin(a->node); e != ext_end(a->node); ++e) {
              if (f.filtered && f.forward_ok[((std::size_t{k} * links + a->label) * 2 + a->way) * exts + *e] == 0) continue;
              steps.push_back(forward_step(i, a->label, a->way, *e));
            }
          }
          if (i != f.r) continue;
          for (const std::uint32_t j : *f.path) {
            if (j == f.r || labels[j] != db_.label(a->node)) continue;
            if (f.filtered && f.backward_ok[(std::size_t{f.place[j]} * links + a->label) * 2 + a->way] == 0) continue;
            const std::uint64_t step = backward_step(j, a->label, a->way);
            if (backward_allowed(f, table, j, a->way, step)) steps.push_back(step);
          }
        }
      }
    }
    std::sort(steps.begin(), steps.end());
    steps.erase(std::unique(steps.begin(), steps.end()), steps.end());
    return steps;
  }

  // The child of `shape` by `step`.
  Shape extended(const Shape& shape, std::uint64_t step) const {
    Shape child = shape;
    const std::uint32_t r = shape.rightmost.back();
    if (is_forward(step)) {
      const std::uint32_t i = source_of(step);
      const std::uint32_t added = add_node(child, ext_of(step));
      if (way_of(step) == 0) {
        child.pattern.links.push_back({i, added, link_of(step)});
      } else {
        child.pattern.links.push_back({added, i, link_of(step)});
      }
      while (child.rightmost.back() != i) child.rightmost.pop_back();
      child.rightmost.push_back(added);
    } else {
      const std::uint32_t j = target_of(step);
      if (way_of(step) == 0) {
        child.pattern.links.push_back({r, j, link_of(step)});
      } else {
        child.pattern.links.push_back({j, r, link_of(step)});
      }
    }
    child.steps.push_back(step);
    return child;
  }

  // The admitted children of a pattern, best bound first: the steps along
  // its rightmost path that give the smallest code of their pattern.
  std::vector<Child> expand(const Shape& shape, const Occurrences& occ) {
    if (shape.single) return {};
    const Frame f = frame_of(shape);
    const std::uint32_t n = f.n;
    const Link_table table(shape.pattern, db_.directed());
    slot_of_.clear();
    used_slots_ = 0;
    const auto slot = [&](std::uint64_t step) -> Slot& {
      const std::uint32_t at = slot_of_.find_or_add(step, used_slots_);
      if (at == used_slots_) {
        if (used_slots_ == slots_.size()) slots_.emplace_back();
        Slot& fresh = slots_[used_slots_++];
        fresh.step = step;
        fresh.last_graph = none;
        fresh.undetermined = false;
        fresh.listed.clear();
        fresh.unlisted.clear();
      }
      return slots_[at];
    };
    for (std::size_t k = 0; k < occ.graphs.size(); ++k) {
      const std::uint32_t g = occ.graphs[k];
      steps_met_.clear();
      for (std::uint32_t m = occ.begin[k]; m < occ.begin[k + 1]; ++m) {
        extensions(occ.nodes.data() + std::size_t{m} * n, f, table, steps_met_);
      }
      for (const std::uint64_t step : steps_met_) {
        Slot& s = slot(step);
        if (s.last_graph != g) {
          s.last_graph = g;
          s.listed.push_back(g);
        }
      }
    }
    // A graph without a list: the pattern's maps there are enumerated once
    // (with a budget of steps) and every extension they show is marked, as
    // for a list, until each extension the labels allow is seen. What that
    // leaves open (when the steps ran out) is matched extension by extension.
    std::unique_ptr<Pattern_matcher> parent_maps;
    if (!occ.unlisted.empty()) parent_maps = std::make_unique<Pattern_matcher>(db_, shape.pattern);
    std::vector<std::uint64_t> possible;
    std::vector<char> seen;
    std::size_t r = 0;
    for (const std::uint32_t g : occ.unlisted) {
      if (r < occ.relisted.size() && occ.relisted[r] == g) {
        steps_met_.clear();
        for (std::uint32_t m = occ.relisted_begin[r]; m < occ.relisted_begin[r + 1]; ++m) {
          extensions(occ.relisted_nodes.data() + std::size_t{m} * n, f, table, steps_met_);
        }
        std::sort(steps_met_.begin(), steps_met_.end());
        steps_met_.erase(std::unique(steps_met_.begin(), steps_met_.end()), steps_met_.end());
        for (const std::uint64_t step : steps_met_) slot(step).unlisted.push_back(g);
        ++r;
        continue;
      }
      possible = possible_extensions(shape, f, table, g);
      seen.assign(possible.size(), 0);
      std::size_t left = possible.size();
      // A few times the cap of maps at most: past that, matching each
      // extension on its own settles the rest sooner.
      std::uint64_t maps_left = 4 * std::uint64_t{std::max<std::uint32_t>(options_.occurrence_cap, 1)};
      bool gave_up = false;
      const std::function<bool(const std::uint32_t*)> visit = [&](const std::uint32_t* image) {
        if (maps_left-- == 0) {
          gave_up = true;
          return true;
        }
        steps_met_.clear();
        extensions(image, f, table, steps_met_);
        for (const std::uint64_t step : steps_met_) {
          const auto at = std::lower_bound(possible.begin(), possible.end(), step);
          if (at == possible.end() || *at != step) continue;  // cannot happen: the labels allow every step met
          char& mark = seen[static_cast<std::size_t>(at - possible.begin())];
          if (mark == 0) {
            mark = 1;
            --left;
          }
        }
        return left == 0;
      };
      Match all = left == 0 ? Match::absent : parent_maps->each(g, options_.match_steps, visit);
      if (gave_up) all = Match::undetermined;
      for (std::size_t k = 0; k < possible.size(); ++k) {
        const std::uint64_t step = possible[k];
        if (seen[k] != 0) {
          slot(step).unlisted.push_back(g);
          continue;
        }
        if (all != Match::undetermined) continue;  // every map was seen: absent
        const Shape child = extended(shape, step);
        Pattern_matcher matcher(db_, child.pattern);
        switch (matcher.holds(g, options_.match_steps)) {
          case Match::found:
            slot(step).unlisted.push_back(g);
            break;
          case Match::undetermined:
            slot(step).undetermined = true;
            ++result_.undetermined;
            break;
          case Match::absent:
            break;
        }
      }
    }
    std::vector<Child> children;
    for (std::uint32_t k = 0; k < used_slots_; ++k) {
      Slot& s = slots_[k];
      if (s.undetermined) continue;
      Child child;
      if (!promising(child, s.listed, s.unlisted)) continue;
      child.step = s.step;
      child.shape = extended(shape, s.step);
      if (!first_met(child, s.listed, s.unlisted)) continue;
      child.listed = std::move(s.listed);
      child.unlisted = std::move(s.unlisted);
      children.push_back(std::move(child));
    }
    sort_best_first(children);
    return children;
  }

  // The occurrences of a child, from its parent's.
  void materialize(const Level& level, Child& child) {
    const Occurrences& parent = level.occurrences;
    const std::uint32_t limit = std::max<std::uint32_t>(options_.occurrence_cap, 1);
    const std::uint32_t r = level.shape.rightmost.back();
    Occurrences& occ = child.occurrences;
    occ.width = static_cast<std::uint32_t>(child.shape.pattern.nodes.size());
    std::size_t k = 0;
    for (const std::uint32_t g : child.listed) {
      while (parent.graphs[k] != g) ++k;
      const std::size_t first = occ.nodes.size();
      derive(parent.nodes, parent.begin[k], parent.begin[k + 1], parent.width, r, child.step, occ.nodes);
      if ((occ.nodes.size() - first) / occ.width > limit) {
        occ.nodes.resize(first);
        occ.unlisted.push_back(g);
        ++result_.capped;
        continue;
      }
      occ.graphs.push_back(g);
      occ.begin.push_back(static_cast<std::uint32_t>(first / occ.width));
    }
    occ.begin.push_back(static_cast<std::uint32_t>(occ.maps()));
    // The graphs without the parent's list: from the parent's maps found
    // again, or else by enumerating the child's own maps (a small budget),
    // kept when they are within the cap.
    std::unique_ptr<Pattern_matcher> own_maps;
    std::size_t q = 0;
    for (const std::uint32_t g : child.unlisted) {
      occ.unlisted.push_back(g);
      const std::size_t first = occ.relisted_nodes.size();
      bool kept = false;
      while (q < parent.relisted.size() && parent.relisted[q] < g) ++q;
      if (q < parent.relisted.size() && parent.relisted[q] == g) {
        derive(parent.relisted_nodes, parent.relisted_begin[q], parent.relisted_begin[q + 1], parent.width, r,
               child.step, occ.relisted_nodes);
        kept = (occ.relisted_nodes.size() - first) / occ.width <= limit;
      } else {
        if (!own_maps) own_maps = std::make_unique<Pattern_matcher>(db_, child.shape.pattern);
        std::uint32_t count = 0;
        bool over = false;
        const std::function<bool(const std::uint32_t*)> keep = [&](const std::uint32_t* image) {
          if (count == limit) {
            over = true;
            return true;
          }
          occ.relisted_nodes.insert(occ.relisted_nodes.end(), image, image + occ.width);
          ++count;
          return false;
        };
        const Match all = own_maps->each(g, std::min<std::uint64_t>(options_.match_steps, relist_steps), keep);
        kept = all == Match::absent && !over && count > 0;
      }
      if (!kept) {
        occ.relisted_nodes.resize(first);
        continue;
      }
      occ.relisted.push_back(g);
      occ.relisted_begin.push_back(static_cast<std::uint32_t>(first / occ.width));
    }
    occ.relisted_begin.push_back(static_cast<std::uint32_t>(occ.relisted_nodes.size() / occ.width));
    std::sort(occ.unlisted.begin(), occ.unlisted.end());
    child.materialized = true;
    child.listed.clear();
    child.listed.shrink_to_fit();
    child.unlisted.clear();
    child.unlisted.shrink_to_fit();
  }

  // Appends to `out` the maps of the child by `step` that extend the maps
  // [from, to) (`n` nodes each, rightmost position `r`) in `nodes`: every
  // map of the child there.
  void derive(const std::vector<std::uint32_t>& nodes, std::uint32_t from, std::uint32_t to, std::uint32_t n,
              std::uint32_t r, std::uint64_t step, std::vector<std::uint32_t>& out) const {
    const std::uint32_t link = link_of(step);
    const std::uint32_t way = way_of(step);
    for (std::uint32_t m = from; m < to; ++m) {
      const std::uint32_t* const image = nodes.data() + std::size_t{m} * n;
      if (is_forward(step)) {
        const std::uint32_t x = image[source_of(step)];
        const std::uint32_t ext = ext_of(step);
        for (const Adjacent* a = db_.adjacent_begin(x); a != db_.adjacent_end(x); ++a) {
          if (a->label != link || a->way != way) continue;
          const std::uint32_t only = adjacent_ext_[static_cast<std::size_t>(a - adjacent_base_)];
          if (only != none ? only != ext : !takes(a->node, ext)) continue;
          if (std::find(image, image + n, a->node) != image + n) continue;
          out.insert(out.end(), image, image + n);
          out.push_back(a->node);
        }
      } else {
        const std::uint32_t x = image[r];
        const std::uint32_t y = image[target_of(step)];
        if (way == 0 ? db_.has_link(x, y, link) : db_.has_link(y, x, link)) out.insert(out.end(), image, image + n);
      }
    }
  }

  const Refine_database& db_;
  const std::vector<Seed>& seeds_;
  const Refine_options& options_;
  Score_bound scorer_;
  Canonical_keys keys_;
  std::chrono::steady_clock::time_point start_;
  std::clock_t cpu_start_;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> ext_labels_;  // (node label, self link label + 1 or 0)
  std::vector<std::uint32_t> node_ext_begin_;
  std::vector<std::uint32_t> node_ext_;
  // Per link seen from a node (as the database lists them), the extended
  // label of the other node when it has no self link (its only one), else
  // none: read along with the link.
  const Adjacent* adjacent_base_ = nullptr;
  std::vector<std::uint32_t> adjacent_ext_;
  // Keys of the patterns taken with a code too costly to check.
  std::unordered_set<Pattern_key, Pattern_key_hash> unchecked_;
  std::vector<Link_type> link_types_;
  std::unordered_set<Pattern_key, Pattern_key_hash> seed_keys_;
  std::vector<Entry> top_;  // the best so far, in the reported order
  Refine_result result_;
  Slot_index slot_of_;
  std::vector<std::uint64_t> steps_met_;  // the steps of one graph's maps, in order
  std::vector<Slot> slots_;
  std::uint32_t used_slots_ = 0;
  std::vector<std::uint32_t> counts_;
  // Per data node, its position in the map being extended (none elsewhere).
  std::vector<std::uint32_t> position_of_;
};

}  // namespace

Refine_result refine(const Refine_database& database, const std::vector<Seed>& seeds,
                     const Good_pair_evaluation_function& function, const Refine_options& options) {
  return Search(database, seeds, function, options).run();
}

}  // namespace murex::refine
