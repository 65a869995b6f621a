// Chunks: the pattern built from a pair (plain ends, chunk ends, self
// pairs), its print-out, and the chunk list shared by a cloned branch.

#include <gtest/gtest.h>

#include "graph/unit_for_chunk.h"
#include "graph_fixture.h"

namespace murex::test {
namespace {

// The two attachments are inner node numbers: from_attachment is on the end the link leaves and
// to_attachment on the end it enters. In "chunk end 1, link into it", {0, 1, 3} leaves b (node 4)
// and enters inner node 3 of 00001.
struct Link_def {
  int direction;  // 1: from end 1 to end 2
  std::int32_t from_attachment;
  std::int32_t to_attachment;
  const char* label;
};

class ChunkTest : public ::testing::Test {
 protected:
  ChunkTest() {
    // Plain labels come first, so the two chunk labels take the fifth and sixth places in the
    // table, the count of six that the clone test relies on.
    for (const char* name : {"a", "b", "x", "y"}) env.nl(name);
    for (const char* name : {"z", "p", "q", "w"}) env.ll(name);
    // 00001: x - y - x, links 1-p->2 and 2-q->3.
    three_label = env.node_labels.create("00001");
    three = std::make_shared<Chunk>(three_label, 0.5);
    add_pattern(*three, {"x", "y", "x"}, {{1, 2, "p"}, {2, 3, "q"}});
    // Once its label points to the chunk, a pair end with that label is laid out as the chunk's
    // inner nodes and links rather than as one node.
    three_label->set_chunk(three.get());
    // 00002: y - x, link 2-w->1.
    two_label = env.node_labels.create("00002");
    two = std::make_shared<Chunk>(two_label, 2.0);
    add_pattern(*two, {"y", "x"}, {{2, 1, "w"}});
    two_label->set_chunk(two.get());
  }

  struct Chunk_link {
    std::int32_t from, to;
    const char* label;
  };

  // Nodes are numbered from 1 in the order given, and each must exist before node_at can find it
  // for a link, so nodes go in first.
  void add_pattern(Chunk& chunk, std::vector<const char*> nodes, std::vector<Chunk_link> links) {
    for (std::size_t k = 0; k < nodes.size(); ++k) chunk.add_node(static_cast<std::uint32_t>(k + 1), env.nl(nodes[k]));
    for (const Chunk_link& l : links) {
      auto unit = std::make_unique<MyCl::Unit_for_chunk>();
      unit->set_node1(chunk.node_at(l.from));
      unit->set_node2(chunk.node_at(l.to));
      unit->set_label(env.ll(l.label));
      chunk.add_unit(std::move(unit));
    }
  }

  // A pair record with the given end labels and links (an induced-subgraph record).
  std::unique_ptr<Pair> pair(Node_label* end1, Node_label* end2, bool self, std::vector<Link_def> links) {
    Unit_pattern unit;
    // A self pair repeats end1 as its second end, so end2 is ignored when self is set.
    unit.start(end1, self ? end1 : end2, self);
    for (const Link_def& l : links) {
      Pair_link link(nullptr);
      link.set_direction(static_cast<std::uint8_t>(l.direction));
      link.set_from_attachment(static_cast<std::uint32_t>(l.from_attachment));
      link.set_to_attachment(static_cast<std::uint32_t>(l.to_attachment));
      link.set_label(env.ll(l.label));
      unit.insert_link(link);
    }
    return std::make_unique<Pair_for_ig>(unit, &env.context);
  }

  // The graph part of a chunk's print: node lines and link lines.
  static std::string body(const Chunk& chunk) {
    const std::string all = print_of(chunk);
    // Drops the heading line. A chunk with no nodes or links gives an empty body.
    return all.substr(all.find('\n') + 1);
  }

