// A pattern is closed unless a properly larger pattern of the report with
// the same exact graphs holds it as a subgraph: cases of groups of one graph
// set, sizes, directions and undetermined graphs.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "report/closed_patterns.h"
#include "report/report_model.h"

namespace murex::report::test {
namespace {

// One pattern of a test report, with a single class.
struct Shape {
  std::vector<std::string> nodes;
  std::vector<std::pair<std::size_t, std::size_t>> links;  // 1-based, label "x"
  std::vector<std::int64_t> graphs;                        // exact graphs of the one class
  bool undetermined = false;                               // a budget left graph 9 undetermined
};

// Builds a report with one pattern per shape, in order. Each index is the pattern's 1-based
// position, read from the list size just after emplace_back.
Report report_of(const std::vector<Shape>& shapes, bool directed) {
  Report report;
  report.directed = directed;
  for (const Shape& shape : shapes) {
    Pattern& pattern = report.patterns.emplace_back();
    pattern.index = report.patterns.size();
    pattern.nodes = shape.nodes;
    for (const auto& [from, to] : shape.links) pattern.links.push_back({from, to, 1, "x"});
    // The single class entry: the graph list, its count and a score of 0.
    pattern.exact.push_back({shape.graphs, shape.graphs.size(), 0.0});
    // One class whose undetermined list is graph 9, which none of the cases' exact lists contain.
    if (shape.undetermined) pattern.undetermined = {{9}};
  }
  return report;
}

TEST(Closed_patterns, OpenOnlyWhenALargerPatternWithTheSameGraphsHoldsIt) {
  struct Case {
    const char* name;
    bool directed;
    std::vector<Shape> shapes;
    // The expected closed flag of each shape, in the order of shapes.
    std::vector<bool> closed;
  };
  const std::vector<Case> cases = {
      {"a path held by a longer one with the same graphs",
       false,
       {{{"a", "b"}, {{1, 2}}, {1, 2}}, {{"a", "b", "c"}, {{1, 2}, {2, 3}}, {1, 2}}},
       {false, true}},
      {"the same shapes, other graphs", false,
       {{{"a", "b"}, {{1, 2}}, {1, 2}}, {{"a", "b", "c"}, {{1, 2}, {2, 3}}, {1}}}, {true, true}},
      {"larger, same graphs, but not holding it", false,
       {{{"a", "d"}, {{1, 2}}, {3}}, {{"a", "b", "c"}, {{1, 2}, {2, 3}}, {3}}}, {true, true}},
      {"the same nodes and one link more (a closed ring)", false,
       {{{"a", "a", "a"}, {{1, 2}, {2, 3}}, {4, 5}}, {{"a", "a", "a"}, {{1, 2}, {2, 3}, {3, 1}}, {4, 5}}},
       {false, true}},
      {"equal sizes never open each other", false,
       {{{"a", "b"}, {{1, 2}}, {1}}, {{"b", "a"}, {{1, 2}}, {1}}}, {true, true}},
      {"directed: the link turned the other way does not hold it", true,
       {{{"a", "b"}, {{1, 2}}, {1}}, {{"b", "a", "c"}, {{1, 2}, {1, 3}}, {1}}}, {true, true}},
      {"directed: the same way round holds it", true,
       {{{"a", "b"}, {{1, 2}}, {1}}, {{"a", "b", "c"}, {{1, 2}, {2, 3}}, {1}}}, {false, true}},
      {"two groups interleaved, each decided on its own", false,
       {{{"a", "b"}, {{1, 2}}, {1}},
        {{"c", "d"}, {{1, 2}}, {2}},
        {{"c", "d", "e"}, {{1, 2}, {2, 3}}, {2}},
        {{"a", "b", "e"}, {{1, 2}, {2, 3}}, {1}},
        {{"a", "b", "e", "f"}, {{1, 2}, {2, 3}, {3, 4}}, {1}}},
       {false, false, true, false, true}},
      {"a middle-sized member held by the largest, the smallest by both", false,
       {{{"a", "b", "c"}, {{1, 2}, {2, 3}}, {1, 3}},
        {{"a"}, {}, {1, 3}},
        {{"a", "b", "c", "d"}, {{1, 2}, {2, 3}, {3, 4}}, {1, 3}}},
       {false, false, true}},
      {"undetermined graphs keep a pattern closed and out of the comparison", false,
       {{{"a", "b"}, {{1, 2}}, {1}, true}, {{"a", "b", "c"}, {{1, 2}, {2, 3}}, {1}}}, {true, true}},
  };
  // A group with many members to match: 18 links a-xk and a star of a with
  // the leaves x0..x8, which holds the first nine of them.
  Case many{"a star among many links with its graphs", false, {}, {}};
  // Each link a–xk has the graphs {2, 4}. The star holds the links to x0..x8, so k = 0..8 are open
  // and k = 9..17 stay closed.
  for (int k = 0; k < 18; ++k) {
    many.shapes.push_back({{"a", "x" + std::to_string(k)}, {{1, 2}}, {2, 4}});
    many.closed.push_back(k >= 9);
  }
  Shape star{{"a"}, {}, {2, 4}};
  for (std::size_t k = 0; k < 9; ++k) {
    star.nodes.push_back("x" + std::to_string(k));
    // Node 1 is a and node k + 2 is xk, so k = 0 links a to x0 at node 2.
    star.links.emplace_back(1, k + 2);
  }
  many.shapes.push_back(star);
  // Nothing in the group is larger than the star, so it stays closed.
  many.closed.push_back(true);
  // A copy, so the generated case runs with the others under the same loop.
  std::vector<Case> all = cases;
  all.push_back(many);
  for (const Case& c : all) {
    SCOPED_TRACE(c.name);
    // One thread and three threads must give the same flags.
    for (const unsigned threads : {1u, 3u}) {
      Report report = report_of(c.shapes, c.directed);
      // Since every flag starts false, each expected true can only come from mark_closed_patterns.
      for (Pattern& pattern : report.patterns) pattern.closed = false;  // every one is set
      mark_closed_patterns(report, threads);
      std::vector<bool> closed;
      for (const Pattern& pattern : report.patterns) closed.push_back(pattern.closed);
      EXPECT_EQ(closed, c.closed) << threads << " threads";
    }
  }
}

}  // namespace
}  // namespace murex::report::test
