/*
 * Parses murex-report's command line into Report_options and holds its usage text.
 * parse_report_options walks the arguments once, left to right; an option with a value consumes
 * the next argument, and repeating an option overwrites the earlier value. Each value is checked
 * as it is read, so a bad one fails before later arguments are looked at. Rules that involve
 * several options are checked after the loop.
 */
#include "report/report_options.h"

#include <stdexcept>

#include "report/refinement_step.h"
#include "report/text_lines.h"

namespace murex::report {

const char* report_usage() {
  return "usage: murex-report RUN_DIR [-f CLASS_FILE,...] [--map GRAPH_MAP] [-o OUT_DIR] [--dot PROGRAM] "
         "[--dummy-labels] [-j THREADS] [--no-drawings]\n"
         "                    [--exact-budget STEPS]\n"
         "                    [--refine MIN_SUPPORT [--top K] [--refine-budget SECONDSs|PATTERNS]]\n"
         "\n"
         "Reads a finished murex run (initial_status.out and good_pair.out in RUN_DIR, and the class\n"
         "data files), finds every graph that contains each pattern (exact support, besides the\n"
         "search's own counts), and writes report.html, patterns.json, patterns.csv,\n"
         "occurrences.csv (exact), occurrences_search.csv and patterns/pattern_<k>.dot/.svg\n"
         "into OUT_DIR (default RUN_DIR/report).\n"
         "\n"
         "  -f FILES        the class data files as given to murex -f (relative to RUN_DIR);\n"
         "                  default: the class_file column of the graph mapping, in order\n"
         "  --map FILE      graph mapping written by murex-convert (default RUN_DIR/graph_map.tsv\n"
         "                  when it exists): adds source identities to the results\n"
         "  -o DIR          output folder\n"
         "  --dot PROGRAM   the Graphviz program that draws the patterns that are not chemistry\n"
         "                  (default dot; chemistry patterns are drawn by RDKit)\n"
         "  --dummy-labels  the run used -d 3 (directed graphs, dummy canonical labels)\n"
         "  -j THREADS      threads for reading, matching and writing (default: every core)\n"
         "  --no-drawings   draw no pattern (no patterns/ folder; the page shows none)\n"
         "  --exact-budget STEPS\n"
         "                  give up a pattern in a graph after this many search steps: the\n"
         "                  graph is listed as undetermined (patterns.json, patterns.csv, the\n"
         "                  page) and the pattern gets no exact score; never guessed (default:\n"
         "                  no budget)\n"
         "  --refine S      also search the best connected patterns with at least S graphs (a\n"
         "                  fraction of all graphs below 1, or a count), starting from the run's;\n"
         "                  they join the results marked refined (one core)\n"
         "  --top K         how many best patterns the refinement keeps (default 20)\n"
         "  --refine-budget B  stop the refinement after B seconds (\"30s\"; default 600s, \"0s\"\n"
         "                  none) or B patterns expanded (\"5000\"); the result then says how far\n"
         "                  it may be from the best\n"
         "  -h, --help      this text\n"
         "  --version       the program's version\n";
}

// Accepts 1 to 1024, the same bound as the child slots that the drawing threads claim in
// report_interrupt.cpp.
unsigned parse_thread_count(const std::string& value) {
  long long threads = 0;
  if (!parse_integer(value, threads) || threads < 1 || threads > 1024) {
    throw std::invalid_argument("-j: a number of threads from 1 to 1024");
  }
  return static_cast<unsigned>(threads);
}

// Zero is refused because an exact_budget of 0 means no budget, which is how the check after the
// loop reads it.
std::uint64_t parse_exact_budget(const std::string& value) {
  long long steps = 0;
  if (!parse_integer(value, steps) || steps < 1) {
    throw std::invalid_argument("--exact-budget: a positive number of steps");
  }
  return static_cast<std::uint64_t>(steps);
}

Report_options parse_report_options(const std::vector<std::string>& args) {
  Report_options options;
  bool have_run_dir = false;
  for (std::size_t k = 0; k < args.size(); ++k) {
    const std::string& arg = args[k];
    // Advances k past the value so it is not parsed again as an argument, and throws when the
    // option is the last argument.
    const auto value = [&]() -> const std::string& {
      if (k + 1 >= args.size()) throw std::invalid_argument("option " + arg + " needs a value");
      return args[++k];
    };
    if (arg == "-h" || arg == "--help") {
      options.help = true;
    } else if (arg == "-f") {
      // An empty field, as in "a,,b" or a trailing comma, is refused rather than kept as a file
      // name.
      options.class_files = split_fields(value(), ',');
      for (const std::string& file : options.class_files) {
        if (file.empty()) throw std::invalid_argument("-f: empty class file name");
      }
    } else if (arg == "--map") {
      options.map_file = value();
    } else if (arg == "-o") {
      options.out_dir = value();
    } else if (arg == "--dot") {
      options.dot_program = value();
    } else if (arg == "--dummy-labels") {
      options.dummy_labels = true;
    } else if (arg == "--no-drawings") {
      options.drawings = false;
    } else if (arg == "-j") {
      options.threads = parse_thread_count(value());
    } else if (arg == "--exact-budget") {
      options.exact_budget = parse_exact_budget(value());
    } else if (arg == "--refine") {
      options.refine_support = value();
      // Checks only the format, with a graph count of 1, and discards the result. The real
      // threshold needs the run's graph count and is computed later from the stored text.
      refine_min_support(*options.refine_support, 1);  // refuses a malformed value now
    } else if (arg == "--top") {
      long long top = 0;
      if (!parse_integer(value(), top) || top < 1 || top > 1000000) {
        throw std::invalid_argument("--top: a number of patterns from 1 to 1000000");
      }
      options.refine_top = static_cast<std::size_t>(top);
    } else if (arg == "--refine-budget") {
      std::string budget = value();
      // A trailing 's' selects seconds: "30s" gives 30 and "0s" gives none. A bare number is a
      // count of expanded patterns, where 0 is refused. The two forms set different fields, so
      // giving both sets both.
      const bool seconds = !budget.empty() && budget.back() == 's';
      if (seconds) budget.pop_back();
      long long amount = 0;
      if (!parse_integer(budget, amount) || amount < 0 || (!seconds && amount == 0)) {
        throw std::invalid_argument("--refine-budget: seconds as \"30s\" (\"0s\": none) or a number of patterns");
      }
      if (seconds) {
        options.refine_seconds = static_cast<double>(amount);
      } else {
        options.refine_max_expanded = static_cast<std::uint64_t>(amount);
      }
    } else if (!arg.empty() && arg[0] == '-') {
      throw std::invalid_argument("unknown option " + arg);
    } else if (have_run_dir) {
      throw std::invalid_argument("more than one run folder: " + options.run_dir.string() + " and " + arg);
    } else {
      options.run_dir = arg;
      have_run_dir = true;
    }
  }
  // Help may be asked for without a run folder; every other use needs exactly one.
  if (!options.help && !have_run_dir) throw std::invalid_argument("no run folder given");
  // The refinement starts from every pattern's whole exact support.
  if (options.refine_support && options.exact_budget != 0) {
    throw std::invalid_argument("--refine needs every exact support: it cannot run with --exact-budget");
  }
  return options;
}

}  // namespace murex::report
