// The graph kinds' chunk_pair against a plain rewrite kept here, written
// from the description of the step on a graph of its own (units as plain
// lists of links, every look-up a full scan, no code of the graph kinds
// shared): reading, normalizing and ordering the units, the pattern a unit
// shows, and the rewrite with its reports. The rewrite does not move link
// ends as the graph kinds do: it keeps, for every node, the nodes of the
// graph as read that it holds, in the order its chunk numbers them, reads
// every link end as the node it was read at and places it again after the
// chunk, by a full search. Both run on many random small graphs, for several
// chunking steps in a row, in all four graph kinds; the graphs and the
// reported destroyed and created pairs must come out the same, and every link
// end at a chunk node must name a node of the chunk with the label it had.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "graph_fixture.h"

namespace murex::test {
namespace {

struct Ref_link {
  int from, to;
  int from_attachment = 1, to_attachment = 1;
  Link_label* label;
};

// A unit: its two nodes and its links; in induced-subgraph mode every link
// between the two nodes, in two sets (a link goes into `forward` when it
// leaves node 1 as it is added), in subgraph mode one link in `forward`.
struct Ref_unit {
  int node1, node2;
  std::vector<Ref_link> forward;
  std::vector<Ref_link> backward;
};

struct Ref_graph {
  bool induced = false;
  bool directed = false;
  int number = 7;
  int node_count = 0;
  std::vector<Node_label*> labels;  // entry 0 unused
  std::vector<Ref_unit> units;

  int label_number(int node) const { return labels[static_cast<std::size_t>(node)]->get_number(); }

  static bool key_less(const Ref_link& a, const Ref_link& b) {
    return a.from_attachment != b.from_attachment ? a.from_attachment < b.from_attachment
                                                  : a.to_attachment < b.to_attachment;
  }
  static bool same_key(const Ref_link& a, const Ref_link& b) { return !key_less(a, b) && !key_less(b, a); }

  // Adds a link to an induced unit unless its set holds the key already.
  static bool add_to(Ref_unit& u, const Ref_link& l) {
    auto& target = l.from == u.node1 ? u.forward : u.backward;
    for (const Ref_link& m : target) {
      if (same_key(m, l)) return false;
    }
    target.push_back(l);
    std::sort(target.begin(), target.end(), key_less);
    return true;
  }

  void add_link(int i, int j, Link_label* label) {
    const Ref_link l{i, j, 1, 1, label};
    if (induced) {
      for (Ref_unit& u : units) {
        if ((u.node1 == i && u.node2 == j) || (u.node1 == j && u.node2 == i)) {
          add_to(u, l);
          return;
        }
      }
    }
    units.push_back({i, j, {l}, {}});
  }

  bool in_order(const Ref_unit& u) const {
    if (label_number(u.node1) != label_number(u.node2)) return label_number(u.node1) < label_number(u.node2);
    const auto& forward = u.forward;
    const auto& backward = u.backward;
    if (forward.size() != backward.size()) return forward.size() < backward.size();
    for (std::size_t k = 0; k < forward.size(); ++k) {
      const Ref_link& f = forward[k];
      const Ref_link& b = backward[k];
      if (f.from_attachment != b.from_attachment) return f.from_attachment < b.from_attachment;
      if (f.to_attachment != b.to_attachment) return f.to_attachment < b.to_attachment;
      if (f.label->get_number() != b.label->get_number()) return f.label->get_number() < b.label->get_number();
    }
    return true;
  }

  void normalize(Ref_unit& u) const {
    if (!induced) {
      // The link leaves node 1.
      if (u.forward[0].from != u.node1) std::swap(u.node1, u.node2);
      return;
    }
    if (!in_order(u)) {
      std::swap(u.node1, u.node2);
      std::swap(u.forward, u.backward);
    }
  }

  void ordering(Ref_unit& u) {
    if (!induced) {
      if (label_number(u.node1) > label_number(u.node2)) {
        std::swap(u.forward[0].from, u.forward[0].to);
        std::swap(u.forward[0].from_attachment, u.forward[0].to_attachment);
      }
      return;
    }
    const bool ordered = in_order(u);
    auto& forward = u.forward;
    auto& backward = u.backward;
    auto turn = [](std::vector<Ref_link>& links) {
      for (Ref_link& l : links) {
        std::swap(l.from, l.to);
        std::swap(l.from_attachment, l.to_attachment);
      }
      std::sort(links.begin(), links.end(), key_less);
    };
    auto gather = [&](std::vector<Ref_link>& into, const std::vector<Ref_link>& from) {
      for (const Ref_link& l : from) {
        bool present = false;
        for (const Ref_link& m : into) present = present || same_key(m, l);
        if (!present) into.push_back(l);
      }
      std::sort(into.begin(), into.end(), key_less);
    };
    if (!ordered && !forward.empty()) {
      turn(forward);
      gather(forward, backward);
      backward.clear();
      std::swap(forward, backward);  // all in backward, from node 2
    } else if (ordered && !backward.empty()) {
      turn(backward);
      gather(backward, forward);
      forward.clear();
      std::swap(forward, backward);  // all in forward, from node 1
    }
  }

