#include "report/subgraph_matcher.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <set>
#include <tuple>

namespace murex::report {
namespace {

using Around = std::pair<std::uint32_t, int>;

bool covers_range(const Around* have, const Around* have_end, const Around* need, const Around* need_end) {
  for (; need != need_end; ++need) {
    while (have != have_end && have->first < need->first) ++have;
    if (have == have_end || have->first != need->first || have->second < need->second) return false;
  }
  return true;
}

// The search's working memory, one per thread, grown to the largest graph
// seen and left clean (every mark undone) after each search.
struct Search_state {
  std::vector<std::uint32_t> image;  // by step
  std::vector<char> used;            // by graph node
  std::vector<std::int32_t> owner;  // by graph node: the deferred group whose node it stands for, or -1
  std::vector<std::vector<std::uint32_t>> candidates;  // by deferred group
  std::vector<std::size_t> free_from;  // by deferred group: its candidates before this one are taken
  std::vector<std::uint32_t> placed;   // by deferred group: its nodes placed so far
  std::vector<std::uint32_t> visited;  // by deferred group: the augmenting search that visited it
  std::uint32_t stamp = 0;
  std::vector<std::uint32_t> group_order;
  std::uint64_t steps = 0;
  std::uint64_t budget = 0;
  bool out_of_budget = false;

  void fit(std::size_t nodes, std::size_t steps_count, std::size_t groups) {
    if (used.size() < nodes) {
      used.resize(nodes, 0);
      owner.resize(nodes, -1);
    }
    if (image.size() < steps_count) image.resize(steps_count);
    if (candidates.size() < groups) {
      candidates.resize(groups);
      free_from.resize(groups);
      placed.resize(groups);
      visited.resize(groups, 0);
    }
  }
  // Counts one step; false once the budget is spent.
  bool step() {
    if (budget != 0 && ++steps > budget) out_of_budget = true;
    return !out_of_budget;
  }
};

thread_local Search_state state;

class Search {
 public:
  // `map`, when given, receives the map found (by pattern node).
  Search(const Flat_graph& pattern, const std::vector<Match_plan::Step>& steps,
         const std::vector<Match_plan::Deferred_group>& deferred, const Flat_graph& graph, std::uint32_t* map)
      : p_(pattern), steps_(steps), deferred_(deferred), g_(graph), st_(state), map_(map) {}

  // Every map (up to `limit`) goes to `all` instead of the first one
  // ending the search (no deferred nodes then).
  void collect(std::vector<std::vector<std::uint32_t>>* all, std::size_t limit) {
    all_ = all;
    limit_ = limit;
  }

  // The nodes `given_nodes[0, given)` mapped to witness[0, given), each
  // checked against its self links and `checks` ((its position, a link to a
  // node given before it), by position), then the steps searched, the first
  // of them standing at position `given`.
  bool extend_from(const std::uint32_t* witness, const std::uint32_t* given_nodes, std::size_t given,
                   const std::vector<std::pair<std::uint32_t, Match_plan::Link_check>>& checks) {
    base_ = given;
    given_nodes_ = given_nodes;
    std::size_t k = 0;
    std::size_t c = 0;
    bool fit = true;
    for (; k < given && fit; ++k) {
      const std::uint32_t node = given_nodes[k];
      const std::uint32_t v = witness[k];
      fit = v < g_.size() && !st_.used[v] && g_.label[v] == p_.label[node] && self_fit(node, v);
      for (; fit && c < checks.size() && checks[c].first == k; ++c) fit = link_fits(checks[c].second, v);
      if (!fit) break;
      st_.used[v] = 1;
      st_.image[k] = v;
    }
    const bool found = fit && extend(given);
    for (std::size_t j = 0; j < k; ++j) st_.used[st_.image[j]] = 0;
    return found;
  }

  bool extend(std::size_t k) {
    if (k == base_ + steps_.size()) return place_deferred();
    const Match_plan::Step& step = steps_[k - base_];
    const int label = p_.label[step.node];
    if (step.links.empty()) {
      const auto [first, last] = g_.labelled(label);
      for (const std::uint32_t* v = first; v != last; ++v) {
        if (!st_.step()) return false;
        if (attempt(k, *v, nullptr)) return true;
        if (st_.out_of_budget) return false;
      }
      return false;
    }
    const Match_plan::Link_check* anchor = cheapest(step.links);
    const auto [first, last] = reached(*anchor);
    for (const Neighbour* e = first; e != last; ++e) {
      if (!st_.step()) return false;
      if (g_.label[e->node] != label || !labels_fit(*e, *anchor)) continue;
      if (attempt(k, e->node, anchor)) return true;
      if (st_.out_of_budget) return false;
    }
    return false;
  }

