#include "refine/refinement.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "eval/good_pair_evaluation.h"
#include "refine/canonical_key.h"
#include "refine/pattern_matcher.h"
#include "refine/pattern_symmetry.h"
#include "refine/score_bound.h"

namespace murex::refine {
namespace {

constexpr std::uint32_t label_limit = 1u << 24;
constexpr std::uint32_t node_limit = 4096;
constexpr std::uint32_t none = 0xffffffffu;
// Steps of the search for a pattern's own maps in a graph where its parent
// kept no list.
constexpr std::uint64_t relist_steps = 100'000;

// One-link extensions of a pattern, packed: kind (2 bits), way (1 bit), the
// position extended (12 bits), the new node's label or the other position
// (24 bits), the link label (24 bits).
enum class Kind : std::uint64_t { grow = 0, close = 1, self = 2 };

std::uint64_t grow_key(std::uint32_t i, std::uint32_t node_label, std::uint32_t link, std::uint32_t way) {
  return (std::uint64_t{way} << 61) | (std::uint64_t{i} << 48) | (std::uint64_t{node_label} << 24) | link;
}
std::uint64_t close_key(std::uint32_t i, std::uint32_t j, std::uint32_t link) {
  return (std::uint64_t{1} << 62) | (std::uint64_t{i} << 48) | (std::uint64_t{j} << 24) | link;
}
std::uint64_t self_key(std::uint32_t i, std::uint32_t link) {
  return (std::uint64_t{2} << 62) | (std::uint64_t{i} << 48) | link;
}
Kind kind_of(std::uint64_t key) { return static_cast<Kind>(key >> 62); }
std::uint32_t way_of(std::uint64_t key) { return static_cast<std::uint32_t>(key >> 61 & 1); }
std::uint32_t position_of(std::uint64_t key) { return static_cast<std::uint32_t>(key >> 48 & 0xfff); }
std::uint32_t middle_of(std::uint64_t key) { return static_cast<std::uint32_t>(key >> 24 & 0xffffff); }
std::uint32_t link_of(std::uint64_t key) { return static_cast<std::uint32_t>(key & 0xffffff); }

Refine_pattern extended(const Refine_pattern& parent, std::uint64_t key) {
  Refine_pattern child = parent;
  const std::uint32_t i = position_of(key);
  switch (kind_of(key)) {
    case Kind::grow: {
      const auto added = static_cast<std::uint32_t>(child.nodes.size());
      child.nodes.push_back(middle_of(key));
      if (way_of(key) == 0) {
        child.links.push_back({i, added, link_of(key)});
      } else {
        child.links.push_back({added, i, link_of(key)});
      }
      break;
    }
    case Kind::close:
      child.links.push_back({i, middle_of(key), link_of(key)});
      break;
    case Kind::self:
      child.links.push_back({i, i, link_of(key)});
      break;
  }
  return child;
}

// The occurrences of one pattern: per graph with a list, its maps (the
// pattern's positions to the graph's nodes, `width` numbers each), one per
// class of maps that differ by an automorphism of the pattern (the smallest
// of the class: every map is a listed one composed with an automorphism);
// and the graphs that hold the pattern but keep no list.
struct Occurrences {
  std::uint32_t width = 0;
  Pattern_symmetry symmetry;
  std::vector<std::uint32_t> graphs;  // ascending
  std::vector<std::uint32_t> begin;   // per graph, its first map; one more entry ends the last
  std::vector<std::uint32_t> nodes;
  std::vector<std::uint32_t> unlisted;  // ascending
  // Of the unlisted graphs, those where the pattern's maps were found again
  // within the cap (an ancestor had too many there): their maps, as above.
  // They are counted where unlisted graphs are, so the order in which
  // extensions are met stays that of matching them.
  std::vector<std::uint32_t> relisted;  // ascending
  std::vector<std::uint32_t> relisted_begin;
  std::vector<std::uint32_t> relisted_nodes;