  // The pattern a unit shows, as a pair would hold it.
  Unit_pattern pattern(const Ref_unit& u) const {
    Unit_pattern p;
    if (!induced) {
      const Ref_link& l = u.forward[0];
      p.start(labels[static_cast<std::size_t>(l.from)], labels[static_cast<std::size_t>(l.to)], l.from == l.to);
      p.add_link(1, l.from_attachment, l.to_attachment, l.label);
      return p;
    }
    struct Seen {
      int direction, from_attachment, to_attachment, label;
      Link_label* link_label;
    };
    std::vector<Seen> seen;
    for (const auto* set : {&u.forward, &u.backward}) {
      for (const Ref_link& l : *set) {
        seen.push_back({l.from == u.node1 ? 1 : 0, l.from_attachment, l.to_attachment, l.label->get_number(), l.label});
      }
    }
    std::sort(seen.begin(), seen.end(), [](const Seen& a, const Seen& b) {
      if (a.direction != b.direction) return a.direction > b.direction;
      if (a.from_attachment != b.from_attachment) return a.from_attachment < b.from_attachment;
      if (a.to_attachment != b.to_attachment) return a.to_attachment < b.to_attachment;
      return a.label < b.label;
    });
    p.start(labels[static_cast<std::size_t>(u.node1)], labels[static_cast<std::size_t>(u.node2)], u.node1 == u.node2);
    for (std::size_t k = 0; k < seen.size(); ++k) {
      const Seen& s = seen[k];
      if (k > 0 && s.direction == seen[k - 1].direction && s.from_attachment == seen[k - 1].from_attachment &&
          s.to_attachment == seen[k - 1].to_attachment && s.label == seen[k - 1].label) {
        continue;
      }
      p.add_link(static_cast<std::uint8_t>(s.direction), s.from_attachment, s.to_attachment, s.link_label);
    }
    return p;
  }

  // The nodes of the graph as read that each node holds, in the order of
  // its chunk's nodes (a node not chunked holds itself), and their labels.
  std::vector<std::vector<int>> members;
  std::vector<Node_label*> read_labels;

  void start_members() {
    read_labels = labels;
    members.assign(labels.size(), {});
    for (std::size_t k = 1; k < labels.size(); ++k) members[k] = {static_cast<int>(k)};
  }

  // The node as read at end (node, attachment).
  int read_node_at(int node, int attachment) const {
    return members[static_cast<std::size_t>(node)][static_cast<std::size_t>(attachment - 1)];
  }

  // The node that holds node `read` as read now, and its place there (from 1).
  std::pair<int, int> place_of(int read) const {
    for (std::size_t node = 1; node < members.size(); ++node) {
      const auto& held = members[node];
      for (std::size_t k = 0; k < held.size(); ++k) {
        if (held[k] == read) return {static_cast<int>(node), static_cast<int>(k + 1)};
      }
    }
    ADD_FAILURE() << "node " << read << " is held by no node";
    return {0, 0};
  }

  // Every end of `u` as the node as read (attachments 1; a unit's end stands
  // for its node by the first node it holds) ...
  void to_read_nodes(Ref_unit& u) const {
    u.node1 = members[static_cast<std::size_t>(u.node1)].front();
    u.node2 = members[static_cast<std::size_t>(u.node2)].front();
    for (auto* set : {&u.forward, &u.backward}) {
      for (Ref_link& l : *set) {
        l.from = read_node_at(l.from, l.from_attachment);
        l.to = read_node_at(l.to, l.to_attachment);
        l.from_attachment = l.to_attachment = 1;
      }
    }
  }

  // ... and back, once the nodes hold what they hold after the chunk.
  void to_nodes(Ref_unit& u) const {
    u.node1 = place_of(u.node1).first;
    u.node2 = place_of(u.node2).first;
    for (auto* set : {&u.forward, &u.backward}) {
      for (Ref_link& l : *set) {
        std::tie(l.from, l.from_attachment) = place_of(l.from);
        std::tie(l.to, l.to_attachment) = place_of(l.to);
      }
    }
  }

