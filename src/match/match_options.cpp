/*
 * Turns murex-match's argument list into Match_options and prints its usage text.
 * parse_match_options reads every argument first, then checks combinations: exactly one patterns
 * file, graphs from data files or molecule files but not both, molecule-only options only with
 * molecules, and --strict excluding --rejects. Each problem throws std::invalid_argument with a
 * one-line reason. The typing flags are found through the convert typing settings table, so the
 * parser and the final check cover the same set.
 */
#include "match/match_options.h"

#include <stdexcept>
#include <utility>

#include "report/report_options.h"
#include "report/text_lines.h"

namespace murex::match {

const char* match_usage() {
  return "usage: murex-match PATTERNS_JSON (-f DATA_FILE,... | --molecules FILE,...) [--format EXT]\n"
         "                   [--keep-hydrogens] [--charges] [--largest-fragment] [--normalise]\n"
         "                   [--strict | --rejects FILE] [-o OUT_CSV] [-j THREADS]\n"
         "                   [--exact-budget STEPS]\n"
         "\n"
         "Applies the patterns of a finished run (the patterns.json murex-report wrote) to graphs,\n"
         "the run's own or new ones, and writes which graphs contain which pattern: one row per\n"
         "graph, in file order, one 0/1 column per pattern (pattern_<k>, k as in patterns.json).\n"
         "A graph contains a pattern when the pattern maps into it node for node, keeping node\n"
         "and link labels (and directions, for patterns of a directed run): the exact support\n"
         "murex-report counts. The graphs are read, matched and written a block at a time.\n"
         "\n"
         "  -f FILES           murex data files, separated by commas\n"
         "  --molecules FILES  molecule files (SDF, MOL, SMILES, ...; separated by commas), read\n"
         "                     as murex-convert chem reads them; a molecule without atoms gets\n"
         "                     a row of zeros; gzipped files (.sdf.gz) are read as they are\n"
         "  --format EXT       the Open Babel format of the molecule files (default: by extension)\n"
         "  --keep-hydrogens   keep hydrogens as nodes, as murex-convert chem --keep-hydrogens\n"
         "  --charges, --largest-fragment, --normalise\n"
         "                     read the molecules as murex-convert chem does with these options.\n"
         "                     When patterns.json records how the run read its molecules\n"
         "                     (\"typing\", from murex-convert's typing.tsv), these four come\n"
         "                     from it, and an option the run did not use is an error\n"
         "  --strict           stop at the first molecule that cannot be read (a bad SMILES, a\n"
         "                     broken SDF record). Without it such a molecule keeps its row,\n"
         "                     with every pattern cell empty (unreadable), so that rows align\n"
         "                     with the input, and the skipped ones are counted on standard error\n"
         "  --rejects FILE     list each unreadable record (file, number, line, first line,\n"
         "                     reason) in this tab-separated file\n"
         "  -o FILE            the CSV file to write (default: standard output), replaced whole\n"
         "                     when the run ends well; it may not be one of the input files\n"
         "  -j THREADS         threads for the matching (default: every core)\n"
         "  --exact-budget STEPS  give up a pattern in a graph after this many search steps:\n"
         "                     its cell is left empty (undetermined), never guessed (default:\n"
         "                     no budget)\n"
         "  -h, --help         this text\n"
         "  --version          the program's version\n";
}

namespace {

// Refuses any empty name among the fields split_fields returns, naming the option that carried the
// list.
std::vector<std::string> file_list(const std::string& option, const std::string& text) {
  std::vector<std::string> files = report::split_fields(text, ',');
  for (const std::string& file : files) {
    if (file.empty()) throw std::invalid_argument(option + ": empty file name");
  }
  return files;
}

}  // namespace

Match_options parse_match_options(const std::vector<std::string>& args) {
  Match_options options;
  bool have_patterns = false;
  for (std::size_t k = 0; k < args.size(); ++k) {
    const std::string& arg = args[k];
    // Takes the next argument as this option's value and moves k past it, so the loop does not
    // read it again; a value-taking option given last, as in {"p.json", "-f"}, throws "option -f
    // needs a value".
    const auto value = [&]() -> const std::string& {
      if (k + 1 >= args.size()) throw std::invalid_argument("option " + arg + " needs a value");
      return args[++k];
    };
    if (arg == "-h" || arg == "--help") {
      options.help = true;
    } else if (arg == "-f") {
      // A repeated -f adds to the list, so "-f a -f b" gives the same data files as "-f a,b";
      // --molecules works the same way.
      for (std::string& file : file_list(arg, value())) options.data_files.push_back(std::move(file));
    } else if (arg == "--molecules") {
      for (std::string& file : file_list(arg, value())) options.molecule_files.push_back(std::move(file));
    } else if (arg == "--format") {
      // For options holding one value (--format, --rejects, -o, -j, --exact-budget), a later
      // occurrence replaces the earlier one.
      options.format = value();
    } else if (const convert::Typing_setting* setting = convert::typing_setting_of_option(arg)) {
      // Any typing option the settings table recognises sets its flag in options.typing through
      // the setting's member pointer.
      options.typing.*setting->flag = true;
    } else if (arg == "--strict") {
      options.strict = true;
    } else if (arg == "--rejects") {
      options.rejects_file = value();
      if (options.rejects_file->empty()) throw std::invalid_argument("--rejects: empty file name");
    } else if (arg == "-o") {
      options.out_file = value();
      if (options.out_file->empty()) throw std::invalid_argument("-o: empty file name");
    } else if (arg == "-j") {
      options.threads = report::parse_thread_count(value());
    } else if (arg == "--exact-budget") {
      options.exact_budget = report::parse_exact_budget(value());
    } else if (!arg.empty() && arg[0] == '-') {
      throw std::invalid_argument("unknown option " + arg);
    } else if (have_patterns) {
      throw std::invalid_argument("more than one patterns file: " + options.patterns_file + " and " + arg);
    } else {
      options.patterns_file = arg;
      have_patterns = true;
    }
  }
  // Help skips the combination checks, so "-h" alone succeeds; an unknown option or a missing
  // value has already thrown during the loop, even with -h.
  if (options.help) return options;
  if (!have_patterns) throw std::invalid_argument("no patterns file given");
  // True when both lists are empty or both are given; exactly one kind of graph input is accepted.
  if (options.data_files.empty() == options.molecule_files.empty()) {
    throw std::invalid_argument("give the graphs either as data files (-f) or as molecule files (--molecules)");
  }
  if (options.molecule_files.empty()) {
    // Only reached with data files, so --format and every typing flag, which apply only to
    // molecule reading, are refused there.
    const auto refuse = [](bool given, const char* name) {
      if (given) throw std::invalid_argument(std::string(name) + " applies to molecule files (--molecules) only");
    };
    refuse(options.format.has_value(), "--format");
    for (const convert::Typing_setting& setting : convert::typing_settings) {
      refuse(options.typing.*setting.flag, setting.option);
    }
  }
  if (options.rejects_file && options.strict) {
    throw std::invalid_argument("--rejects lists the records left unread, and --strict leaves none: give one of them");
  }
  // An empty molecule list means data files were given, and --strict and --rejects only concern
  // unreadable molecule records.
  if ((options.strict || options.rejects_file) && options.molecule_files.empty()) {
    throw std::invalid_argument(std::string(options.strict ? "--strict" : "--rejects") +
                                " applies to molecule files (--molecules) only");
  }
  return options;
}

}  // namespace murex::match