  std::size_t maps() const { return width == 0 ? 0 : nodes.size() / width; }
};

// A pattern waiting to be expanded.
struct Child {
  Refine_pattern pattern;
  std::uint64_t key = 0;                // the extension of the level's pattern it is
  std::vector<std::uint32_t> listed;    // graphs with the parent's list that hold it
  std::vector<std::uint32_t> unlisted;  // graphs without the parent's list that hold it
  double bound = 0.0;
  double score = 0.0;
  std::uint32_t support = 0;  // graphs that hold it
  bool materialized = false;
  Occurrences occurrences;  // when materialized
};

struct Level {
  Refine_pattern pattern;
  Occurrences occurrences;
  std::vector<Child> pending;
  std::size_t next = 0;
};

struct Slot {
  std::uint64_t key = 0;
  std::uint32_t last_graph = none;
  bool undetermined = false;
  std::vector<std::uint32_t> listed;
  std::vector<std::uint32_t> unlisted;
};

// Extension keys to slot numbers for one expansion: open addressing with
// linear probing, emptied in time proportional to what was put in.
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

// Extension keys to slot numbers for one expansion, as a direct table when
// the pattern's positions and the label alphabets are small enough (as in
// molecules): grow keys by (position, way, node label, link label), close
// keys by (position, position, link label), self keys by (position, link
// label). Cells hold `none` between expansions.
class Dense_index {
 public:
  static constexpr std::size_t max_cells = std::size_t{1} << 20;

  void configure(std::uint32_t n, std::uint32_t node_labels, std::uint32_t link_labels) {
    n_ = n;
    node_labels_ = std::max<std::uint32_t>(node_labels, 1);
    link_labels_ = std::max<std::uint32_t>(link_labels, 1);
    const std::size_t grow = std::size_t{n} * 2 * node_labels_ * link_labels_;
    const std::size_t close = std::size_t{n} * n * link_labels_;
    const std::size_t self = std::size_t{n} * link_labels_;
    close_at_ = grow;
    self_at_ = grow + close;
    const std::size_t total = grow + close + self;
    active_ = total <= max_cells;
    if (active_ && cells_.size() < total) cells_.resize(total, none);
  }
  bool active() const { return active_; }
  std::uint32_t& cell(std::uint64_t key) {
    const std::uint32_t i = position_of(key);
    const std::uint32_t link = link_of(key);
    switch (kind_of(key)) {
      case Kind::grow:
        return cells_[((std::size_t{i} * 2 + way_of(key)) * node_labels_ + middle_of(key)) * link_labels_ + link];
      case Kind::close:
        return cells_[close_at_ + (std::size_t{i} * n_ + middle_of(key)) * link_labels_ + link];
      case Kind::self:
        break;
    }
    return cells_[self_at_ + std::size_t{i} * link_labels_ + link];
  }

 private:
  std::vector<std::uint32_t> cells_;
  std::uint32_t n_ = 0;
  std::uint32_t node_labels_ = 1;
  std::uint32_t link_labels_ = 1;
  std::size_t close_at_ = 0;
  std::size_t self_at_ = 0;
  bool active_ = false;
};

// A pattern among the best so far, with what orders it.
struct Entry {
  Refined_pattern found;
  std::uint32_t support = 0;
  Pattern_key key;
};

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
        position_of_(database.graph_count() == 0 ? 0 : database.end_node(static_cast<std::uint32_t>(database.graph_count() - 1)), none) {}

  Refine_result run() {
    if (db_.node_label_bound() > label_limit || db_.link_label_bound() > label_limit) {
      throw std::invalid_argument("refinement: more than 2^24 node or link labels");
    }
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
      deeper.pattern = std::move(child.pattern);
      deeper.occurrences = std::move(child.occurrences);
      child = Child{};
      deeper.pending = expand(deeper.pattern, deeper.occurrences);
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
  double elapsed() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }

