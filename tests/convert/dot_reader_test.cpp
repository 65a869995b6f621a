// The DOT reader (Graphviz's cgraph underneath): labels from the chosen
// attributes, direction, self-links, several graphs in a file, and errors
// naming the file and line; files read one after another in one process
// (the library's reader keeps state between files) each read alone.

#include <gtest/gtest.h>

#include <sstream>

#include "convert/dot_reader.h"
#include "convert_fixtures.h"

namespace murex::convert::test {
namespace {

using murex::test::PrintTo;  // parameterized cases print as their names

// Graphs as "id: label label ...; from>to:label ..." lines.
std::string outline(const Dot_file& file) {
  // The direction is written once for the whole file, because one Dot_file carries a single
  // directed flag for all its graphs; a file mixing graph and digraph is an error in the cases
  // below.
  std::string text = file.directed ? "directed\n" : "undirected\n";
  for (const auto& graph : file.graphs) {
    // Each graph opens with its 1-based position in the file and its id. Anonymous graphs get the
    // stem passed to read_dot_file plus "#position", as in "g#2" for the second graph.
    text += std::to_string(graph.source_index) + " " + graph.source_id + ":";
    // Node labels come in node order. In the expected outlines, a graph whose nodes carry no label
    // at all shows "-" for each node.
    for (const auto& label : graph.nodes) text += " " + label;
    text += ";";
    for (const auto& link : graph.links) {
      // Link ends are zero-based node positions, printed 1-based to match the class files: from 0
      // to 1 prints "1>2". An unlabelled link prints its label as "-".
      text += " " + std::to_string(link.from + 1) + ">" + std::to_string(link.to + 1) + ":" + link.label;
    }
    text += "\n";
  }
  return text;
}

// Every read names its input "g.dot" with stem "g". That is why errors name g.dot and anonymous
// graphs are numbered g#1, g#2.
Dot_file read(const std::string& text, const Dot_options& options = {}, Warnings* warnings = nullptr) {
  std::istringstream in(text);
  // Without a caller's Warnings the reader still gets a sink; this local one collects the warnings
  // and drops them on return.
  Warnings ignored;
  return read_dot_file(in, "g.dot", "g", options, (warnings != nullptr ? *warnings : ignored).sink());
}

struct Dot_case {
  const char* name;
  std::string text;
  Dot_options options;
  std::string expected;
};

class Dot_reader : public ::testing::TestWithParam<Dot_case> {};

INSTANTIATE_TEST_SUITE_P(
    Cases, Dot_reader,
    ::testing::Values(
        Dot_case{"digraph_with_defaults_self_link_and_subgraph",
                 "digraph calls {\n node [label=func];\n main [label=entry];\n main -> walk [label=call];\n"
                 " walk -> walk [label=call];\n walk -> visit;\n subgraph cluster_x { visit -> leaf [label=jump]; }\n}\n",
                 {},
                 "directed\n1 calls: entry func func func; 1>2:call 2>2:call 2>3:- 3>4:jump\n"},
        Dot_case{"several_anonymous_graphs_unlabelled", "graph { a -- b; b -- a }\n/* two */ graph { c -- c }\n", {},
                 "undirected\n1 g#1: - -; 1>2:- 2>1:-\n2 g#2: -; 1>1:-\n"},
        Dot_case{"other_attributes_and_node_name", "digraph p { a [kind=\"\\N\"]; b [kind=exit]; a -> b [type=jmp]; }\n",
                 {std::string("kind"), std::string("type"), {}}, "directed\n1 p: a exit; 1>2:jmp\n"},
        Dot_case{"strict_merges_parallel_links", "strict graph s { a -- b; a -- b; b -- a }\n", {},
                 "undirected\n1 s: - -; 1>2:-\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(Dot_reader, ReadsTheGraphs) {
  const Dot_case& c = GetParam();
  // Comparing whole outlines checks labels, link order, self-links and merged parallel links in
  // one string.
  EXPECT_EQ(outline(read(c.text, c.options)), c.expected);
}

struct Dot_error_case {
  const char* name;
  std::string text;
  std::size_t line;
  const char* words;
};

class Dot_reader_errors : public ::testing::TestWithParam<Dot_error_case> {};

INSTANTIATE_TEST_SUITE_P(
    Cases, Dot_reader_errors,
    ::testing::Values(Dot_error_case{"syntax", "graph g {\n a -- b\n b -- ;\n}\n", 3, "syntax error in line 3"},
                      Dot_error_case{"syntax_in_second_graph", "graph a { x }\n\ngraph b { y -- }\n", 3, "syntax error"},
                      Dot_error_case{"unlabelled_node", "graph { a [label=x]; a -- b }\n", 0,
                                     "node \"b\" has no label attribute"},
                      Dot_error_case{"mixed_direction", "graph a { x }\ndigraph b { y }\n", 0, "graph b is directed"},
                      Dot_error_case{"nothing", "  \n", 0, "no graph"}),
    [](const auto& info) { return std::string(info.param.name); });

// Each bad file is followed by a good one in the same process: the good one
// must read as if alone.
TEST_P(Dot_reader_errors, NameTheFileAndLineAndLeaveTheNextFileAlone) {
  const Dot_error_case& c = GetParam();
  try {
    read(c.text);
    // Reached only when read returns normally. FAIL returns from the test, so the after-file check
    // below is skipped in that case.
    FAIL() << "no error";
  } catch (const Convert_error& error) {
    EXPECT_EQ(error.source(), "g.dot");
    EXPECT_EQ(error.line(), c.line) << error.what();
    EXPECT_NE(error.detail().find(c.words), std::string::npos) << error.what();
  }
  // This file is read right after the failure, in the same process, and must give the outline it
  // would give alone. Any reader state left over from the error shows up here.
  EXPECT_EQ(outline(read("digraph after { a -> b [label=x] }\n")), "directed\n1 after: - -; 1>2:x\n");
}

TEST(Dot_reader_warnings, GraphvizWarningsNameTheFile) {
  Warnings warnings;
  read("graph { a -- b 1a }\n", {}, &warnings);
  // Exactly one warning is expected. rfind at position 0 is a prefix test, so the line must start
  // with the file name and the Graphviz tag.
  ASSERT_EQ(warnings.lines.size(), 1u);
  EXPECT_EQ(warnings.lines[0].rfind("g.dot: Graphviz: syntax ambiguity", 0), 0u) << warnings.lines[0];
}

TEST(Dot_program, DigraphsGiveADirectedCommand) {
  murex::test::Scratch_dir dir;
  dir.write("a.dot", "digraph a { main [label=entry]; main -> main [label=call] }\n");
  const auto result = run_convert(dir.path(), {"dot", "a.dot", "--class", "p", "-o", "out"});
  ASSERT_EQ(result.status, 0) << result.err;
  // The printed command carries "-d 1" because the input was a digraph; main's self-link shows as
  // 1(call) on node 1.
  EXPECT_NE(result.out.find("-d 1"), std::string::npos) << result.out;
  EXPECT_EQ(murex::test::read_file(dir.path() / "out" / "class_p.txt"), "1 entry 1(call)\n");
}

}  // namespace
}  // namespace murex::convert::test