 private:
  // The graph nodes linked to the image of `check`'s step as the check asks
  // (with the labels of the links), as a range.
  std::pair<const Neighbour*, const Neighbour*> reached(const Match_plan::Link_check& check) const {
    const std::uint32_t w = st_.image[check.step];
    // The node being mapped links to w: its candidates are the nodes whose links enter w.
    if (g_.directed && check.leaving) return {g_.in.data() + g_.in_at[w], g_.in.data() + g_.in_at[w + 1]};
    return {g_.out.data() + g_.out_at[w], g_.out.data() + g_.out_at[w + 1]};
  }

  const Match_plan::Link_check* cheapest(const std::vector<Match_plan::Link_check>& links) const {
    const Match_plan::Link_check* best = &links[0];
    std::size_t fewest = SIZE_MAX;
    for (const Match_plan::Link_check& check : links) {
      const auto [first, last] = reached(check);
      const auto count = static_cast<std::size_t>(last - first);
      if (count < fewest) {
        fewest = count;
        best = &check;
      }
    }
    return best;
  }

  bool labels_fit(const Neighbour& e, const Match_plan::Link_check& check) const {
    return includes_labels(g_.link_labels.data() + e.labels_at, e.label_count, p_.link_labels.data() + check.labels_at,
                           check.label_count);
  }

  // Whether graph node v can stand for pattern node `node`: labels, self
  // links, neighbourhood counts, and every link to mapped nodes but `skip`.
  bool fits(std::uint32_t node, std::uint32_t v, const std::vector<Match_plan::Link_check>& links,
            const Match_plan::Link_check* skip) const {
    if (st_.used[v] || (p_.around_bits[node] & ~g_.around_bits[v]) != 0) return false;
    if (!includes_labels(g_.self_labels.data() + g_.self_at[v], g_.self_at[v + 1] - g_.self_at[v],
                         p_.self_labels.data() + p_.self_at[node], p_.self_at[node + 1] - p_.self_at[node])) {
      return false;
    }
    if (!covers_range(g_.around.data() + g_.around_at[v], g_.around.data() + g_.around_at[v + 1],
                      p_.around.data() + p_.around_at[node], p_.around.data() + p_.around_at[node + 1])) {
      return false;
    }
    return links_fit(links, v, skip);
  }

  bool self_fit(std::uint32_t node, std::uint32_t v) const {
    return includes_labels(g_.self_labels.data() + g_.self_at[v], g_.self_at[v + 1] - g_.self_at[v],
                           p_.self_labels.data() + p_.self_at[node], p_.self_at[node + 1] - p_.self_at[node]);
  }
  bool link_fits(const Match_plan::Link_check& check, std::uint32_t v) const {
    const std::uint32_t w = st_.image[check.step];
    const Neighbour* e = (g_.directed && !check.leaving) ? g_.find_out(w, v) : g_.find_out(v, w);
    return e != nullptr && labels_fit(*e, check);
  }
  // The core's images by pattern node (the given nodes', then the steps').
  void write_map(std::uint32_t* out) const {
    for (std::size_t k = 0; k < base_; ++k) out[given_nodes_[k]] = st_.image[k];
    for (std::size_t j = 0; j < steps_.size(); ++j) out[steps_[j].node] = st_.image[base_ + j];
  }

  // Whether v has every link of `links` (but `skip`) to the images of their steps.
  bool links_fit(const std::vector<Match_plan::Link_check>& links, std::uint32_t v,
                 const Match_plan::Link_check* skip) const {
    for (const Match_plan::Link_check& check : links) {
      if (&check == skip) continue;
      const std::uint32_t w = st_.image[check.step];
      const Neighbour* e = (g_.directed && !check.leaving) ? g_.find_out(w, v) : g_.find_out(v, w);
      if (e == nullptr || !labels_fit(*e, check)) return false;
    }
    return true;
  }
  bool attempt(std::size_t k, std::uint32_t v, const Match_plan::Link_check* anchor) {
    const Match_plan::Step& step = steps_[k - base_];
    if (step.after >= 0 && v <= st_.image[static_cast<std::size_t>(step.after)]) return false;
    if (!fits(step.node, v, step.links, anchor)) return false;
    st_.used[v] = 1;
    st_.image[k] = v;
    const bool found = extend(k + 1);
    st_.used[v] = 0;
    return found;
  }

