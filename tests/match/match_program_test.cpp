// murex-match on small hand-written patterns and graphs whose containment
// matrix is known by looking; an output that is an input refused; blocks of
// graphs giving the rows in input order; and interrupts sent to a real run.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <thread>

#include "match_test_support.h"
#include "support/run_murex.h"

namespace murex::match {
namespace {

namespace fs = std::filesystem;
using murex::test::Scratch_dir;
using test::Outcome;
using test::patterns_json;
using test::run;

// 1: C-N single; 2: a lone O; 3: C=O double; 4: N-C-C, the links single.
const std::string chemistry = patterns_json(
    false,
    "{\"pattern\": 1, \"nodes\": [\"C\", \"N\"], \"links\": [{\"from\": 1, \"to\": 2, \"label\": \"single\"}]},\n"
    "{\"pattern\": 2, \"nodes\": [\"O\"], \"links\": []},\n"
    "{\"pattern\": 3, \"nodes\": [\"C\", \"O\"], \"links\": [{\"from\": 1, \"to\": 2, \"label\": \"double\"}]},\n"
    "{\"pattern\": 4, \"nodes\": [\"N\", \"C\", \"C\"], \"links\": [{\"from\": 1, \"to\": 2, \"label\": \"single\"}, "
    "{\"from\": 2, \"to\": 3, \"label\": \"single\"}]}");

// Each graph's row holds one containment check per pattern. Formamide holds C-N single, a lone O
// and C=O double but has only one C, so it gives 1,1,1,0. Ethanol has an O but no N and no double
// bond, so it gives 0,1,0,0. Ethylamine holds C-N and N-C-C, so it gives 1,0,0,1. Methane holds
// none of them, so it gives 0,0,0,0.
TEST(Match_program, DataFilesGiveTheMatrixInFileOrder) {
  Scratch_dir dir;
  dir.write("p.json", chemistry);
  // a.txt: formamide (the N line names the link), ethanol; b.txt: ethylamine, methane.
  dir.write("a.txt", "1 C 2(double)\n2 O\n3 N 1(single)\n\n1 C 2(single)\n2 C 3(single)\n3 O\n");
  // Two blank lines between ethylamine and methane still give only two graphs in b.txt, so a run
  // of blank lines separates graphs without making an empty graph.
  dir.write("b.txt", "1 N 2(single)\n2 C 3(single)\n3 C\n\n\n1 C\n");
  // -f takes one comma-separated list of files. Rows come out file by file in that order, and
  // within a file in graph order, numbered from 1 in each file.
  const auto result = run({(dir.path() / "p.json").string(), "-f",
                           (dir.path() / "a.txt").string() + "," + (dir.path() / "b.txt").string()});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  const std::string a = (dir.path() / "a.txt").string();
  const std::string b = (dir.path() / "b.txt").string();
  // Data files carry no source id, so that column stays empty, and every line, the header
  // included, ends in CRLF.
  EXPECT_EQ(result.out,
            "file,graph_number,source_id,pattern_1,pattern_2,pattern_3,pattern_4\r\n" +
                a + ",1,,1,1,1,0\r\n" + a + ",2,,0,1,0,0\r\n" + b + ",1,,1,0,0,1\r\n" + b + ",2,,0,0,0,0\r\n");
}

// Only graph 1 has the call link running from f to g. Graph 2 has it from g to f, which a match
// ignoring direction would accept. Graph 3 runs the right way but with another label. So graphs 2
// and 3 both give 0.
TEST(Match_program, DirectedPatternsKeepTheirDirection) {
  Scratch_dir dir;
  dir.write("p.json", patterns_json(true, "{\"pattern\": 3, \"nodes\": [\"f\", \"g\"], \"links\": "
                                          "[{\"from\": 1, \"to\": 2, \"label\": \"call\"}]}"));
  dir.write("d.txt", "1 f 2(call)\n2 g\n\n1 f\n2 g 1(call)\n\n1 f 2(jump)\n2 g\n");
  const auto result = run({(dir.path() / "p.json").string(), "-f", (dir.path() / "d.txt").string()});
  ASSERT_EQ(result.status, 0) << result.err;
  const std::string d = (dir.path() / "d.txt").string();
  // The column is named after the pattern's own number, 3, not after its position in the file.
  EXPECT_EQ(result.out, "file,graph_number,source_id,pattern_3\r\n" + d + ",1,,1\r\n" + d + ",2,,0\r\n" + d + ",3,,0\r\n");
}

// Molecules are read as murex-convert reads them: element symbols, bond
// words, aromatic bonds as "aromatic", hydrogens dropped; the title names the row.
TEST(Match_program, MoleculeFilesAreReadAsTheConverterReadsThem) {
  Scratch_dir dir;
  // Cutting the text at its last ']' drops the close of the patterns array and of the object, and
  // the appended text writes both back, so pattern 5 joins the list. This relies on patterns_json
  // ending in "]\n}\n".
  dir.write("p.json", chemistry.substr(0, chemistry.rfind(']')) +
                          ",\n{\"pattern\": 5, \"nodes\": [\"C\", \"C\"], \"links\": [{\"from\": 1, \"to\": 2, "
                          "\"label\": \"aromatic\"}]}]\n}\n");
  // With hydrogens dropped, formamide gives 1,1,1,0,0 as in the data-file test. Benzene's ring
  // bonds are all aromatic, so only pattern 5 holds. Ethylamine gives 1,0,0,1,0. The quoted title
  // keeps its quotes as the source id.
  dir.write("m.smi", "NC=O formamide\nc1ccccc1 benzene\nNCC \"ethyl amine\"\n");
  const fs::path out = dir.path() / "matrix.csv";
  const auto result = run({(dir.path() / "p.json").string(), "--molecules", (dir.path() / "m.smi").string(), "-o",
                           out.string(), "-j", "2"});
  ASSERT_EQ(result.status, 0) << result.err;
  // With -o the matrix goes to the file, and standard output carries only this one summary line.
  EXPECT_EQ(result.out, "murex-match: 3 graphs x 5 patterns written to " + out.string() + "\n");
  const std::string m = (dir.path() / "m.smi").string();
  // The quoted title is written as a CSV field: its quotes are doubled and the whole field is
  // wrapped in quotes.
  EXPECT_EQ(murex::test::read_file(out),
            "file,graph_number,source_id,pattern_1,pattern_2,pattern_3,pattern_4,pattern_5\r\n" + m +
                ",1,formamide,1,1,1,0,0\r\n" + m + ",2,benzene,0,0,0,0,1\r\n" + m +
                ",3,\"\"\"ethyl amine\"\"\",1,0,0,1,0\r\n");
}

// patterns.json with a "typing" member (how the run read its molecules).
std::string typed_patterns(const std::string& typing, const std::string& patterns) {
  std::string json = patterns_json(false, patterns);
  return json.insert(json.find("  \"patterns\""), "  \"typing\": " + typing + ",\n");
}

// Writes the four flags in a fixed order, with aromaticity set to open_babel, the one value the
// pattern reading accepts.
std::string typing_json(bool hydrogens, bool charges, bool largest, bool normalise) {
  const auto flag = [](bool on) { return on ? "true" : "false"; };
  return std::string("{\"keep_hydrogens\": ") + flag(hydrogens) + ", \"charges\": " + flag(charges) +
         ", \"largest_fragment\": " + flag(largest) + ", \"normalise\": " + flag(normalise) +
         ", \"aromaticity\": \"open_babel\"}";
}

// Molecules are read as the run read its own: the settings come from
// patterns.json, and an option the run did not use is refused by name.
TEST(Match_program, MoleculesAreReadWithTheRunsTyping) {
  Scratch_dir dir;
  // 1: C-H; 2: the nitro group charge-separated; 3: a sodium cation.
  const std::string patterns =
      "{\"pattern\": 1, \"nodes\": [\"C\", \"H\"], \"links\": [{\"from\": 1, \"to\": 2, \"label\": \"single\"}]},\n"
      "{\"pattern\": 2, \"nodes\": [\"N+\", \"O-\", \"O\"], \"links\": [{\"from\": 1, \"to\": 2, \"label\": "
      "\"single\"}, {\"from\": 1, \"to\": 3, \"label\": \"double\"}]},\n"
      "{\"pattern\": 3, \"nodes\": [\"Na+\"], \"links\": []}";
  dir.write("m.smi", "CN(=O)=O pentavalent\nC[N+](=O)[O-] separated\nCC(=O)[O-].[Na+] salt\n");
  const std::string m = (dir.path() / "m.smi").string();
  const std::string header = "file,graph_number,source_id,pattern_1,pattern_2,pattern_3\r\n";
  // In the first case hydrogens are kept, so the methyl C-H matches in every molecule. Normalising
  // reads the pentavalent nitro as charge-separated, so both spellings match pattern 2. Keeping
  // the largest fragment drops Na+, so the salt misses pattern 3. With charges alone, hydrogens
  // are gone and pattern 1 is 0, the pentavalent spelling stays unmatched, and Na+ stays.
  const struct {
    const char* name;
    std::string typing;  // "" for patterns.json without one
    std::vector<std::string> options;
    std::string rows;
  } cases[] = {
      {"hydrogens, charges, both nitro spellings as one, salts stripped", typing_json(true, true, true, true), {},
       m + ",1,pentavalent,1,1,0\r\n" + m + ",2,separated,1,1,0\r\n" + m + ",3,salt,1,0,0\r\n"},
      {"charges only", typing_json(false, true, false, false), {},
       m + ",1,pentavalent,0,0,0\r\n" + m + ",2,separated,0,1,0\r\n" + m + ",3,salt,0,0,1\r\n"},
      {"options the recorded typing holds are accepted", typing_json(true, true, false, false),
       {"--keep-hydrogens", "--charges"},
       m + ",1,pentavalent,1,0,0\r\n" + m + ",2,separated,1,1,0\r\n" + m + ",3,salt,1,0,1\r\n"},
      {"no typing recorded: the options", "", {"--charges", "--normalise"},
       m + ",1,pentavalent,0,1,0\r\n" + m + ",2,separated,0,1,0\r\n" + m + ",3,salt,0,0,1\r\n"},
  };
  // The third case shows that options already recorded may be given again. The fourth has no
  // typing recorded and takes the options as given, so --normalise makes the pentavalent nitro
  // match pattern 2.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case rewrites the same p.json, and an empty typing leaves the member out altogether.
    dir.write("p.json", c.typing.empty() ? patterns_json(false, patterns) : typed_patterns(c.typing, patterns));
    std::vector<std::string> args = {(dir.path() / "p.json").string(), "--molecules", m};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const auto result = run(args);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, header + c.rows);
  }

