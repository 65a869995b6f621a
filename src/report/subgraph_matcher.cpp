#include "report/subgraph_matcher.h"

#include <algorithm>
#include <map>
#include <numeric>

namespace murex::report {
namespace {

using Around = std::pair<std::uint64_t, int>;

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
  std::vector<std::int32_t> slot_at;  // by graph node: the deferred slot it holds, or -1
  std::vector<std::uint32_t> seen;    // by graph node: the augmenting search that visited it
  std::uint32_t stamp = 0;
  std::vector<std::vector<std::uint32_t>> candidates;  // by deferred group
  std::vector<std::uint32_t> slot_group;
  std::uint64_t steps = 0;
  std::uint64_t budget = 0;
  bool out_of_budget = false;

  void fit(std::size_t nodes, std::size_t steps_count, std::size_t groups) {
    if (used.size() < nodes) {
      used.resize(nodes, 0);
      slot_at.resize(nodes, -1);
      seen.resize(nodes, 0);
    }
    if (image.size() < steps_count) image.resize(steps_count);
    if (candidates.size() < groups) candidates.resize(groups);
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
  Search(const Flat_graph& pattern, const std::vector<Match_plan::Step>& steps,
         const std::vector<Match_plan::Deferred_group>& deferred, const Flat_graph& graph)
      : p_(pattern), steps_(steps), deferred_(deferred), g_(graph), st_(state) {}

  bool extend(std::size_t k) {
    if (k == steps_.size()) return place_deferred();
    const Match_plan::Step& step = steps_[k];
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
    if (st_.used[v]) return false;
    if (!includes_labels(g_.self_labels.data() + g_.self_at[v], g_.self_at[v + 1] - g_.self_at[v],
                         p_.self_labels.data() + p_.self_at[node], p_.self_at[node + 1] - p_.self_at[node])) {
      return false;
    }
    if (!covers_range(g_.around.data() + g_.around_at[v], g_.around.data() + g_.around_at[v + 1],
                      p_.around.data() + p_.around_at[node], p_.around.data() + p_.around_at[node + 1])) {
      return false;
    }
    for (const Match_plan::Link_check& check : links) {
      if (&check == skip) continue;
      const std::uint32_t w = st_.image[check.step];
      const Neighbour* e = (g_.directed && !check.leaving) ? g_.find_out(w, v) : g_.find_out(v, w);
      if (e == nullptr || !labels_fit(*e, check)) return false;
    }
    return true;
  }

  bool attempt(std::size_t k, std::uint32_t v, const Match_plan::Link_check* anchor) {
    const Match_plan::Step& step = steps_[k];
    if (step.after >= 0 && v <= st_.image[static_cast<std::size_t>(step.after)]) return false;
    if (!fits(step.node, v, step.links, anchor)) return false;
    st_.used[v] = 1;
    st_.image[k] = v;
    const bool found = extend(k + 1);
    st_.used[v] = 0;
    return found;
  }

  // Places every deferred node at once: each group's candidates, then a
  // matching of the groups' slots to distinct candidates.
  bool place_deferred() {
    if (deferred_.empty()) return true;
    std::size_t slots = 0;
    for (std::size_t j = 0; j < deferred_.size(); ++j) {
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
      slots += group.count;
    }
    st_.slot_group.clear();
    for (std::uint32_t j = 0; j < deferred_.size(); ++j) st_.slot_group.insert(st_.slot_group.end(), deferred_[j].count, j);
    bool all = true;
    for (std::size_t s = 0; s < slots && all; ++s) {
      if (++st_.stamp == 0) {
        std::fill(st_.seen.begin(), st_.seen.end(), 0);
        st_.stamp = 1;
      }
      all = augment(static_cast<std::int32_t>(s));
    }
    for (std::size_t j = 0; j < deferred_.size(); ++j) {
      for (const std::uint32_t v : st_.candidates[j]) st_.slot_at[v] = -1;
    }
    return all && !st_.out_of_budget;
  }

  // Finds slot s a candidate, moving earlier slots along an augmenting path.
  bool augment(std::int32_t s) {
    for (const std::uint32_t v : st_.candidates[st_.slot_group[static_cast<std::size_t>(s)]]) {
      if (!st_.step()) return false;
      if (st_.seen[v] == st_.stamp) continue;
      st_.seen[v] = st_.stamp;
      if (st_.slot_at[v] < 0 || augment(st_.slot_at[v])) {
        st_.slot_at[v] = s;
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
    if (core_parts() > parts) {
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

  // The links of `v` to nodes whose step is before `limit`.
  const auto links_of = [&](std::uint32_t v, std::int64_t limit) {
    std::vector<Link_check> links;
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
  };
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
      deferred_.push_back({v, 1, std::move(links)});
    } else {
      ++deferred_[at->second].count;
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

Containment Match_plan::find(const Flat_graph& graph, std::uint64_t budget) const {
  if (pattern_.size() == 0) return Containment::present;
  Search_state& s = state;
  s.fit(graph.size(), steps_.size(), deferred_.size());
  s.steps = 0;
  s.budget = budget;
  s.out_of_budget = false;
  Search search(pattern_, steps_, deferred_, graph);
  const bool found = search.extend(0);
  if (found) return Containment::present;
  return s.out_of_budget ? Containment::undetermined : Containment::absent;
}

}  // namespace murex::report