  // Link ends at a chunk node whose node of the chunk has another label
  // than the node as read, one line each.
  std::string ends_unlike_their_chunk() const {
    std::ostringstream out;
    auto check = [&](int node, int attachment) {
      const Chunk* chunk = labels[static_cast<std::size_t>(node)]->get_chunk();
      if (chunk == nullptr) return;
      const Node_label* read = read_labels[static_cast<std::size_t>(read_node_at(node, attachment))];
      const Node* inside = attachment <= chunk->get_node_count() ? chunk->node_at(attachment) : nullptr;
      if (inside == nullptr || inside->get_label() != read) {
        out << node << '(' << attachment << ")\n";
      }
    };
    for (const Ref_unit& u : units) {
      for (const auto* set : {&u.forward, &u.backward}) {
        for (const Ref_link& l : *set) {
          check(l.from, l.from_attachment);
          check(l.to, l.to_attachment);
        }
      }
    }
    return out.str();
  }

  // The rewrite for `pair`, literally.
  void chunk_pair(Search_context& context, const Pair& pair, Node_label* label) {
    if (members.empty()) start_members();
    const std::size_t end = units.size();
    std::vector<bool> gone(end, false);
    for (std::size_t s = 0; s < end; ++s) {
      if (gone[s]) continue;
      const Unit_pattern seen = pattern(units[s]);
      if (compare_patterns(seen, pair) != 0) continue;
      gone[s] = true;
      context.record_destroyed(0, number, seen);
      const Ref_unit& unit = units[s];
      const int kept = induced ? unit.node1 : unit.forward[0].from;
      const int absorbed = pair.is_self() == 1 ? 0 : (induced ? unit.node2 : unit.forward[0].to);
      std::vector<std::size_t> touched;
      for (std::size_t w = 0; w < end; ++w) {
        if (gone[w]) continue;
        const Ref_unit& u = units[w];
        const bool at_kept = u.node1 == kept || u.node2 == kept;
        const bool at_absorbed = absorbed != 0 && (u.node1 == absorbed || u.node2 == absorbed);
        if (!at_kept && !at_absorbed) continue;
        context.record_destroyed(0, number, pattern(u));
        touched.push_back(w);
      }
      // The chunk node holds the nodes of both ends, those of `kept` first;
      // every link end of the graph is placed again.
      for (std::size_t w = 0; w < end; ++w) {
        if (!gone[w]) to_read_nodes(units[w]);
      }
      if (absorbed != 0) {
        auto& into = members[static_cast<std::size_t>(kept)];
        auto& from = members[static_cast<std::size_t>(absorbed)];
        into.insert(into.end(), from.begin(), from.end());
        from.clear();
      }
      for (std::size_t w = 0; w < end; ++w) {
        if (!gone[w]) to_nodes(units[w]);
      }
      labels[static_cast<std::size_t>(kept)] = label;
      if (absorbed != 0) {
        labels[static_cast<std::size_t>(absorbed)] = context.placeholder_label();
        --node_count;
      }
      for (const std::size_t w : touched) normalize(units[w]);
      if (induced) {
        for (std::size_t o = 0; o < touched.size(); ++o) {
          for (std::size_t t = o + 1; t < touched.size(); ++t) {
            Ref_unit& first = units[touched[o]];
            const Ref_unit& later = units[touched[t]];
            const bool same = (first.node1 == later.node1 && first.node2 == later.node2) ||
                              (first.node1 == later.node2 && first.node2 == later.node1);
            if (!same) continue;
            for (const Ref_link& l : later.forward) add_to(first, l);
            for (const Ref_link& l : later.backward) add_to(first, l);
            gone[touched[t]] = true;
            touched.erase(touched.begin() + static_cast<std::ptrdiff_t>(t));
            break;
          }
        }
      }
      for (const std::size_t w : touched) context.record_created(0, number, pattern(units[w]));
    }
    std::vector<Ref_unit> left;
    for (std::size_t s = 0; s < end; ++s) {
      if (!gone[s]) left.push_back(units[s]);
    }
    units = left;
  }