  // Matching without --keep-hydrogens now reads hydrogens as the run did;
  // asking for what the run did not do is an error naming both.
  dir.write("p.json", typed_patterns(typing_json(false, true, false, false), patterns));
  // The recorded typing has only charges on. Giving --charges again is accepted, while each of the
  // other three asks for a setting recorded as false and must fail with nothing on standard
  // output.
  for (const std::string option : {"--keep-hydrogens", "--charges", "--largest-fragment", "--normalise"}) {
    const auto result = run({(dir.path() / "p.json").string(), "--molecules", m, option});
    if (option == "--charges") {
      EXPECT_EQ(result.status, 0) << result.err;
      continue;
    }
    EXPECT_EQ(result.status, 1) << option;
    EXPECT_EQ(result.out, "");
    // Maps the option to its typing key; any option other than the first two is --largest-fragment
    // here.
    const std::string setting = option == "--keep-hydrogens" ? "keep_hydrogens"
                                : option == "--normalise"    ? "normalise"
                                                             : "largest_fragment";
    EXPECT_EQ(result.err, "murex-match: error: " + (dir.path() / "p.json").string() + ": the run read its molecules without " +
                              option + " (\"typing\": \"" + setting + "\": false), but " + option +
                              " was given: leave it out, and the molecules are read as the run read its own\n");
  }
}