  bool out_of_budget() const {
    if (options_.max_expanded != 0 && result_.expanded >= options_.max_expanded) return true;
    return options_.seconds > 0.0 && elapsed() >= options_.seconds;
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

  // Enters a pattern into the best k when the reported order puts it before
  // the k-th (refinement.h).
  void offer(Refined_pattern candidate, std::uint32_t support, const Pattern_key& key) {
    if (std::isnan(candidate.score)) return;
    const std::size_t k = std::max<std::size_t>(options_.top, 1);
    const auto before = [&](const Entry& e) { return precedes(candidate.score, support, key, e); };
    if (top_.size() >= k && !before(top_.back())) return;
    const auto at = std::find_if(top_.begin(), top_.end(), before);
    top_.insert(at, Entry{std::move(candidate), support, key});
    if (top_.size() > k) top_.pop_back();
  }

  static bool precedes(double score, std::uint32_t support, const Pattern_key& key, const Entry& e) {
    if (score != e.found.score) return score > e.found.score;
    if (support != e.support) return support > e.support;
    return key < e.key;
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

  // Then by its shape (child.pattern set): kept when not met before, and
  // offered to the best list.
  bool first_met(const Child& child, const std::vector<std::uint32_t>& listed,
                 const std::vector<std::uint32_t>& unlisted) {
    const auto [at, inserted] = visited_.insert(keys_.key(child.pattern));
    if (!inserted) return false;
    ++result_.distinct;
    if (seed_keys_.count(*at) == 0) offer({child.pattern, sets_of(listed, unlisted), child.score, -1}, child.support, *at);
    return true;
  }

  static void sort_best_first(std::vector<Child>& children) {
    std::stable_sort(children.begin(), children.end(), [](const Child& a, const Child& b) {
      if (a.bound != b.bound) return a.bound > b.bound;
      return a.score > b.score;
    });
  }

  // Every single-link pattern, with its occurrences.
  Level roots() {
    // (node label, other node label or none for a self link, link label)
    std::map<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>, std::size_t> index;
    std::vector<Child> all;
    const auto add = [&](std::uint32_t lx, std::uint32_t ly, std::uint32_t link, std::uint32_t g, std::uint32_t a,
                         std::uint32_t b) {
      const auto [at, inserted] = index.emplace(std::make_tuple(lx, ly, link), all.size());
      if (inserted) {
        all.emplace_back();
        Child& root = all.back();
        if (ly == none) {
          root.pattern = Refine_pattern{{lx}, {{0, 0, link}}};
        } else {
          root.pattern = Refine_pattern{{lx, ly}, {{0, 1, link}}};
        }
        root.materialized = true;
        root.occurrences.width = ly == none ? 1 : 2;
        root.occurrences.symmetry = Pattern_symmetry(root.pattern, db_.directed());
      }
      Occurrences& occ = all[at->second].occurrences;
      const std::uint32_t image[2] = {a, b};
      if (!occ.symmetry.representative(image)) return;
      if (occ.graphs.empty() || occ.graphs.back() != g) {
        occ.graphs.push_back(g);
        occ.begin.push_back(static_cast<std::uint32_t>(occ.maps()));
      }
      occ.nodes.push_back(a);
      if (occ.width == 2) occ.nodes.push_back(b);
    };
    for (std::uint32_t g = 0; g < db_.graph_count(); ++g) {
      for (std::uint32_t x = db_.first_node(g); x < db_.end_node(g); ++x) {
        const std::uint32_t lx = db_.label(x);
        for (const Adjacent* a = db_.adjacent_begin(x); a != db_.adjacent_end(x); ++a) {
          const std::uint32_t ly = db_.label(a->node);
          // Each link once (directed: from its source; undirected: from its
          // end with the smaller label, or the smaller node when the labels
          // are alike and the other map differs by the pattern's automorphism).
          if (db_.directed() ? a->way != 0 : lx > ly) continue;
          add(lx, ly, a->label, g, x, a->node);
        }
        for (const std::uint32_t* s = db_.self_begin(x); s != db_.self_end(x); ++s) add(lx, none, *s, g, x, x);
      }
    }
    Level level;
    for (Child& child : all) {
      Occurrences& occ = child.occurrences;
      occ.begin.push_back(static_cast<std::uint32_t>(occ.maps()));
      cap(occ);
      if (promising(child, occ.graphs, occ.unlisted) && first_met(child, occ.graphs, occ.unlisted)) {
        level.pending.push_back(std::move(child));
      }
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
    kept.symmetry = occ.symmetry;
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

  // Appends to `keys` every one-link extension the map `image` of a pattern
  // (with link table `table`) has in the data, in a tight loop of its own:
  // the keys are counted afterwards, per graph.
  void extensions(const std::uint32_t* image, std::uint32_t n, const Link_table& table,
                  std::vector<std::uint64_t>& keys) {
    const bool directed = db_.directed();
    const bool grows = n + 1 < node_limit;
    std::uint32_t* const position = position_of_.data();
    for (std::uint32_t i = 0; i < n; ++i) position[image[i]] = i;
    for (std::uint32_t i = 0; i < n; ++i) {
      const std::uint32_t x = image[i];
      const Adjacent* const end = db_.adjacent_end(x);
      // Each link of the pattern at i takes a link of x of its own (another
      // node, or the other way): when they are all of x's links, x has
      // nothing to offer but links to itself.
      const bool saturated = end - db_.adjacent_begin(x) == std::ptrdiff_t{degree_[i]};
      for (const Adjacent* a = saturated ? end : db_.adjacent_begin(x); a != end; ++a) {
        const std::uint32_t j = position[a->node];
        if (j != none) {
          if ((directed ? a->way == 0 : i < j) && table.at(i, j) == 0) keys.push_back(close_key(i, j, a->label));
        } else if (grows) {
          keys.push_back(grow_key(i, db_.label(a->node), a->label, a->way));
        }
      }
      if (table.at(i, i) == 0) {
        for (const std::uint32_t* s = db_.self_begin(x); s != db_.self_end(x); ++s) keys.push_back(self_key(i, *s));
      }
    }
    for (std::uint32_t i = 0; i < n; ++i) position[image[i]] = none;
  }

  // Every extension that could be held in graph g, found from its labels
  // alone: for a graph without a list.
  std::vector<std::uint64_t> possible_extensions(const Refine_pattern& pattern, const Link_table& table,
                                                 std::uint32_t g) const {
    const auto n = static_cast<std::uint32_t>(pattern.nodes.size());
    const bool directed = db_.directed();
    std::vector<std::uint64_t> keys;
    for (std::uint32_t x = db_.first_node(g); x < db_.end_node(g); ++x) {
      for (std::uint32_t i = 0; i < n; ++i) {
        if (pattern.nodes[i] != db_.label(x)) continue;
        for (const Adjacent* a = db_.adjacent_begin(x); a != db_.adjacent_end(x); ++a) {
          const std::uint32_t ly = db_.label(a->node);
          if (n + 1 < node_limit) keys.push_back(grow_key(i, ly, a->label, a->way));
          for (std::uint32_t j = 0; j < n; ++j) {
            if (j == i || pattern.nodes[j] != ly) continue;
            if (directed) {
              if (a->way == 0 && table.at(i, j) == 0) keys.push_back(close_key(i, j, a->label));
            } else if (table.at(i, j) == 0) {
              keys.push_back(close_key(std::min(i, j), std::max(i, j), a->label));
            }
          }
        }
        if (table.at(i, i) == 0) {
          for (const std::uint32_t* s = db_.self_begin(x); s != db_.self_end(x); ++s) keys.push_back(self_key(i, *s));
        }
      }
    }
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
  }

  // The key of the extension `key` up to the pattern's automorphisms: the
  // smallest position of its orbit (a new node, a self link), the smallest
  // pair of its orbit (a link between two positions). Extensions at
  // positions of one orbit make the same pattern.
  std::uint64_t canonical(std::uint64_t key, const Pattern_symmetry& symmetry) const {
    const std::uint32_t i = position_of(key);
    switch (kind_of(key)) {
      case Kind::grow:
        return grow_key(symmetry.orbit_min(i), middle_of(key), link_of(key), way_of(key));
      case Kind::close: {
        const auto [a, b] = symmetry.pair_min(i, middle_of(key), !db_.directed());
        return close_key(a, b, link_of(key));
      }
      case Kind::self:
        break;
    }
    return self_key(symmetry.orbit_min(i), link_of(key));
  }
  void canonicalize(std::vector<std::uint64_t>& keys, const Pattern_symmetry& symmetry) const {
    if (symmetry.trivial()) return;
    for (std::uint64_t& key : keys) key = canonical(key, symmetry);
  }

  // The admitted extensions of a pattern, best bound first. Each extension
  // is counted up to the pattern's automorphisms (its maps are one per
  // class, canonical() above).
  std::vector<Child> expand(const Refine_pattern& pattern, const Occurrences& occ) {
    const auto n = static_cast<std::uint32_t>(pattern.nodes.size());
    const Pattern_symmetry& symmetry = occ.symmetry;
    const Link_table table(pattern, db_.directed());
    degree_.assign(n, 0);
    for (std::uint32_t i = 0; i < n; ++i) {
      for (std::uint32_t j = 0; j < n; ++j) {
        if (j == i) continue;
        degree_[i] += table.at(i, j) != 0 ? 1 : 0;
        if (db_.directed()) degree_[i] += table.at(j, i) != 0 ? 1 : 0;
      }
    }
    slot_of_.clear();
    used_slots_ = 0;
    // Extension keys to slots: a direct table over (position, kind, labels)
    // when it is small enough, else the hash index. Either way a slot is
    // made in the order its key is first met, so children come out in the
    // same order. Slots are reused from one expansion to the next, with
    // their storage.
    dense_.configure(n, db_.node_label_bound(), db_.link_label_bound());
    const auto slot_number = [&](std::uint64_t key) -> std::uint32_t {
      if (!dense_.active()) return slot_of_.find_or_add(key, used_slots_);
      std::uint32_t& cell = dense_.cell(key);
      if (cell == none) cell = used_slots_;
      return cell;
    };
    const auto slot = [&](std::uint64_t key) -> Slot& {
      const std::uint32_t at = slot_number(key);
      if (at == used_slots_) {
        if (used_slots_ == slots_.size()) slots_.emplace_back();
        Slot& fresh = slots_[used_slots_++];
        fresh.key = key;
        fresh.last_graph = none;
        fresh.undetermined = false;
        fresh.listed.clear();
        fresh.unlisted.clear();
      }
      return slots_[at];
    };
    for (std::size_t k = 0; k < occ.graphs.size(); ++k) {
      const std::uint32_t g = occ.graphs[k];
      keys_met_.clear();
      for (std::uint32_t m = occ.begin[k]; m < occ.begin[k + 1]; ++m) {
        extensions(occ.nodes.data() + std::size_t{m} * n, n, table, keys_met_);
      }
      canonicalize(keys_met_, symmetry);
      for (const std::uint64_t key : keys_met_) {
        Slot& s = slot(key);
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
    if (!occ.unlisted.empty()) parent_maps = std::make_unique<Pattern_matcher>(db_, pattern);
    std::vector<std::uint64_t> possible;
    std::vector<char> seen;
    std::size_t r = 0;
    for (const std::uint32_t g : occ.unlisted) {
      if (r < occ.relisted.size() && occ.relisted[r] == g) {
        keys_met_.clear();
        for (std::uint32_t m = occ.relisted_begin[r]; m < occ.relisted_begin[r + 1]; ++m) {
          extensions(occ.relisted_nodes.data() + std::size_t{m} * n, n, table, keys_met_);
        }
        canonicalize(keys_met_, symmetry);
        std::sort(keys_met_.begin(), keys_met_.end());
        keys_met_.erase(std::unique(keys_met_.begin(), keys_met_.end()), keys_met_.end());
        for (const std::uint64_t key : keys_met_) slot(key).unlisted.push_back(g);
        ++r;
        continue;
      }
      possible = possible_extensions(pattern, table, g);
      if (!symmetry.trivial()) {
        canonicalize(possible, symmetry);
        std::sort(possible.begin(), possible.end());
        possible.erase(std::unique(possible.begin(), possible.end()), possible.end());
      }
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
        keys_met_.clear();
        extensions(image, n, table, keys_met_);
        canonicalize(keys_met_, symmetry);
        for (const std::uint64_t key : keys_met_) {
          const auto at = std::lower_bound(possible.begin(), possible.end(), key);
          if (at == possible.end() || *at != key) continue;  // cannot happen: the labels allow every key met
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
        const std::uint64_t key = possible[k];
        if (seen[k] != 0) {
          slot(key).unlisted.push_back(g);
          continue;
        }
        if (all != Match::undetermined) continue;  // every map was seen: absent
        const Refine_pattern child = extended(pattern, key);
        Pattern_matcher matcher(db_, child);
        switch (matcher.holds(g, options_.match_steps)) {
          case Match::found:
            slot(key).unlisted.push_back(g);
            break;
          case Match::undetermined:
            slot(key).undetermined = true;
            ++result_.undetermined;
            break;
          case Match::absent:
            break;
        }
      }
    }
    if (dense_.active()) {
      for (std::uint32_t k = 0; k < used_slots_; ++k) dense_.cell(slots_[k].key) = none;
    }
    std::vector<Child> children;
    for (std::uint32_t k = 0; k < used_slots_; ++k) {
      Slot& s = slots_[k];
      if (s.undetermined) continue;
      Child child;
      if (!promising(child, s.listed, s.unlisted)) continue;
      child.key = s.key;
      child.pattern = extended(pattern, s.key);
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
    const std::uint32_t n = parent.width;
    const std::uint64_t key = child.key;
    const std::uint32_t limit = std::max<std::uint32_t>(options_.occurrence_cap, 1);
    Occurrences& occ = child.occurrences;
    occ.width = kind_of(key) == Kind::grow ? n + 1 : n;
    occ.symmetry = Pattern_symmetry(child.pattern, db_.directed());
    std::size_t k = 0;
    for (const std::uint32_t g : child.listed) {
      while (parent.graphs[k] != g) ++k;
      const std::size_t first = occ.nodes.size();
      derive(parent.nodes, parent.begin[k], parent.begin[k + 1], parent.symmetry, key, occ.symmetry, occ.nodes);
      if ((occ.nodes.size() - first) / occ.width > limit) {
        occ.nodes.resize(first);
        occ.unlisted.push_back(g);
        ++result_.capped;
        continue;
      }
      occ.graphs.push_back(g);
      occ.begin.push_back(static_cast<std::uint32_t>((first) / occ.width));
    }
    occ.begin.push_back(static_cast<std::uint32_t>(occ.maps()));
    // The graphs without the parent's list: from the parent's maps found
    // again, or else by enumerating the child's own maps (a small budget),
    // kept when they are within the cap.
    std::unique_ptr<Pattern_matcher> own_maps;
    std::size_t r = 0;
    for (const std::uint32_t g : child.unlisted) {
      occ.unlisted.push_back(g);
      const std::size_t first = occ.relisted_nodes.size();
      bool kept = false;
      while (r < parent.relisted.size() && parent.relisted[r] < g) ++r;
      if (r < parent.relisted.size() && parent.relisted[r] == g) {
        derive(parent.relisted_nodes, parent.relisted_begin[r], parent.relisted_begin[r + 1], parent.symmetry, key,
               occ.symmetry, occ.relisted_nodes);
        kept = (occ.relisted_nodes.size() - first) / occ.width <= limit;
      } else {
        if (!own_maps) own_maps = std::make_unique<Pattern_matcher>(db_, child.pattern);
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
        if (kept && !occ.symmetry.trivial()) {  // every map was met: keep one per class
          std::size_t to = first;
          for (std::size_t from = first; from < occ.relisted_nodes.size(); from += occ.width) {
            if (!occ.symmetry.representative(occ.relisted_nodes.data() + from)) continue;
            std::copy_n(occ.relisted_nodes.begin() + static_cast<std::ptrdiff_t>(from), occ.width,
                        occ.relisted_nodes.begin() + static_cast<std::ptrdiff_t>(to));
            to += occ.width;
          }
          occ.relisted_nodes.resize(to);
        }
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

  // Appends to `out` the maps of the extension `key` of a pattern that
  // extend its maps [from, to) in `nodes`, each composed with every
  // automorphism of the pattern (`parent`): every map of the extension. Of
  // those, only the smallest of each class under the extension's own
  // automorphisms (`child`) is kept.
  void derive(const std::vector<std::uint32_t>& nodes, std::uint32_t from, std::uint32_t to,
              const Pattern_symmetry& parent, std::uint64_t key, const Pattern_symmetry& child,
              std::vector<std::uint32_t>& out) {
    const auto n = static_cast<std::uint32_t>(parent.perm(0).size());
    const std::uint32_t i = position_of(key);
    const std::uint32_t middle = middle_of(key);
    const std::uint32_t link = link_of(key);
    const std::uint32_t way = way_of(key);
    const auto keep_last = [&](std::size_t at) {
      if (!child.trivial() && !child.representative(out.data() + at)) out.resize(at);
    };
    permuted_.resize(n);
    for (std::uint32_t m = from; m < to; ++m) {
      const std::uint32_t* const listed = nodes.data() + std::size_t{m} * n;
      for (std::size_t s = 0; s < parent.size(); ++s) {
        const std::uint32_t* image = listed;
        if (s > 0) {
          const std::vector<std::uint32_t>& perm = parent.perm(s);
          for (std::uint32_t p = 0; p < n; ++p) permuted_[p] = listed[perm[p]];
          image = permuted_.data();
        }
        switch (kind_of(key)) {
          case Kind::grow: {
            const std::uint32_t x = image[i];
            for (const Adjacent* a = db_.adjacent_begin(x); a != db_.adjacent_end(x); ++a) {
              if (a->label != link || a->way != way || db_.label(a->node) != middle) continue;
              if (std::find(image, image + n, a->node) != image + n) continue;  // rare: labels matched
              const std::size_t at = out.size();
              out.insert(out.end(), image, image + n);
              out.push_back(a->node);
              keep_last(at);
            }
            break;
          }
          case Kind::close:
            if (db_.has_link(image[i], image[middle], link)) {
              const std::size_t at = out.size();
              out.insert(out.end(), image, image + n);
              keep_last(at);
            }
            break;
          case Kind::self:
            if (db_.has_self(image[i], link)) {
              const std::size_t at = out.size();
              out.insert(out.end(), image, image + n);
              keep_last(at);
            }
            break;
        }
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
  std::unordered_set<Pattern_key, Pattern_key_hash> visited_;
  std::unordered_set<Pattern_key, Pattern_key_hash> seed_keys_;
  std::vector<Entry> top_;  // the best so far, in the reported order
  Refine_result result_;
  Slot_index slot_of_;
  Dense_index dense_;
  std::vector<std::uint64_t> keys_met_;  // the extension keys of one graph's maps, in order
  std::vector<Slot> slots_;
  std::uint32_t used_slots_ = 0;
  std::vector<std::uint32_t> counts_;
  std::vector<std::uint32_t> permuted_;
  std::vector<std::uint32_t> degree_;  // per position of the pattern expanded, its links to other positions  // a listed map composed with an automorphism
  // Per data node, its position in the map being extended (none elsewhere).
  std::vector<std::uint32_t> position_of_;
};

}  // namespace

Refine_result refine(const Refine_database& database, const std::vector<Seed>& seeds,
                     const Good_pair_evaluation_function& function, const Refine_options& options) {
  return Search(database, seeds, function, options).run();
}

}  // namespace murex::refine