  // Places every deferred node at once: each group's candidates, then a
  // matching of the groups' nodes to distinct candidates. The nodes of a
  // group are interchangeable, so the matching is one of groups with a
  // capacity (their node counts) to candidates: an augmenting path passes
  // each group at most once, and a group takes its next free candidate
  // from a cursor (a candidate once taken is never freed, only passed on),
  // so a star of many identical leaves meets a hub in one pass over the
  // hub's neighbours, and the rest costs at most the groups' candidates per
  // node placed.
  bool place_deferred() {
    if (deferred_.empty()) {
      if (all_ != nullptr) {
        all_->emplace_back(base_ + steps_.size());
        write_map(all_->back().data());
        return all_->size() >= limit_;
      }
      if (map_ != nullptr) write_map(map_);
      return true;
    }
    const auto groups = static_cast<std::uint32_t>(deferred_.size());
    for (std::uint32_t j = 0; j < groups; ++j) {
      const Match_plan::Deferred_group& group = deferred_[j];
      std::vector<std::uint32_t>& found = st_.candidates[j];
      found.clear();
      const int label = p_.label[group.node];
      const Match_plan::Link_check* anchor = cheapest(group.links);
      const auto [first, last] = reached(*anchor);
      for (const Neighbour* e = first; e != last; ++e) {
        if (!st_.step()) return false;
        if (g_.label[e->node] != label || !labels_fit(*e, *anchor)) continue;
        if (fits(group.node, e->node, group.links, anchor)) found.push_back(e->node);
      }
      if (found.size() < group.count) return false;
      st_.free_from[j] = 0;
      st_.placed[j] = 0;
    }
    // The groups with the fewest spare candidates first: they take theirs
    // before a group with more to choose from takes them away.
    // (Groups are few: an insertion sort, without the allocation of a
    // stable sort, on a path taken for every map of the core.)
    std::vector<std::uint32_t>& order = st_.group_order;
    order.clear();
    const auto spare = [&](std::uint32_t j) { return st_.candidates[j].size() - deferred_[j].count; };
    for (std::uint32_t j = 0; j < groups; ++j) {
      order.push_back(j);
      for (std::size_t at = order.size() - 1; at > 0 && spare(order[at - 1]) > spare(j); --at) std::swap(order[at - 1], order[at]);
    }
    bool all = true;
    for (const std::uint32_t j : order) {
      while (all && st_.placed[j] < deferred_[j].count) {
        if (++st_.stamp == 0) {
          std::fill(st_.visited.begin(), st_.visited.end(), 0);
          st_.stamp = 1;
        }
        all = augment(j);
        if (all) ++st_.placed[j];
      }
    }
    all = all && !st_.out_of_budget;
    if (all && map_ != nullptr) {
      write_map(map_);
      for (std::uint32_t j = 0; j < groups; ++j) {
        std::size_t next = 0;
        for (const std::uint32_t v : st_.candidates[j]) {
          if (st_.owner[v] == static_cast<std::int32_t>(j) && next < deferred_[j].count) map_[deferred_[j].members[next++]] = v;
        }
      }
    }
    for (std::uint32_t j = 0; j < groups; ++j) {
      for (const std::uint32_t v : st_.candidates[j]) st_.owner[v] = -1;
    }
    return all;
  }

  // Group j's next free candidate, taken; false when it has none.
  bool take_free(std::uint32_t j) {
    const std::vector<std::uint32_t>& found = st_.candidates[j];
    for (std::size_t& at = st_.free_from[j]; at < found.size(); ++at) {
      if (!st_.step()) return false;
      if (st_.owner[found[at]] < 0) {
        st_.owner[found[at]] = static_cast<std::int32_t>(j);
        return true;
      }
    }
    return false;
  }

  // Gives group j one more candidate: a free one, or one of another group
  // that can take another in turn (an augmenting path).
  bool augment(std::uint32_t j) {
    st_.visited[j] = st_.stamp;
    if (take_free(j)) return true;
    if (st_.out_of_budget) return false;
    for (const std::uint32_t v : st_.candidates[j]) {
      if (!st_.step()) return false;
      const std::int32_t other = st_.owner[v];
      if (other < 0 || other == static_cast<std::int32_t>(j) || st_.visited[static_cast<std::size_t>(other)] == st_.stamp) continue;
      if (augment(static_cast<std::uint32_t>(other))) {
        st_.owner[v] = static_cast<std::int32_t>(j);
        return true;
      }
      if (st_.out_of_budget) return false;
    }
    return false;
  }