TEST(Match_program, FailuresNameTheCauseAndWriteNothing) {
  // a.txt is a valid graph. bad.txt links node 1 to a node 5 it does not have. m.xyzzy has an
  // extension that names no known format. directed.json records directed graphs and holds no
  // patterns.
  Scratch_dir dir;
  dir.write("p.json", chemistry);
  dir.write("directed.json", patterns_json(true, ""));
  dir.write("a.txt", "1 C 2(single)\n2 N\n");
  dir.write("bad.txt", "1 C 5(single)\n");
  dir.write("m.xyzzy", "");
  const std::string p = (dir.path() / "p.json").string();
  const std::string a = (dir.path() / "a.txt").string();
  // The -o path lies inside a folder that does not exist, so the file cannot be created there.
  const std::string out = (dir.path() / "none" / "m.csv").string();
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{}, "murex-match: no patterns file given (murex-match -h shows the usage)\n"},
      {{p}, "murex-match: give the graphs either as data files (-f) or as molecule files (--molecules) "
            "(murex-match -h shows the usage)\n"},
      {{p, "-f", a, "--keep-hydrogens"},
       "murex-match: --keep-hydrogens applies to molecule files (--molecules) only (murex-match -h shows the usage)\n"},
      {{p, "-f", a, "--normalise"},
       "murex-match: --normalise applies to molecule files (--molecules) only (murex-match -h shows the usage)\n"},
      {{p, "-f", a + ",,"}, "murex-match: -f: empty file name (murex-match -h shows the usage)\n"},
      {{(dir.path() / "missing.json").string(), "-f", a},
       "murex-match: error: " + (dir.path() / "missing.json").string() + ": cannot be opened for reading\n"},
      {{p, "-f", (dir.path() / "bad.txt").string()},
       "murex-match: error: " + (dir.path() / "bad.txt").string() + ":1: "},
      {{(dir.path() / "directed.json").string(), "--molecules", (dir.path() / "m.xyzzy").string()},
       "murex-match: error: " + (dir.path() / "directed.json").string() +
           ": the patterns come from a run on directed graphs; molecules are undirected\n"},
      {{p, "--molecules", (dir.path() / "m.xyzzy").string()},
       "murex-match: error: " + (dir.path() / "m.xyzzy").string() + ": unknown molecule format (name it with --format EXT)\n"},
      {{p, "-f", a, "-o", out}, "murex-match: error: " + out + ": cannot be written\n"},
  };
  // The directed.json case also gives the unknown m.xyzzy, yet its expected message is the
  // directed one, so the graph kind is checked before the molecule file's format.
  for (const auto& c : cases) {
    const auto result = run(c.args);
    EXPECT_EQ(result.status, 1) << c.message;
    EXPECT_EQ(result.out, "") << c.message;
    // Only the start of the error text is compared, since some messages go on with a reason, such
    // as bad.txt's text after ":1: ".
    EXPECT_EQ(result.err.substr(0, c.message.size()), c.message);
  }
  // A failed -o write must not create the missing folder.
  EXPECT_FALSE(fs::exists(dir.path() / "none"));
}