  // The same print as a data graph's.
  std::string print() const {
    std::ostringstream out;
    for (std::size_t k = 1; k < labels.size(); ++k) out << k << ' ' << k << ' ' << labels[k]->get_name() << '\n';
    for (const Ref_unit& u : units) {
      std::vector<Ref_link> links = u.forward;
      links.insert(links.end(), u.backward.begin(), u.backward.end());
      for (const Ref_link& l : links) {
        out << l.from << '(' << l.from_attachment << ")-" << l.label->get_name() << "->" << l.to << '('
            << l.to_attachment << ") ";
      }
      out << '\n';
    }
    return out.str();
  }
};

struct Random_link {
  std::int32_t from, to;
  std::string label;
};

struct Random_graph {
  std::vector<std::string> node_labels;
  std::vector<Random_link> links;
};

Random_graph random_graph(std::mt19937& random) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  Random_graph g;
  const int nodes = pick(2, 9);
  for (int k = 0; k < nodes; ++k) g.node_labels.push_back(std::string(1, static_cast<char>('a' + pick(0, 2))));
  const int links = pick(1, 14);
  for (int k = 0; k < links; ++k) {
    // Mostly links between distinct nodes, some loops.
    const int from = pick(1, nodes);
    const int to = pick(0, 9) == 0 ? from : pick(1, nodes);
    g.links.push_back({from, to, std::string(1, static_cast<char>('p' + pick(0, 1)))});
  }
  return g;
}

// Every countable pair a step reported, with its occurrences, then clears them.
std::string reported(Search_context& context) {
  std::ostringstream out;
  out << "destroyed:\n";
  context.reset_destroyed();
  while (Countable_pair* p = context.next_destroyed()) {
    p->print(out);
    out << '\n';
  }
  out << "created:\n";
  context.reset_created();
  while (Countable_pair* p = context.next_created()) {
    p->print(out);
    out << '\n';
  }
  context.clear_changes();
  return out.str();
}

class ChunkPairReference : public ::testing::TestWithParam<Kind> {};

TEST_P(ChunkPairReference, AgreesWithThePlainRewriteOnRandomGraphs) {
  const Kind kind = GetParam();
  Scoped_factory factory{kind};
  std::mt19937 random(20240611u + static_cast<unsigned>(kind));
  int rewrites_with_changes = 0;
  for (int round = 0; round < 400; ++round) {
    const Random_graph g = random_graph(random);
    Graph_env env;
    for (const char* name : {"a", "b", "c"}) env.nl(name);
    for (const char* name : {"p", "q"}) env.ll(name);
    std::vector<std::unique_ptr<Chunk>> chunks;

    auto fast = make_graph(kind, 7);
    Ref_graph plain;
    plain.induced = is_induced(kind);
    plain.directed = is_directed(kind);
    plain.labels.push_back(nullptr);
    for (std::size_t k = 0; k < g.node_labels.size(); ++k) {
      fast->add_node(static_cast<std::uint32_t>(k + 1), env.nl(g.node_labels[k]));
      plain.labels.push_back(env.nl(g.node_labels[k]));
    }
    plain.node_count = static_cast<int>(g.node_labels.size());
    for (const Random_link& l : g.links) {
      fast->add_link(l.from, l.to, env.ll(l.label));
      plain.add_link(l.from, l.to, env.ll(l.label));
    }
    fast->normalize_units();
    for (Ref_unit& u : plain.units) plain.normalize(u);
    fast->order_units();
    if (!plain.directed) {
      for (Ref_unit& u : plain.units) plain.ordering(u);
    }
    ASSERT_EQ(print_of(*fast), plain.print()) << "round " << round;

    // Up to three chunking steps in a row, so that chunk nodes (of more than
    // one inner node) take part in the later ones.
    for (int step = 0; step < 3 && fast->unit_count() > 0; ++step) {
      const std::size_t u = std::uniform_int_distribution<std::size_t>(0, fast->unit_count() - 1)(random);
      auto record = factory.get().create_pair(pattern_of(*fast, u), &env.context);
      Node_label* label = make_chunk_label(env, chunks, *record);

      fast->chunk_pair(env.context, 0, *record, label);
      const std::string fast_reported = reported(env.context);
      plain.chunk_pair(env.context, *record, label);
      ASSERT_EQ(fast_reported, reported(env.context)) << "round " << round << " step " << step;
      ASSERT_EQ(print_of(*fast), plain.print()) << "round " << round << " step " << step;
      ASSERT_EQ(fast->get_node_count(), plain.node_count);
      ASSERT_EQ(plain.ends_unlike_their_chunk(), "") << "round " << round << " step " << step;
      if (fast_reported != "destroyed:\ncreated:\n") ++rewrites_with_changes;
    }
  }
  // The record always comes from a unit of the graph, so every step rewrites something.
  EXPECT_GT(rewrites_with_changes, 400);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ChunkPairReference,
                         ::testing::Values(Kind::directed_ig, Kind::directed_sg, Kind::undirected_ig,
                                           Kind::undirected_sg),
                         [](const ::testing::TestParamInfo<Kind>& info) { return std::string(kind_name(info.param)); });

}  // namespace
}  // namespace murex::test
