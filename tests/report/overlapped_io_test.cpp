// murex-report's inputs read on several threads and its early outputs
// written while the matching runs: the errors are those of one thread
// doing everything in order (the file and line of the first fault), and a
// failed writing leaves nothing behind.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <stdexcept>
#include <thread>

#include "report/early_outputs.h"
#include "report/ordered_tasks.h"
#include "report/pattern_drawing.h"
#include "report/report_error.h"
#include "report_test_support.h"

namespace murex::report::test {
namespace {

namespace fs = std::filesystem;
using murex::test::read_file;
using murex::test::Scratch_dir;

TEST(Ordered_tasks, TheFirstFailureInTheListWinsWhateverFinishesFirst) {
  for (const unsigned threads : {1u, 2u, 4u}) {
    SCOPED_TRACE(threads);
    std::atomic<int> ran{0};
    const std::vector<std::function<void()>> tasks = {
        [&] { ++ran; },
        [&] {
          ++ran;
          // Fails late: a task after it fails first on another thread.
          std::this_thread::sleep_for(std::chrono::milliseconds(threads == 1 ? 0 : 100));
          throw std::runtime_error("second");
        },
        [&] {
          ++ran;
          throw std::runtime_error("third");
        },
        [&] { ++ran; },
    };
    const std::vector<std::exception_ptr> failures = run_ordered_tasks(tasks, threads);
    try {
      rethrow_first(failures, 0, failures.size());
      ADD_FAILURE() << "nothing rethrown";
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(std::string(error.what()), "second");
    }
    // A part of the list after the failure rethrows only its own.
    EXPECT_NO_THROW(rethrow_first(failures, 0, 1));
    if (threads == 1) {
      EXPECT_EQ(ran.load(), 2);  // one thread stops at the first failure
    }
    EXPECT_LE(ran.load(), 4);
  }
}

struct Reading_fault {
  const char* name;
  std::function<void(const fs::path&)> spoil;
  std::string message;  // the whole error line, after "murex-report: "
};

// The class files, the mapping, initial_status.out and good_pair.out are
// read on several threads; with faults in several of them the error is the
// one a reading in order meets first, with its file and line.
TEST(Parallel_reading, NamesTheFirstFaultyFileAndLine) {
  const auto bad_link_in = [](const char* file, const char* from, const char* to) {
    return [=](const fs::path& d) { replace_in(d / file, from, to); };
  };
  const auto both = [](std::function<void(const fs::path&)> a, std::function<void(const fs::path&)> b) {
    return [=](const fs::path& d) {
      a(d);
      b(d);
    };
  };
  const auto bad_second_class = bad_link_in("inactive.txt", "1 C 2(double)", "1 C 2(double");
  const auto bad_first_class = bad_link_in("active.txt", "4 O", "4 O 9(single)");
  const auto bad_good_pairs = bad_link_in("good_pair.out", "1 1 \n", "1 x \n");
  const auto no_status = [](const fs::path& d) { fs::remove(d / "initial_status.out"); };
  const std::vector<Reading_fault> cases = {
      {"second class file", bad_second_class, "error: ./inactive.txt:5: cannot read the link \"2(double\""},
      {"first class file", bad_first_class, "error: ./active.txt:4: a link names node 9, which has no line in its graph"},
      {"both class files", both(bad_second_class, bad_first_class),
       "error: ./active.txt:4: a link names node 9, which has no line in its graph"},
      {"class file before good pairs", both(bad_good_pairs, bad_second_class),
       "error: ./inactive.txt:5: cannot read the link \"2(double\""},
      {"status before good pairs", both(bad_good_pairs, no_status),
       "error: ./initial_status.out: cannot be opened for reading"},
      {"good pairs", bad_good_pairs, "error: ./good_pair.out:2: bad node label numbers \"1 x \""},
      {"mapping between the class files and the rest",
       both(bad_good_pairs,
            bad_link_in("graph_map.tsv", "ethane", "ethane\ninactive.txt\t3\t9\textra")),
       "error: ./graph_map.tsv: graph 3 of inactive.txt does not exist (inactive.txt has 2 graphs)"},
  };
  Scratch_dir scratch;
  make_run(scratch, "chem", chem_fixture_args);
  for (const auto& c : cases) {
    for (const char* threads : {"1", "2", "8"}) {
      SCOPED_TRACE(std::string(c.name) + ", -j " + threads);
      Scratch_dir copy;
      fs::copy(scratch.path(), copy.path(), fs::copy_options::recursive);
      c.spoil(copy.path());
      const auto result = run_report(copy.path(), {".", "-j", threads});
      EXPECT_EQ(result.status, 1);
      EXPECT_EQ(result.err, "murex-report: " + c.message + "\n");
      EXPECT_FALSE(fs::exists(copy.path() / "report"));
    }
  }
}

// Every file of `dir` and below, by path relative to it, with its bytes.
std::map<std::string, std::string> files_of(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (entry.is_regular_file()) files[fs::relative(entry.path(), dir).string()] = read_file(entry.path());
  }
  return files;
}

// The early outputs written beside the matching (several threads) and
// after it (-j 1) are the same files, with drawings as DOT files, without
// drawings, and with refined patterns (whose search table waits for them).
TEST(Early_outputs, TheSameFilesWithOneThreadOrMany) {
  const std::vector<std::vector<std::string>> variants = {
      {"--dot", "/nonexistent/dot"}, {"--no-drawings"}, {"--dot", "/nonexistent/dot", "--refine", "1"}};
  Scratch_dir scratch;
  make_run(scratch, "directed", {"-c", "2", "-d", "1", "-s", "1", "-b", "1", "-f", "one.txt,two.txt"});
  for (const auto& variant : variants) {
    SCOPED_TRACE(variant.back());
    std::map<std::string, std::string> first;
    for (const char* threads : {"1", "3"}) {
      std::vector<std::string> args = {".", "-f", "one.txt,two.txt", "-o", std::string("out-") + threads, "-j", threads};
      args.insert(args.end(), variant.begin(), variant.end());
      const auto result = run_report(scratch.path(), args);
      ASSERT_EQ(result.status, 0) << result.err;
      auto files = files_of(scratch.path() / (std::string("out-") + threads));
      if (variant.back() == "1") {
        // The refinement's times differ from run to run; the rest may not.
        files.erase("patterns.json");
        files.erase("report.html");
      }
      EXPECT_TRUE(files.count("occurrences_search.csv"));
      if (variant[0] != "--no-drawings") {
        EXPECT_TRUE(files.count("patterns/pattern_1.dot"));
      }
      if (first.empty()) {
        first = files;
      } else {
        for (const auto& [name, bytes] : first) EXPECT_TRUE(files.count(name) && files.at(name) == bytes) << name;
        EXPECT_EQ(files.size(), first.size());
      }
    }
  }
}

// A small report of two patterns, one a chemistry pattern (no DOT file).
Report small_report() {
  Report report;
  report.directed = false;
  report.classes = {Class_info{"a.txt", 2, {}, std::nullopt}};
  for (std::size_t k = 1; k <= 2; ++k) {
    Pattern pattern;
    pattern.index = k;
    pattern.nodes = {"C", "O"};
    pattern.links = {Pattern_link{1, 2, 1, "single"}};
    pattern.classes = {Class_support{{static_cast<std::int64_t>(k)}, 1, 0.5}};
    report.patterns.push_back(pattern);
  }
  report.patterns[1].smarts = "[#6]-[#8]";
  return report;
}

TEST(Early_outputs, WritesTheSearchTableAndDotFilesIntoTheStagingFolder) {
  Scratch_dir scratch;
  const fs::path out = scratch.path() / "out";
  const Report report = small_report();
  Early_outputs early(out, true, true);
  EXPECT_EQ(early.output(), nullptr);  // nothing made before start
  early.start(report);
  early.check();
  ASSERT_NE(early.output(), nullptr);
  EXPECT_TRUE(early.search_table_written());
  EXPECT_EQ(early.dots_written(), 2u);
  EXPECT_EQ(read_file(early.output()->staged("patterns/pattern_1.dot")), pattern_dot(report.patterns[0], false));
  EXPECT_FALSE(fs::exists(early.output()->staged("patterns/pattern_2.dot")));
  EXPECT_EQ(read_file(early.output()->staged("occurrences_search.csv")),
            "class,class_file,graph_number,pattern_1,pattern_2\r\n0,a.txt,1,1,0\r\n0,a.txt,2,0,1\r\n");
  // Nothing is in the output folder itself before the commit.
  EXPECT_FALSE(fs::exists(out / "occurrences_search.csv"));
}

struct Early_fault {
  const char* name;
  const char* taken;  // a folder put where this output goes
  std::string file;   // the output the error names
  std::string what;   // the start of its message
};

// A fault while writing early reaches the calling thread as a located
// error, and leaves nothing behind: no output folder when there was none,
// an earlier report untouched when there was one.
TEST(Early_outputs, AFaultLeavesNothingBehind) {
  const std::vector<Early_fault> cases = {
      {"search table", "occurrences_search.csv", "occurrences_search.csv", "cannot be written"},
      {"drawings folder", "patterns/", "patterns", "cannot be made"},
  };
  for (const auto& c : cases) {
    for (const bool earlier : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (earlier ? ", over an earlier report" : ""));
      Scratch_dir scratch;
      const fs::path out = scratch.path() / "out";
      if (earlier) {
        fs::create_directory(out);
        std::ofstream(out / "report.html") << "earlier";
      }
      const Report report = small_report();
      {
        Early_outputs early(out, true, true);
        ASSERT_TRUE(early.open());
        const std::string taken = c.taken;
        if (taken.back() == '/') {
          std::ofstream(early.output()->staged(taken.substr(0, taken.size() - 1))) << "in the way";
        } else {
          fs::create_directory(early.output()->staged(taken));
        }
        early.start(report);
        try {
          early.check();
          ADD_FAILURE() << "no error";
        } catch (const Report_error& error) {
          EXPECT_EQ(error.source(), (out / c.file).string());
          EXPECT_EQ(error.detail().rfind(c.what, 0), 0u) << error.what();
        }
      }
      if (earlier) {
        EXPECT_EQ(files_of(out), (std::map<std::string, std::string>{{"report.html", "earlier"}}));
        EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 1);
      } else {
        EXPECT_FALSE(fs::exists(out));
      }
    }
  }
}

}  // namespace
}  // namespace murex::report::test