TEST(Match_program, AnOutputThatIsAnInputIsRefused) {
  Scratch_dir dir;
  dir.write("p.json", chemistry);
  dir.write("a.txt", "1 C 2(single)\n2 N\n");
  dir.write("m.smi", "NC=O formamide\n");
  const std::string p = (dir.path() / "p.json").string();
  const std::string a = (dir.path() / "a.txt").string();
  const std::string m = (dir.path() / "m.smi").string();
  // link.txt is a symlink to a.txt, so the refusal has to look through the link. The message names
  // the link as given and the data file it resolves to.
  fs::create_symlink(dir.path() / "a.txt", dir.path() / "link.txt");
  const std::string link = (dir.path() / "link.txt").string();
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{p, "-f", a, "-o", a}, a + ": is the data file " + a},
      {{p, "-f", a, "-o", p}, p + ": is the patterns file"},
      {{p, "-f", a, "-o", link}, link + ": is the data file " + a},
      {{p, "--molecules", m, "-o", m}, m + ": is the molecule file " + m},
  };
  for (const auto& c : cases) {
    const auto result = run(c.args);
    EXPECT_EQ(result.status, 1) << c.message;
    // 20 is the length of "murex-match: error: ", so the comparison covers exactly that prefix
    // plus the expected cause.
    EXPECT_EQ(result.err.substr(0, 20 + c.message.size()), "murex-match: error: " + c.message) << result.err;
  }
  // Every input must come out byte for byte as written, since each run was refused before writing.
  EXPECT_EQ(murex::test::read_file(dir.path() / "a.txt"), "1 C 2(single)\n2 N\n");
  EXPECT_EQ(murex::test::read_file(dir.path() / "p.json"), chemistry);
  EXPECT_EQ(murex::test::read_file(dir.path() / "m.smi"), "NC=O formamide\n");
}