  const Flat_graph& p_;
  const std::vector<Match_plan::Step>& steps_;
  const std::vector<Match_plan::Deferred_group>& deferred_;
  const Flat_graph& g_;
  // The thread's state, looked up once: every use of a thread_local with a
  // destructor goes through its initialisation check.
  Search_state& st_;
  std::uint32_t* map_;
  std::vector<std::vector<std::uint32_t>>* all_ = nullptr;
  std::size_t limit_ = 0;
  std::size_t base_ = 0;  // image positions before the first step: given nodes
  const std::uint32_t* given_nodes_ = nullptr;
};

// Whether swapping u and w maps the pattern's links onto its links (with the
// same label sets): then u and w are interchangeable.
bool swap_is_automorphism(const Flat_graph& p, std::uint32_t u, std::uint32_t w) {
  const auto swapped = [&](std::uint32_t x) { return x == u ? w : x == w ? u : x; };
  const auto same_labels = [&](const Neighbour& a, const Neighbour* b) {
    return b != nullptr && a.label_count == b->label_count &&
           std::equal(p.link_labels.begin() + a.labels_at, p.link_labels.begin() + a.labels_at + a.label_count,
                      p.link_labels.begin() + b->labels_at);
  };
  for (const std::uint32_t x : {u, w}) {
    for (std::uint32_t e = p.out_at[x]; e < p.out_at[x + 1]; ++e) {
      if (!same_labels(p.out[e], p.find_out(swapped(x), swapped(p.out[e].node)))) return false;
    }
    if (!p.directed) continue;
    for (std::uint32_t e = p.in_at[x]; e < p.in_at[x + 1]; ++e) {
      if (!same_labels(p.in[e], p.find_out(swapped(p.in[e].node), swapped(x)))) return false;
    }
  }
  return true;
}

// The links of pattern node `v` to nodes whose step (`step_of`, -1 for none)
// is before `limit`.
std::vector<Match_plan::Link_check> links_before(const Flat_graph& p, const std::vector<std::int64_t>& step_of,
                                                 std::uint32_t v, std::int64_t limit) {
  std::vector<Match_plan::Link_check> links;
  for (std::uint32_t e = p.out_at[v]; e < p.out_at[v + 1]; ++e) {
    const std::int64_t s = step_of[p.out[e].node];
    if (s >= 0 && s < limit) links.push_back({static_cast<std::uint32_t>(s), true, p.out[e].labels_at, p.out[e].label_count});
  }
  if (p.directed) {
    for (std::uint32_t e = p.in_at[v]; e < p.in_at[v + 1]; ++e) {
      const std::int64_t s = step_of[p.in[e].node];
      if (s >= 0 && s < limit) links.push_back({static_cast<std::uint32_t>(s), false, p.in[e].labels_at, p.in[e].label_count});
    }
  }
  return links;
}

// The link tokens of from -> to (and to -> from in directed patterns): the
// label count and labels, or -1 for no link.
void append_link_code(const Flat_graph& p, std::uint32_t from, std::uint32_t to, std::vector<std::int64_t>& code) {
  const auto append = [&](const Neighbour* e) {
    if (e == nullptr) {
      code.push_back(-1);
      return;
    }
    code.push_back(e->label_count);
    for (std::uint32_t k = 0; k < e->label_count; ++k) code.push_back(p.link_labels[e->labels_at + k]);
  };
  append(p.find_out(from, to));
  if (p.directed) append(p.find_out(to, from));
}

// Sets of interchangeable branches: per node c, the trees of two or more
// nodes hanging off c by a single link from their root (no other link to c
// or to the rest of the pattern) that are alike as labelled rooted trees
// (node labels, self links, link labels and directions, the link to c
// included). Any two of a set swap, whole, by an automorphism of the
// pattern. Returns the roots of each set of two or more.
std::vector<std::vector<std::uint32_t>> branch_sets(const Flat_graph& p,
                                                    const std::vector<std::vector<std::uint32_t>>& next_to) {
  const auto n = static_cast<std::uint32_t>(p.size());
  // Two alike branches of c leave c and at least one more node: each is
  // at most (n - 1) / 2 nodes.
  const std::size_t largest = (n - 1) / 2;
  std::map<std::vector<std::int64_t>, std::int64_t> tree_ids;  // rooted trees, by code
  std::vector<std::uint32_t> parent(n, 0);
  std::vector<std::uint32_t> seen(n, 0);  // the stamp of the walk that reached the node
  std::uint32_t stamp = 0;
  std::vector<std::int64_t> tree_of(n, 0);
  std::vector<std::uint32_t> tree;
  std::vector<std::vector<std::uint32_t>> sets;
  for (std::uint32_t c = 0; c < n; ++c) {
    if (next_to[c].size() < 2 || largest < 2) continue;
    // The branches of c (each with its nodes, parents first); branches
    // alike have as many nodes, so only those of a size shared are coded
    // (a chain's every node has two branches, of different sizes but one).
    std::vector<std::vector<std::uint32_t>> branches;
    for (const std::uint32_t root : next_to[c]) {
      if (next_to[root].size() < 2) continue;  // a leaf: a twin of its alike leaves
      // The nodes reached from the root without passing c, parents first;
      // given up on a cycle, another link to c, or too many nodes.
      ++stamp;
      tree.assign(1, root);
      seen[root] = stamp;
      parent[root] = c;
      bool branch = true;
      for (std::size_t at = 0; at < tree.size() && branch; ++at) {
        const std::uint32_t x = tree[at];
        for (const std::uint32_t y : next_to[x]) {
          if (y == parent[x]) continue;
          if (y == c || seen[y] == stamp || tree.size() == largest) {
            branch = false;
            break;
          }
          seen[y] = stamp;
          parent[y] = x;
          tree.push_back(y);
        }
      }
      if (branch) branches.push_back(tree);
    }
    std::map<std::size_t, std::size_t> of_size;
    for (const std::vector<std::uint32_t>& nodes : branches) ++of_size[nodes.size()];
    std::map<std::vector<std::int64_t>, std::vector<std::uint32_t>> alike;
    for (const std::vector<std::uint32_t>& nodes : branches) {
      if (of_size[nodes.size()] < 2) continue;
      const std::uint32_t root = nodes[0];
      // Codes, children first: label, self links, then the children's
      // (link, tree) codes in order.
      for (std::size_t at = nodes.size(); at-- > 0;) {
        const std::uint32_t x = nodes[at];
        std::vector<std::vector<std::int64_t>> children;
        for (const std::uint32_t y : next_to[x]) {
          if (y == parent[x]) continue;
          std::vector<std::int64_t> child;
          append_link_code(p, x, y, child);
          child.push_back(tree_of[y]);
          children.push_back(std::move(child));
        }
        std::sort(children.begin(), children.end());
        std::vector<std::int64_t> code = {p.label[x], p.self_at[x + 1] - p.self_at[x]};
        for (std::uint32_t k = p.self_at[x]; k < p.self_at[x + 1]; ++k) code.push_back(p.self_labels[k]);
        for (const std::vector<std::int64_t>& child : children) {
          code.push_back(-2);
          code.insert(code.end(), child.begin(), child.end());
        }
        tree_of[x] = tree_ids.emplace(std::move(code), static_cast<std::int64_t>(tree_ids.size())).first->second;
      }
      std::vector<std::int64_t> key;
      append_link_code(p, c, root, key);
      key.push_back(tree_of[root]);
      alike[key].push_back(root);
    }
    for (auto& [key, roots] : alike) {
      if (roots.size() >= 2) sets.push_back(std::move(roots));
    }
  }
  return sets;
}

}  // namespace

void Match_plan::build(const Flat_graph& pattern, const std::vector<std::size_t>& frequency) {
  pattern_ = pattern;
  const Flat_graph& p = pattern_;
  const auto n = static_cast<std::uint32_t>(p.size());
  if (n == 0) return;

  // Neighbours whatever the direction.
  std::vector<std::vector<std::uint32_t>> next_to(n);
  for (std::uint32_t v = 0; v < n; ++v) {
    for (std::uint32_t e = p.out_at[v]; e < p.out_at[v + 1]; ++e) next_to[v].push_back(p.out[e].node);
    if (p.directed) {
      for (std::uint32_t e = p.in_at[v]; e < p.in_at[v + 1]; ++e) next_to[v].push_back(p.in[e].node);
    }
    std::sort(next_to[v].begin(), next_to[v].end());
    next_to[v].erase(std::unique(next_to[v].begin(), next_to[v].end()), next_to[v].end());
  }

  // Twin classes (the smallest member names its class).
  std::vector<std::uint32_t> twin_of(n);
  std::iota(twin_of.begin(), twin_of.end(), 0u);
  const auto self_of = [&](std::uint32_t v) {
    return std::vector<int>(p.self_labels.begin() + p.self_at[v], p.self_labels.begin() + p.self_at[v + 1]);
  };
  for (std::uint32_t u = 0; u < n; ++u) {
    if (twin_of[u] != u) continue;
    for (std::uint32_t w = u + 1; w < n; ++w) {
      if (twin_of[w] != w || p.label[u] != p.label[w] || next_to[u].size() != next_to[w].size() ||
          self_of(u) != self_of(w) || !swap_is_automorphism(p, u, w)) {
        continue;
      }
      twin_of[w] = u;
    }
  }

  // The deferred nodes: leaves (common labels first), then every twin but
  // the first of its class, while none is linked to another deferred node
  // and the core keeps its connected parts.
  std::vector<char> deferred(n, 0);
  const auto core_parts = [&] {
    std::vector<char> seen(n, 0);
    std::size_t parts = 0;
    std::vector<std::uint32_t> stack;
    for (std::uint32_t s = 0; s < n; ++s) {
      if (deferred[s] || seen[s]) continue;
      ++parts;
      seen[s] = 1;
      stack.push_back(s);
      while (!stack.empty()) {
        const std::uint32_t v = stack.back();
        stack.pop_back();
        for (const std::uint32_t w : next_to[v]) {
          if (!deferred[w] && !seen[w]) {
            seen[w] = 1;
            stack.push_back(w);
          }
        }
      }
    }
    return parts;
  };
  std::vector<std::uint32_t> wanted;
  for (std::uint32_t v = 0; v < n; ++v) {
    if (next_to[v].size() == 1) wanted.push_back(v);
  }
  std::stable_sort(wanted.begin(), wanted.end(),
                   [&](std::uint32_t a, std::uint32_t b) { return frequency[a] > frequency[b]; });
  for (std::uint32_t v = 0; v < n; ++v) {
    if (twin_of[v] != v && next_to[v].size() != 1) wanted.push_back(v);
  }
  std::size_t parts = core_parts();
  std::size_t core_size = n;
  for (const std::uint32_t v : wanted) {
    if (core_size == 1 || next_to[v].empty()) continue;
    if (std::any_of(next_to[v].begin(), next_to[v].end(), [&](std::uint32_t w) { return deferred[w] != 0; })) {
      continue;
    }
    deferred[v] = 1;
    // A leaf whose neighbour stays in the core leaves the core's parts as
    // they are: only the other nodes need the count (a star of a thousand
    // leaves would count a thousand times).
    if (next_to[v].size() != 1 && core_parts() > parts) {
      deferred[v] = 0;
      continue;
    }
    --core_size;
  }
  parts = core_parts();

  // The order of the core.
  std::vector<std::uint32_t> order;
  std::vector<char> placed(n, 0);
  std::vector<std::size_t> links_to_placed(n, 0);
  while (order.size() < core_size) {
    std::uint32_t best = n;
    for (std::uint32_t v = 0; v < n; ++v) {
      if (placed[v] || deferred[v]) continue;
      if (best == n) {
        best = v;
      } else if (links_to_placed[v] != links_to_placed[best]) {
        if (links_to_placed[v] > links_to_placed[best]) best = v;
      } else if (frequency[v] != frequency[best]) {
        if (frequency[v] < frequency[best]) best = v;
      } else if (next_to[v].size() > next_to[best].size()) {
        best = v;
      }
    }
    placed[best] = 1;
    order.push_back(best);
    for (const std::uint32_t w : next_to[best]) ++links_to_placed[w];
  }
  std::vector<std::int64_t> step_of(n, -1);
  for (std::size_t k = 0; k < order.size(); ++k) step_of[order[k]] = static_cast<std::int64_t>(k);

  const auto links_of = [&](std::uint32_t v, std::int64_t limit) { return links_before(p, step_of, v, limit); };
  std::map<std::uint32_t, int> last_of_class;
  for (std::size_t k = 0; k < order.size(); ++k) {
    Step step;
    step.node = order[k];
    step.links = links_of(order[k], static_cast<std::int64_t>(k));
    const auto last = last_of_class.find(twin_of[order[k]]);
    if (last != last_of_class.end()) step.after = last->second;
    last_of_class[twin_of[order[k]]] = static_cast<int>(k);
    steps_.push_back(std::move(step));
  }

  // The roots of interchangeable branches are mapped to ascending graph
  // nodes too: any map can be reordered so by swapping whole branches.
  // Swaps of branches of one node move no root of another node's set that
  // is not inside those branches, and a twin is never such a root (a twin
  // has its twin's neighbours, a root's children link to it alone), so
  // every map still has a reordering that meets all these orders at once
  // (outer sets first, then inner ones, then twins). A root in a twin
  // class or out of the core leaves its set unordered.
  std::vector<std::size_t> class_size(n, 0);
  for (std::uint32_t v = 0; v < n; ++v) ++class_size[twin_of[v]];
  for (std::vector<std::uint32_t>& roots : branch_sets(p, next_to)) {
    if (std::any_of(roots.begin(), roots.end(), [&](std::uint32_t r) {
          return step_of[r] < 0 || class_size[twin_of[r]] > 1 || steps_[static_cast<std::size_t>(step_of[r])].after >= 0;
        })) {
      continue;
    }
    std::sort(roots.begin(), roots.end(), [&](std::uint32_t a, std::uint32_t b) { return step_of[a] < step_of[b]; });
    for (std::size_t i = 1; i < roots.size(); ++i) {
      steps_[static_cast<std::size_t>(step_of[roots[i]])].after = static_cast<int>(step_of[roots[i - 1]]);
    }
  }

  // Deferred nodes alike (label, self links, neighbourhood, links to the
  // core) form one group.
  std::map<std::vector<std::uint64_t>, std::size_t> group_of;
  for (std::uint32_t v = 0; v < n; ++v) {
    if (!deferred[v]) continue;
    std::vector<Link_check> links = links_of(v, static_cast<std::int64_t>(order.size()));
    std::vector<std::uint64_t> key = {static_cast<std::uint32_t>(p.label[v])};
    for (std::uint32_t k = p.self_at[v]; k < p.self_at[v + 1]; ++k) key.push_back(static_cast<std::uint32_t>(p.self_labels[k]));
    key.push_back(UINT64_MAX);
    for (std::uint32_t k = p.around_at[v]; k < p.around_at[v + 1]; ++k) {
      key.push_back(p.around[k].first);
      key.push_back(static_cast<std::uint64_t>(p.around[k].second));
    }
    key.push_back(UINT64_MAX);
    std::sort(links.begin(), links.end(), [](const Link_check& a, const Link_check& b) {
      return a.step != b.step ? a.step < b.step : a.leaving < b.leaving;
    });
    for (const Link_check& check : links) {
      key.push_back(check.step);
      key.push_back(check.leaving ? 1 : 0);
      for (std::uint32_t k = 0; k < check.label_count; ++k) {
        key.push_back(static_cast<std::uint32_t>(p.link_labels[check.labels_at + k]));
      }
      key.push_back(UINT64_MAX);
    }
    const auto [at, added] = group_of.emplace(std::move(key), deferred_.size());
    if (added) {
      deferred_.push_back({v, 1, std::move(links), {v}});
    } else {
      ++deferred_[at->second].count;
      deferred_[at->second].members.push_back(v);
    }
  }
  (void)parts;
}

bool Match_plan::may_hold(const Flat_graph& graph) const {
  // The bit sets first: four word operations against two merges.
  std::uint64_t missing = 0;
  for (std::size_t k = 0; k < pattern_.triples.size(); ++k) missing |= pattern_.triples[k] & ~graph.triples[k];
  return missing == 0 && covers(graph.node_counts, pattern_.node_counts) && covers(graph.link_counts, pattern_.link_counts);
}

Containment Match_plan::find(const Flat_graph& graph, std::uint64_t budget, std::uint32_t* map) const {
  if (pattern_.size() == 0) return Containment::present;
  Search_state& s = state;
  s.fit(graph.size(), steps_.size(), deferred_.size());
  s.steps = 0;
  s.budget = budget;
  s.out_of_budget = false;
  Search search(pattern_, steps_, deferred_, graph, map);
  const bool found = search.extend(0);
  if (found) return Containment::present;
  return s.out_of_budget ? Containment::undetermined : Containment::absent;
}

namespace {

// The steps of `p` with the nodes `first` first, in that order, then every
// other node by the most links to nodes placed (ties: `rank`, lower first);
// no twin order, nothing deferred.
std::vector<Match_plan::Step> steps_from(const Flat_graph& p, const std::vector<std::uint32_t>& first,
                                         const std::vector<std::size_t>& rank) {
  const auto n = static_cast<std::uint32_t>(p.size());
  std::vector<std::int64_t> step_of(n, -1);
  std::vector<std::uint32_t> order;
  order.reserve(n);
  std::vector<std::size_t> links_to_placed(n, 0);
  // The nodes to place by (most links to placed nodes, lowest rank): the
  // ranks differ, so this is the order a scan for the best would give, in
  // n log n rather than n^2 (stars of a thousand leaves).
  using Key = std::tuple<std::size_t, std::size_t, std::uint32_t>;  // (-links, rank, node)
  std::set<Key> waiting;
  const auto key_of = [&](std::uint32_t v) { return Key{SIZE_MAX - links_to_placed[v], rank[v], v}; };
  const bool small = n <= 64;  // a scan costs less than the set's allocations then
  const auto place = [&](std::uint32_t v) {
    step_of[v] = static_cast<std::int64_t>(order.size());
    order.push_back(v);
    if (!small) waiting.erase(key_of(v));
    const auto touch = [&](std::uint32_t w) {
      if (small || step_of[w] >= 0) {
        ++links_to_placed[w];
        return;
      }
      waiting.erase(key_of(w));
      ++links_to_placed[w];
      waiting.insert(key_of(w));
    };
    for (std::uint32_t e = p.out_at[v]; e < p.out_at[v + 1]; ++e) touch(p.out[e].node);
    if (p.directed) {
      for (std::uint32_t e = p.in_at[v]; e < p.in_at[v + 1]; ++e) touch(p.in[e].node);
    }
  };
  if (!small) {
    for (std::uint32_t v = 0; v < n; ++v) waiting.insert(key_of(v));
  }
  for (const std::uint32_t v : first) place(v);
  while (order.size() < n) {
    if (!small) {
      place(std::get<2>(*waiting.begin()));
      continue;
    }
    std::uint32_t best = n;
    for (std::uint32_t v = 0; v < n; ++v) {
      if (step_of[v] >= 0) continue;
      if (best == n || links_to_placed[v] > links_to_placed[best] ||
          (links_to_placed[v] == links_to_placed[best] && rank[v] < rank[best])) {
        best = v;
      }
    }
    place(best);
  }
  std::vector<Match_plan::Step> steps;
  for (std::size_t k = 0; k < order.size(); ++k) {
    Match_plan::Step step;
    step.node = order[k];
    step.links = links_before(p, step_of, order[k], static_cast<std::int64_t>(k));
    steps.push_back(std::move(step));
  }
  return steps;
}

// Where each node comes in `plan` (rarer labels earlier).
std::vector<std::size_t> plan_rank(const Match_plan& plan) {
  std::vector<std::size_t> rank(plan.size(), plan.size());
  std::size_t next = 0;
  for (const Match_plan::Step& step : plan.steps()) rank[step.node] = next++;
  for (const Match_plan::Deferred_group& group : plan.deferred()) {
    for (const std::uint32_t v : group.members) rank[v] = next++;
  }
  return rank;
}

bool same_labels(const Flat_graph& a, const Neighbour& x, const Flat_graph& b, const Neighbour& y) {
  return x.label_count == y.label_count &&
         std::equal(a.link_labels.begin() + x.labels_at, a.link_labels.begin() + x.labels_at + x.label_count,
                    b.link_labels.begin() + y.labels_at);
}

}  // namespace

Extension_plan::Extension_plan(const Match_plan& plan, const Match_plan& smaller,
                               const std::vector<std::vector<std::uint32_t>>& embeddings) {
  const Flat_graph& p = plan.pattern();
  const Flat_graph& q = smaller.pattern();
  given_ = static_cast<std::uint32_t>(q.size());
  const std::vector<std::size_t> rank = plan_rank(plan);
  for (const std::vector<std::uint32_t>& embedding : embeddings) {
    std::vector<Match_plan::Step> steps = steps_from(p, embedding, rank);
    Way way;
    way.given = embedding;
    // A link between given nodes needs a check only when the smaller
    // pattern lacks it or has it with other labels (the witness keeps its own).
    for (std::uint32_t k = 0; k < given_; ++k) {
      for (const Match_plan::Link_check& check : steps[k].links) {
        const std::uint32_t j = check.step;  // a given node: node j of the smaller pattern
        const std::uint32_t from = check.leaving || !q.directed ? k : j;
        const std::uint32_t to = from == k ? j : k;
        const Neighbour* mine = q.find_out(from, to);
        const Neighbour* theirs = p.find_out(embedding[from], embedding[to]);
        if (mine == nullptr || theirs == nullptr || !same_labels(q, *mine, p, *theirs)) way.checks.emplace_back(k, check);
      }
    }
    way.steps.assign(std::make_move_iterator(steps.begin() + given_), std::make_move_iterator(steps.end()));
    ways_.push_back(std::move(way));
  }
}

std::vector<std::vector<std::uint32_t>> Extension_plan::embeddings(const Match_plan& smaller, const Flat_graph& larger,
                                                                   std::size_t limit, std::uint64_t cap) {
  static const std::vector<Match_plan::Deferred_group> none;
  std::vector<std::vector<std::uint32_t>> found;
  if (smaller.size() == 0 || limit == 0) return found;
  if (limit == 1) {
    // Any one map will do: the plan's own search finds it with the leaves
    // placed at once, where the search below, leaf by leaf, costs the
    // square of a star's leaves.
    std::vector<std::uint32_t> map(smaller.size());
    if (smaller.find(larger, cap, map.data()) == Containment::present) found.push_back(std::move(map));
    return found;
  }
  const std::vector<Match_plan::Step> steps = steps_from(smaller.pattern(), {}, plan_rank(smaller));
  Search_state& s = state;
  s.fit(larger.size(), steps.size(), 0);
  s.steps = 0;
  s.budget = cap;
  s.out_of_budget = false;
  Search search(smaller.pattern(), steps, none, larger, nullptr);
  search.collect(&found, limit);
  search.extend(0);
  return found;
}

bool Extension_plan::extend(const Match_plan& plan, const Flat_graph& graph, const std::uint32_t* witness,
                            std::uint64_t cap, std::uint32_t* map) const {
  static const std::vector<Match_plan::Deferred_group> none;
  Search_state& s = state;
  s.fit(graph.size(), plan.size(), 0);
  s.steps = 0;
  s.budget = cap;  // for all the ways together
  s.out_of_budget = false;
  for (const Way& way : ways_) {
    Search search(plan.pattern(), way.steps, none, graph, map);
    if (search.extend_from(witness, way.given.data(), given_, way.checks)) return true;
    if (s.out_of_budget) return false;
  }
  return false;
}

}  // namespace murex::report
