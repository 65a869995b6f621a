// murex-report's output side: the same input gives the same bytes, closed
// patterns are marked, large runs draw only their first page, and an
// interrupt while drawing leaves the previous report whole and nothing
// behind.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <thread>

#include "report/html_page.h"
#include "report/pattern_drawing.h"
#include "report_test_support.h"

namespace murex::report::test {
namespace {

namespace fs = std::filesystem;
using murex::test::read_file;
using murex::test::Scratch_dir;

bool have_graphviz() { return fs::exists("/usr/bin/dot") || fs::exists("/usr/local/bin/dot"); }

// Every file under `dir` by its relative name, with its content.
std::map<std::string, std::string> files_under(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (entry.is_regular_file()) files[fs::relative(entry.path(), dir).string()] = read_file(entry.path());
  }
  return files;
}

struct Run_case {
  const char* fixture;
  std::vector<std::string> murex_args;
  std::vector<std::string> report_args;
};

const std::vector<Run_case> runs = {
    // Undirected letters: Graphviz's spring layout, the one that kept state
    // from one graph to the next within a process.
    {"rings", {"-c", "2", "-d", "0", "-s", "1", "-b", "1", "-f", "one.txt,two.txt"}, {"-f", "one.txt,two.txt"}},
    {"directed", {"-c", "2", "-d", "1", "-s", "1", "-b", "1", "-f", "one.txt,two.txt"}, {"-f", "one.txt,two.txt"}},
    // Chemistry, drawn by RDKit on every thread.
    {"chem", {"-c", "2", "-d", "0", "-s", "1", "-b", "1", "-f", "active.txt,inactive.txt"}, {}},
};

TEST(Report_output, TheSameInputGivesTheSameBytes) {
  if (!have_graphviz()) GTEST_SKIP() << "Graphviz dot is not installed";
  for (const Run_case& run : runs) {
    SCOPED_TRACE(run.fixture);
    Scratch_dir scratch;
    make_run(scratch, run.fixture, run.murex_args);
    std::vector<std::map<std::string, std::string>> outputs;
    for (const std::string out : {"first", "second"}) {
      std::vector<std::string> args = {".", "-o", out};
      args.insert(args.end(), run.report_args.begin(), run.report_args.end());
      // Drawn on two threads, then on one.
      args.insert(args.end(), {"-j", out == "first" ? "2" : "1"});
      const auto result = run_report(scratch.path(), args);
      ASSERT_EQ(result.status, 0) << result.err;
      outputs.push_back(files_under(scratch.path() / out));
    }
    ASSERT_GT(outputs[0].size(), 5u);
    for (std::size_t k = 1; k < outputs.size(); ++k) {
      ASSERT_EQ(outputs[k].size(), outputs[0].size());
      for (const auto& [name, content] : outputs[0]) EXPECT_EQ(outputs[k][name], content) << name;
    }
    // A drawing does not depend on what else is drawn: each is what
    // Graphviz makes of its DOT file alone.
    const fs::path patterns = scratch.path() / "first" / "patterns";
    for (const auto& [name, content] : outputs[0]) {
      if (!name.ends_with(".dot")) continue;
      const fs::path dot = scratch.path() / "first" / name;
      const fs::path alone = scratch.path() / "alone.svg";
      ASSERT_EQ(std::system(("dot -Tsvg -o '" + alone.string() + "' '" + dot.string() + "'").c_str()), 0);
      fs::path svg = dot;
      svg.replace_extension(".svg");
      EXPECT_EQ(read_file(svg), read_file(alone)) << name;
    }
  }
}

// Patterns of one shape share one drawing, renumbered: the same bytes as
// drawing each on its own.
TEST(Report_output, OneDrawingServesEveryPatternOfItsShape) {
  if (!have_graphviz()) GTEST_SKIP() << "Graphviz dot is not installed";
  Scratch_dir scratch;
  Pattern pattern;
  pattern.nodes = {"x", "y", "x"};
  pattern.links = {{1, 2, 0, "ring"}, {2, 3, 0, "ring"}, {3, 1, 0, "chord"}};
  std::vector<fs::path> files;
  for (const std::size_t index : {3, 12, 123}) {
    pattern.index = index;
    files.push_back(scratch.path() / ("pattern_" + std::to_string(index) + ".dot"));
    std::ofstream(files.back()) << pattern_dot(pattern, false);
  }
  const Render_outcome outcome = render_svgs("dot", files, 2);
  ASSERT_FALSE(outcome.program_missing);
  ASSERT_EQ(outcome.failed, 0u);
  const std::string first = read_file(scratch.path() / "pattern_3.svg");
  EXPECT_EQ(renumbered_svg(first, 3, 12), read_file(scratch.path() / "pattern_12.svg"));
  EXPECT_EQ(renumbered_svg(first, 3, 123), read_file(scratch.path() / "pattern_123.svg"));
  EXPECT_EQ(renumbered_svg(first, 3, 3), first);
  Pattern other = pattern;
  other.links[2].label = "ring";
  EXPECT_EQ(shape_key(pattern), shape_key(pattern));
  EXPECT_NE(shape_key(pattern), shape_key(other));
}

// Each pattern's "closed" in patterns.json and patterns.csv, by pattern number.
std::map<std::string, std::string> closed_flags(const fs::path& out) {
  std::map<std::string, std::string> flags;
  const auto rows = parse_csv(read_file(out / "patterns.csv"));
  EXPECT_EQ(rows.at(0).back(), "closed");
  for (std::size_t r = 1; r < rows.size(); ++r) flags[rows[r][0]] = rows[r].back();
  const std::string json = read_file(out / "patterns.json");
  std::size_t trues = 0;
  for (std::size_t at = json.find("\"closed\": true"); at != std::string::npos; at = json.find("\"closed\": true", at + 1)) {
    ++trues;
  }
  std::size_t csv_trues = 0;
  for (const auto& [pattern, flag] : flags) csv_trues += flag == "true" ? 1 : 0;
  EXPECT_EQ(trues, csv_trues);
  return flags;
}

// The chemistry fixture, checked by hand against its data files: N-O (4)
// and N=O (5) are found only in active graph 1, as are C-N-O (6) and C-N=O
// (7), which hold them; 6 and 7 have the same graphs but neither holds the
// other, and C-N (2, in active graphs 1 and 2) is held by the larger 6, 7
// and 8, none of which is in both.
TEST(Report_output, MarksClosedPatterns) {
  Scratch_dir scratch;
  make_run(scratch, "chem", {"-c", "2", "-d", "0", "-s", "1", "-b", "1", "-f", "active.txt,inactive.txt"});
  const auto result = run_report(scratch.path(), {"."});
  ASSERT_EQ(result.status, 0) << result.err;
  const auto flags = closed_flags(scratch.path() / "report");
  EXPECT_EQ(flags, (std::map<std::string, std::string>{{"1", "true"},
                                                       {"2", "true"},
                                                       {"3", "true"},
                                                       {"4", "false"},
                                                       {"5", "false"},
                                                       {"6", "true"},
                                                       {"7", "true"},
                                                       {"8", "true"}}));
}

TEST(Report_output, FirstPageIsTheBestClosedAndTheBestOfAll) {
  // Search scores fall with the pattern number, exact scores rise; every
  // third pattern is closed.
  const std::size_t count = 5 * kPageRows;
  Report report;
  for (std::size_t k = 0; k < count; ++k) {
    Pattern pattern;
    pattern.index = k + 1;
    pattern.rank = k + 1;
    pattern.exact_rank = count - k;
    pattern.closed = k % 3 == 0;
    report.patterns.push_back(pattern);
  }
  const auto expected_with = [&](bool by_exact_score) {
    std::vector<std::size_t> expected;
    for (std::size_t k = 0; k < count; ++k) {
      const bool best_closed = k % 3 == 0 && k / 3 < kPageRows;
      const bool best_closed_by_exact = k % 3 == 0 && (count - 1 - k) / 3 < kPageRows;
      if (k < kPageRows || best_closed || (by_exact_score && best_closed_by_exact)) expected.push_back(k);
    }
    return expected;
  };
  // Without a known good-pair function there is no exact order.
  EXPECT_EQ(first_page_patterns(report), expected_with(false));
  report.good_pair_function = "frequency";
  EXPECT_EQ(first_page_patterns(report), expected_with(true));
}

// A stand-in for Graphviz that records its process id and then waits, so
// that a signal surely comes while the report is drawing.
void write_slow_dot(const fs::path& script, const fs::path& pid_file) {
  std::ofstream out(script);
  out << "#!/bin/sh\necho $$ > " << pid_file.string() << ".tmp\nmv " << pid_file.string() << ".tmp "
      << pid_file.string() << "\nexec sleep 60\n";
  out.close();
  fs::permissions(script, fs::perms::owner_all);
}

bool process_exists(pid_t pid) {
  // A process that ended but is not yet reaped by its new parent counts as gone.
  const std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
  if (stat.empty()) return false;
  const std::size_t close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

struct Signal_case {
  const char* name;
  int signal_number;
};

class Interrupted_report : public ::testing::TestWithParam<Signal_case> {};

TEST_P(Interrupted_report, EndsTheDrawingsAndLeavesThePreviousReport) {
  Scratch_dir scratch;
  Scratch_dir tools;
  make_run(scratch, "directed", {"-c", "2", "-d", "1", "-s", "1", "-b", "1", "-f", "one.txt,two.txt"});
  // The previous report, made without Graphviz.
  const auto previous = run_report(scratch.path(), {".", "-f", "one.txt,two.txt", "--dot", "/nonexistent/dot"});
  ASSERT_EQ(previous.status, 0) << previous.err;
  const auto before = files_under(scratch.path() / "report");

  const fs::path dot = tools.path() / "slow-dot";
  const fs::path pid_file = tools.path() / "dot.pid";
  write_slow_dot(dot, pid_file);
  const pid_t report = murex::test::spawn_in(scratch.path(), {".", "-f", "one.txt,two.txt", "--dot", dot.string(), "-j", "2"},
                                             MUREX_REPORT_BINARY, tools.path() / "out", tools.path() / "err");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!fs::exists(pid_file) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(fs::exists(pid_file)) << "the drawing never started";
  const pid_t child = static_cast<pid_t>(std::stol(read_file(pid_file)));
  kill(report, GetParam().signal_number);
  int wstatus = 0;
  waitpid(report, &wstatus, 0);
  EXPECT_TRUE(WIFEXITED(wstatus)) << "ended by signal " << WTERMSIG(wstatus);
  EXPECT_EQ(murex::test::exit_status_of(wstatus), 1);
  EXPECT_EQ(read_file(tools.path() / "err"), "Error: Interrupted\a\n");
  // The previous report as it was, and no staging folder.
  EXPECT_EQ(files_under(scratch.path() / "report"), before);
  for (const auto& entry : fs::directory_iterator(scratch.path() / "report")) {
    EXPECT_NE(entry.path().filename().string().rfind(".murex-report", 0), 0u) << entry.path();
  }
  // The drawing process is gone.
  const auto gone_by = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (process_exists(child) && std::chrono::steady_clock::now() < gone_by) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_FALSE(process_exists(child)) << "Graphviz stand-in " << child << " still runs";
  if (process_exists(child)) kill(child, SIGKILL);
}

INSTANTIATE_TEST_SUITE_P(Signals, Interrupted_report,
                         ::testing::Values(Signal_case{"Sigint", SIGINT}, Signal_case{"Sigterm", SIGTERM}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace murex::report::test