  Graph_env env;
  Node_label* three_label = nullptr;
  std::shared_ptr<Chunk> three;
  Node_label* two_label = nullptr;
  std::shared_ptr<Chunk> two;
};

TEST_F(ChunkTest, BuildFromPairLaysOutEndsThenPairLinks) {
  const struct {
    const char* name;
    const char* end1;
    const char* end2;
    bool self;
    std::vector<Link_def> links;
    const char* expected;
  } cases[] = {
      {"plain ends, link from end 1", "a", "b", false, {{1, 1, 1, "z"}}, "1 1 a\n2 2 b\n1-z->2\n"},
      {"plain ends, link from end 2", "a", "b", false, {{0, 1, 1, "z"}}, "1 1 a\n2 2 b\n2-z->1\n"},
      {"plain ends, links both ways", "a", "b", false, {{0, 1, 1, "w"}, {1, 1, 1, "z"}},
       "1 1 a\n2 2 b\n1-z->2\n2-w->1\n"},
      {"chunk end 1, link from it", "00001", "b", false, {{1, 2, 1, "z"}},
       "1 1 x\n2 2 y\n3 3 x\n4 4 b\n1-p->2\n2-q->3\n2-z->4\n"},
      {"chunk end 1, link into it", "00001", "b", false, {{0, 1, 3, "z"}},
       "1 1 x\n2 2 y\n3 3 x\n4 4 b\n1-p->2\n2-q->3\n4-z->3\n"},
      {"chunk end 2", "a", "00002", false, {{1, 1, 2, "z"}, {0, 1, 1, "p"}},
       "1 1 a\n2 2 y\n3 3 x\n3-w->2\n1-z->3\n2-p->1\n"},
      {"chunk at both ends", "00002", "00001", false, {{1, 2, 3, "z"}},
       "1 1 y\n2 2 x\n3 3 x\n4 4 y\n5 5 x\n2-w->1\n3-p->4\n4-q->5\n2-z->5\n"},
      {"plain self pair", "a", "a", true, {{1, 1, 1, "z"}}, "1 1 a\n1-z->1\n"},
      {"chunk self pair: no offset", "00001", "00001", true, {{1, 1, 3, "z"}, {1, 3, 2, "w"}},
       "1 1 x\n2 2 y\n3 3 x\n1-p->2\n2-q->3\n1-z->3\n3-w->2\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto record = pair(env.nl(c.end1), env.nl(c.end2), c.self, c.links);
    std::vector<std::int32_t> counts_before;
    // These labels are also the inner labels of both chunks, so any count taken while laying out
    // the inner nodes would show up here.
    for (const char* name : {"a", "b", "x", "y"}) counts_before.push_back(env.nl(name)->get_count());
    Chunk chunk;
    chunk.build_from_pair(*record);
    EXPECT_EQ(body(chunk), c.expected);
    std::vector<std::int32_t> counts_after;
    for (const char* name : {"a", "b", "x", "y"}) counts_after.push_back(env.nl(name)->get_count());
    EXPECT_EQ(counts_after, counts_before) << "chunk nodes are not counted";
    // The record's size is the number of nodes in the laid-out pattern: 5 for two chunk ends of 2
    // and 3 nodes, 1 for a plain self pair.
    EXPECT_EQ(chunk.get_node_count(), record->size());
    for (std::int32_t k = 1; k <= chunk.get_node_count(); ++k) EXPECT_EQ(chunk.node_at(k)->get_number(), k);
    for (MyCl::Unit* u : units_of(chunk)) EXPECT_NE(dynamic_cast<MyCl::Unit_for_chunk*>(u), nullptr);
  }
  // Copying the inner chunk into a new one leaves the source with its three nodes.
  EXPECT_EQ(three->get_node_count(), 3) << "the inner chunk is only read";
}

TEST_F(ChunkTest, PrintWritesHeadingNodesAndLinks) {
  // The evaluation is written with default stream formatting, so 2.0 prints as "2".
  EXPECT_EQ(print_of(*three), "  Chunk 00001 Evaluation_= 0.5\n1 1 x\n2 2 y\n3 3 x\n1-p->2\n2-q->3\n");
  EXPECT_EQ(print_of(*two), "  Chunk 00002 Evaluation_= 2\n1 1 y\n2 2 x\n2-w->1\n");
  Chunk odd(env.node_labels.create("00003"), 0.125);
  EXPECT_EQ(print_of(odd), "  Chunk 00003 Evaluation_= 0.125\n");
  Chunk temporary;
  EXPECT_EQ(temporary.get_label(), nullptr);
  EXPECT_EQ(temporary.get_evaluation(), 0.0);

  Chunk_list list;
  auto first = std::make_shared<Chunk>(env.nl("a"), 1.5);
  first->add_node(1, env.nl("a"));
  list.add(std::move(first));
  list.add(std::make_shared<Chunk>(env.nl("b"), 0.0));
  EXPECT_EQ(list.get_size(), 2u);
  // The list prints each chunk followed by an empty line. Any node label can head a chunk, even a
  // plain one like "a".
  EXPECT_EQ(print_of(list), "  Chunk a Evaluation_= 1.5\n1 1 a\n\n  Chunk b Evaluation_= 0\n\n");
}

// A cloned branch holds the very chunks and labels of its source; chunks
// made afterwards are its own.
TEST_F(ChunkTest, ListCloneSharesTheChunks) {
  Chunk_list list;
  list.add(three);
  list.add(two);
  Node_label_table labels;
  labels.clone_from(env.node_labels);
  Chunk_list copy;
  // The copy holds the same shared chunks, not copies, so its print matches and use_count counts
  // three owners.
  copy.clone_from(list);
  ASSERT_EQ(copy.get_size(), 2u);
  EXPECT_EQ(print_of(copy), print_of(list));
  // The cloned table hands back the very label objects of its source, so their chunk links still
  // hold.
  EXPECT_EQ(labels.label_at(three_label->get_number()), three_label);
  EXPECT_EQ(three_label->get_chunk(), three.get());
  EXPECT_EQ(three.use_count(), 3) << "one chunk, held by the fixture and both lists";
  copy.add(std::make_shared<Chunk>(labels.create("00003"), 0.0));
  EXPECT_EQ(copy.get_size(), 3u);
  EXPECT_EQ(list.get_size(), 2u);
  EXPECT_EQ(env.node_labels.get_size(), 6);
  // Creating 00003 in the clone and adding it to the copy leaves both source containers at their
  // old sizes.
  EXPECT_EQ(labels.get_size(), 7);
}

}  // namespace
}  // namespace murex::test