// More graphs than one block holds: every row in input order, across files.
TEST(Match_program, ManyGraphsKeepTheirOrderAcrossBlocks) {
  Scratch_dir dir;
  dir.write("p.json", chemistry);
  const char* shapes[] = {"1 C 2(double)\n2 O\n3 N 1(single)\n", "1 N 2(single)\n2 C 3(single)\n3 C\n", "1 O\n"};
  const char* rows[] = {",1,1,1,0", ",1,0,0,1", ",0,1,0,0"};
  std::string a;
  std::string b;
  std::string expected = "file,graph_number,source_id,pattern_1,pattern_2,pattern_3,pattern_4\r\n";
  const std::string a_name = (dir.path() / "a.txt").string();
  const std::string b_name = (dir.path() / "b.txt").string();
  // 5000 graphs go to files: 4100 to a.txt and 900 to b.txt. So a.txt alone spans more than one
  // block, and b.txt's rows must follow after all of a.txt's.
  for (int k = 0; k < 5000; ++k) {
    // Mixing k*7 with k/3 makes neighbouring graphs differ irregularly; for example, k = 4 gives
    // (28 + 1) % 3 = 2, the lone O.
    const int shape = (k * 7 + k / 3) % 3;
    std::string& text = k < 4100 ? a : b;
    // Graphs are separated by one blank line, with none before the first graph of each file.
    if (!text.empty()) text += "\n";
    text += shapes[shape];
    // b.txt numbers its graphs from 1 again, so k = 4100 is its graph 1. Each rows entry starts
    // with a comma, which leaves the source_id column empty.
    expected += (k < 4100 ? a_name + "," + std::to_string(k + 1) : b_name + "," + std::to_string(k - 4099)) + "," +
                rows[shape] + "\r\n";
  }
  dir.write("a.txt", a);
  dir.write("b.txt", b);
  const auto result = run({(dir.path() / "p.json").string(), "-f", a_name + "," + b_name, "-j", "2"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, expected);
}

// name becomes the test's name suffix through the naming lambda in the instantiation.
struct Signal_case {
  const char* name;
  int signal_number;
};

class Interrupted_match : public ::testing::TestWithParam<Signal_case> {};

// The graphs come through a named pipe the test keeps open, so the run is
// still reading (its output's temporary written in part) when the signal
// comes.
TEST_P(Interrupted_match, RemovesItsTemporaryAndLeavesThePreviousOutput) {
  Scratch_dir dir;
  // Logs go to a second scratch folder, so the final listing of dir holds only the run's own
  // files.
  Scratch_dir logs;
  dir.write("p.json", chemistry);
  dir.write("m.csv", "an earlier matrix\n");
  const fs::path fifo = dir.path() / "graphs.txt";
  // A FIFO as the data file lets the test decide when the input ends: while feed stays open, the
  // run sees no end of input.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Runs the built binary inside dir, so its paths are relative to that folder.
  const pid_t pid = murex::test::spawn_in(dir.path(), {"p.json", "-f", "graphs.txt", "-o", "m.csv", "-j", "2"},
                                          MUREX_MATCH_BINARY, logs.path() / "out", logs.path() / "err");
  // Opened without blocking (no reader yet: ENXIO), so that a run that ends
  // before reading fails the test instead of hanging it.
  int feed = -1;
  // Retries every 10 ms, for about ten seconds in all, while the run has not yet opened the FIFO
  // for reading.
  for (int wait = 0; wait < 1000 && feed < 0; ++wait) {
    feed = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (feed < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // On failure the message shows what the run wrote to its standard error.
  ASSERT_GE(feed, 0) << murex::test::read_file(logs.path() / "err");
  // Turns blocking back on, so the single large write below waits for the run to read instead of
  // stopping short.
  fcntl(feed, F_SETFL, fcntl(feed, F_GETFL) & ~O_NONBLOCK);
  // Two blocks' worth, then wait until the first rows are in the temporary.
  std::string graphs;
  // Each graph ends with a blank line, and 4001 of them fill more than two blocks of 2000.
  for (int k = 0; k < 4001; ++k) graphs += "1 C 2(single)\n2 N\n\n";
  ASSERT_EQ(write(feed, graphs.data(), graphs.size()), static_cast<ssize_t>(graphs.size()));
  // Looks for the run's temporary, whose name starts with ".m.csv.partial-" (rfind from position 0
  // only tests that prefix), and returns an empty path when there is none.
  const auto temporary = [&]() -> fs::path {
    for (const auto& entry : fs::directory_iterator(dir.path())) {
      if (entry.path().filename().string().rfind(".m.csv.partial-", 0) == 0) return entry.path();
    }
    return {};
  };
  // Waits up to about ten seconds for the temporary to exist and hold some bytes, so the signal
  // comes while rows are being written.
  for (int wait = 0; wait < 1000 && (temporary().empty() || fs::file_size(temporary()) == 0); ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_FALSE(temporary().empty());
  // At this point the run is waiting on the still-open FIFO for more graphs.
  kill(pid, GetParam().signal_number);
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  // feed is closed only after the run has ended, so the run never sees the end of its input before
  // the signal.
  close(feed);

  // The run must catch the signal and exit with status 1 rather than be ended by it.
  EXPECT_TRUE(WIFEXITED(wstatus)) << "ended by signal " << WTERMSIG(wstatus);
  EXPECT_EQ(murex::test::exit_status_of(wstatus), 1);
  EXPECT_EQ(murex::test::read_file(logs.path() / "err"), "Error: Interrupted\a\n");
  // The earlier m.csv stays as it was and the temporary is gone, so only the three starting names
  // remain.
  EXPECT_EQ(murex::test::read_file(dir.path() / "m.csv"), "an earlier matrix\n");
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.path())) names.insert(entry.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"p.json", "m.csv", "graphs.txt"}));
}

// Runs the test once per signal, naming the instances Sigint and Sigterm.
INSTANTIATE_TEST_SUITE_P(Signals, Interrupted_match,
                         ::testing::Values(Signal_case{"Sigint", SIGINT}, Signal_case{"Sigterm", SIGTERM}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace murex::match
