/*
 * Runs murex-mine end to end: it settles the input kind, checks the options and inputs, and makes
 * the output folder. Under an exclusive folder lock it then either copies murex data files in or
 * runs murex-convert, and writes murex.ini (and efrl.ini when asked). After the lock is released
 * it runs murex in that folder, records the run, runs murex-report, and returns the report page's
 * path. Mine_run carries the state the stages share: the output folder, whether this run made it,
 * the class files in murex's order, and the pattern count. Every failure throws, and
 * run_mine_program prints it once and then calls tidy_up.
 */
#include "mine/mine_program.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include "mine/child_process.h"
#include "mine/mine_options.h"
#include "mine/murex_progress.h"
#include "base/folder_lock.h"
#include "base/replaced_file.h"
#include "text/located_error.h"
#include "text/run_record.h"

namespace murex::mine {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Ends the run; the message is printed once, where the run is ended.
class Mine_error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Elapsed time with one decimal; for example, 2.34 seconds since `since` gives "2.3 s".
std::string seconds_text(Clock::time_point since) {
  const double s = std::chrono::duration<double>(Clock::now() - since).count();
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", s);
  return text;
}

// Reads in binary so line ends stay as written; a file that cannot be opened yields an empty
// string.
std::string read_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The graphs of a murex data file: blocks of lines that say something.
std::size_t graphs_in_data(const std::string& text) {
  std::size_t graphs = 0;
  bool inside = false;
  std::istringstream lines(text);
  // A graph starts at each non-blank line that follows a blank line or the start of the text, so
  // "a", "b", "", "c" counts 2. Lines of only spaces, tabs or CR are blank, so CRLF files count
  // alike.
  for (std::string line; std::getline(lines, line);) {
    const bool blank = line.find_first_not_of(" \t\r") == std::string::npos;
    if (!blank && !inside) ++graphs;
    inside = !blank;
  }
  return graphs;
}

// The class files listed by a graph_map.tsv, in murex's class order (the
// order they first appear).
std::vector<std::string> class_files_of_map(const fs::path& map_file) {
  std::vector<std::string> files;
  std::ifstream map(map_file, std::ios::binary);
  std::string line;
  // The first line is the header and is skipped. A missing file gives no lines and an empty list,
  // which both callers treat as an error.
  std::getline(map, line);
  while (std::getline(map, line)) {
    // The class file is the text before the first tab; a line without a tab is taken whole.
    // Repeats are kept once, at their first place.
    const std::string file = line.substr(0, line.find('\t'));
    if (!file.empty() && std::find(files.begin(), files.end(), file) == files.end()) files.push_back(file);
  }
  return files;
}

class Mine_run {
 public:
  // Holds references only, so `options` and `err` must outlive the run.
  Mine_run(const Mine_options& options, std::ostream& err) : options_(options), err_(err) {}

  // Returns the report page's path.
  std::string run();
  // Removes the run folder when this run made it and left it empty.
  void tidy_up();

 private:
  void say(const std::string& stage, const std::string& text) {
    err_ << "murex-mine: " << stage << ": " << text << '\n';
    // Flushes so that each progress line shows while a child program is still running.
    err_.flush();
  }
  void check_interrupt() {
    // Any nonzero signal number other than SIGINT is reported as SIGTERM.
    const int signal_number = received_signal();
    if (signal_number != 0) {
      throw Mine_error(std::string("interrupted (") + (signal_number == SIGINT ? "SIGINT" : "SIGTERM") + ")");
    }
  }
  std::string program(const std::string& name) {
    // find_program gives an empty path when the program is found in neither place.
    const std::string path = find_program(name);
    if (path.empty()) {
      throw Mine_error("cannot find the program " + name +
                       " next to murex-mine or on the PATH: install murex (see the README)");
    }
    return path;
  }
  // Runs a child; a failure ends the run naming the stage.
  void run_stage(const std::string& stage, const std::string& name, const std::vector<std::string>& args,
                 const std::string& folder, const std::function<void(const std::string&)>& on_line);

  void convert();
  void take_data_files();
  void write_settings();
  void search();
  void report();

  const Mine_options& options_;
  std::ostream& err_;
  fs::path output_;
  // Set only when create_directories made the folder here, so tidy_up never removes a folder that
  // already existed.
  bool made_output_ = false;
  Input_kind kind_ = Input_kind::data;
  // The class files in murex's class order; murex and murex-report both get them in this order
  // through -f.
  std::vector<std::string> class_files_;
  std::size_t patterns_ = 0;
};

// The hidden entries of `folder` (temporaries of the programs).
std::set<std::string> hidden_entries(const fs::path& folder) {
  std::set<std::string> names;
  std::error_code error;
  // A listing error ends the loop quietly with what was read so far; a report folder that does not
  // exist yet gives an empty set.
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    if (!name.empty() && name[0] == '.') names.insert(name);
  }
  return names;
}

// murex-convert and murex-report clean up after themselves, except when a
// signal ends them: then their temporaries (".<name>.partial-<pid>",
// ".murex-report-XXXXXX") stay, and murex-mine removes the ones that child made.
void remove_leftovers(const fs::path& folder, const std::set<std::string>& before, int pid) {
  const std::string partial = ".partial-" + std::to_string(pid);
  for (const std::string& name : hidden_entries(folder)) {
    // Only entries that appeared while this child ran are candidates; hidden entries that were
    // already there stay.
    if (before.count(name) != 0) continue;
    // The name must be longer than ".partial-<pid>" and end with it for this child's pid, or start
    // with ".murex-report-". For pid 42, ".graph.partial-42" is removed.
    const bool ours = (name.size() > partial.size() && name.compare(name.size() - partial.size(), partial.size(), partial) == 0) ||
                      name.rfind(".murex-report-", 0) == 0;
    std::error_code error;
    if (ours) fs::remove_all(folder / name, error);
  }
}

void Mine_run::run_stage(const std::string& stage, const std::string& name, const std::vector<std::string>& args,
                         const std::string& folder, const std::function<void(const std::string&)>& on_line) {
  // Checked first so that no child is started after a signal has arrived.
  check_interrupt();
  const std::vector<fs::path> written = {output_, output_ / "report"};
  std::vector<std::set<std::string>> before;
  // Snapshots both places a child may leave temporaries, taken before the child starts, so
  // remove_leftovers can tell new entries from old.
  for (const fs::path& place : written) before.push_back(hidden_entries(place));
  const Child_result result = run_child(program(name), args, folder, on_line);
  if (result.signalled) {
    for (std::size_t k = 0; k < written.size(); ++k) remove_leftovers(written[k], before[k], result.pid);
  }
  // Checked before the status so that an interrupted run reports the interruption rather than the
  // child's failure.
  check_interrupt();
  if (result.status != 0) {
    throw Mine_error(stage + " failed: " + name + " ended with status " + std::to_string(result.status) +
                     (result.signalled ? " (ended by a signal)" : " (its message is above)"));
  }
}

void Mine_run::convert() {
  const Clock::time_point start = Clock::now();
  // The arguments are the kind name, every input, then -o and the run folder, followed by each
  // option that was given.
  std::vector<std::string> args = {kind_name(kind_)};
  args.insert(args.end(), options_.inputs.begin(), options_.inputs.end());
  args.insert(args.end(), {"-o", output_.string()});
  const auto add = [&](const char* option, const std::optional<std::string>& value) {
    if (value) args.insert(args.end(), {option, *value});
  };
  add("--prefix", options_.prefix);
  add("--names", options_.names);
  add("--node-names", options_.node_names);
  add("--edge-names", options_.edge_names);
  add("--class-names", options_.class_names);
  add("--classes", options_.classes);
  add("--class", options_.class_name);
  add("--class-field", options_.class_field);
  add("--threshold", options_.threshold);
  add("--format", options_.format);
  for (const convert::Typing_setting& setting : convert::typing_settings) {
    // Each typing setting names a bool member of Molecule_typing through a member pointer; its
    // option is passed only when that bool is set.
    if (options_.typing.*setting.flag) args.push_back(setting.option);
  }
  if (options_.allow_many_classes) args.push_back("--allow-many-classes");
  std::string command = "murex-convert";
  // The echoed command joins the arguments with spaces for display only; run_child gets them as a
  // list.
  for (const auto& arg : args) command += " " + arg;
  say("convert", command);
  run_stage("convert", "murex-convert", args, "", [&](const std::string& line) {
    // The summary is worth showing; the murex command line it prints is run here.
    if (line.rfind("murex-convert: ", 0) == 0) say("convert", line.substr(15));
  });
  // murex-convert lists its class files in graph_map.tsv, which fixes murex's class order.
  class_files_ = class_files_of_map(output_ / "graph_map.tsv");
  if (class_files_.empty()) throw Mine_error((output_ / "graph_map.tsv").string() + ": no class file listed");
  say("convert", "done, " + std::to_string(class_files_.size()) + " classes, " + seconds_text(start));
}

// Murex data files are the class files as they are: copied into the run
// folder unless they are there already. A folder murex-convert wrote brings
// its graph map and class table along.
void Mine_run::take_data_files() {
  const Clock::time_point start = Clock::now();
  std::error_code error;
  const auto copy_in = [&](const fs::path& file) {
    const fs::path target = output_ / file.filename();
    // Skips copying when the input already is that file in the run folder. The exists check comes
    // first because equivalent needs the target to be there.
    if (fs::exists(target) && fs::equivalent(file, target)) return;
    if (!fs::copy_file(file, target, fs::copy_options::overwrite_existing, error)) {
      throw Mine_error(target.string() + ": cannot be written (" + error.message() + ")");
    }
  };
  // A single folder input is murex-convert output: its graph_map.tsv gives the class files and
  // their order.
  if (options_.inputs.size() == 1 && fs::is_directory(options_.inputs.front(), error)) {
    const fs::path folder = options_.inputs.front();
    class_files_ = class_files_of_map(folder / "graph_map.tsv");
    if (class_files_.empty()) throw Mine_error((folder / "graph_map.tsv").string() + ": no class file listed");
    for (const auto& name : class_files_) {
      // Each listed name must be a bare file name of a regular file in that folder, because the
      // copy lands in the run folder under its file name.
      if (fs::path(name).has_parent_path() || !fs::is_regular_file(folder / name, error)) {
        throw Mine_error((folder / "graph_map.tsv").string() + ": the class file " + name + " is not in " +
                         folder.string());
      }
      copy_in(folder / name);
    }
    copy_in(folder / "graph_map.tsv");
    if (fs::is_regular_file(folder / "classes.tsv", error)) copy_in(folder / "classes.tsv");
    else fs::remove(output_ / "classes.tsv", error);
    say("data", std::to_string(class_files_.size()) + " class files from " + folder.string() + ", " +
                    seconds_text(start));
    return;
  }
  // Otherwise a classes.tsv is built with one row per input: file name, file stem as the class,
  // and the graph count of the copy. "active.txt" with three blocks gives "active.txt", "active",
  // "3".
  std::string table = "class_file\tclass\tgraphs\n";
  for (const std::string& input : options_.inputs) {
    if (!fs::is_regular_file(input, error)) throw Mine_error(input + ": not a file");
    const std::string name = fs::path(input).filename().string();
    // Two inputs with the same file name from different folders would land on one file in the run
    // folder.
    if (std::find(class_files_.begin(), class_files_.end(), name) != class_files_.end()) {
      throw Mine_error(input + ": another input is also named " + name + " (one name per class)");
    }
    copy_in(input);
    class_files_.push_back(name);
    table += name + '\t' + fs::path(input).stem().string() + '\t' +
             std::to_string(graphs_in_data(read_text(output_ / name))) + '\n';
  }
  // A graph map of an earlier conversion in this folder would describe other
  // class files.
  fs::remove(output_ / "graph_map.tsv", error);
  if (!replace_file(output_ / "classes.tsv", table)) {
    throw Mine_error((output_ / "classes.tsv").string() + ": cannot be written");
  }
  say("data", std::to_string(class_files_.size()) + " class files, " + seconds_text(start));
}

void Mine_run::write_settings() {
  // The thresholds go in as their text fields so murex reads them exactly as written; the defaults
  // give "#CEVALFUNC frequency 0.1" and "#GEVALFUNC info_gain 0.0".
  const std::string ini = "#CEVALFUNC " + options_.chunk_function + " " + options_.chunk_threshold_text + "\n" +
                          "#GEVALFUNC " + options_.good_pair_function + " " + options_.good_pair_threshold_text + "\n";
  if (!replace_file(output_ / "murex.ini", ini)) throw Mine_error((output_ / "murex.ini").string() + ": cannot be written");
  if (options_.link_weights) {
    std::error_code error;
    if (!fs::is_regular_file(*options_.link_weights, error)) throw Mine_error(*options_.link_weights + ": not a file");
    std::string weights = read_text(*options_.link_weights);
    // murex leaves out a last line that no line end closes.
    if (!weights.empty() && weights.back() != '\n') weights += '\n';
    if (!replace_file(output_ / "efrl.ini", weights)) throw Mine_error((output_ / "efrl.ini").string() + ": cannot be written");
  }
}

void Mine_run::search() {
  const Clock::time_point start = Clock::now();
  std::string files;
  // A comma-joined list, for example "a.txt,b.txt".
  for (const auto& file : class_files_) files += (files.empty() ? "" : ",") + file;
  // Dummy labels add 2 and directed adds 1, so both give mode 3. -s is "0" for induced matching
  // and "1" otherwise.
  const int mode = (options_.dummy_labels ? 2 : 0) + (options_.directed ? 1 : 0);
  const std::vector<std::string> args = {"-c", std::to_string(class_files_.size()), "-f", files, "-d",
                                         std::to_string(mode), "-s", options_.induced ? "0" : "1", "-b",
                                         std::to_string(options_.beam)};
  std::string command = "murex";
  for (const auto& arg : args) command += " " + arg;
  say("murex", command);
  // A record of an earlier run would describe other results.
  std::error_code error;
  // Removed before murex runs, so that a failed run leaves no record matching the new files.
  fs::remove(output_ / run_record_name, error);
  Murex_progress progress;
  Clock::time_point last_said = start;
  run_stage("murex", "murex", args, output_.string(), [&](const std::string& line) {
    const Murex_progress::Phase before = progress.phase();
    progress.line(line);
    // The counting-to-searching change is announced once. After that, a line reporting the
    // iteration count is printed at most once a second.
    if (before == Murex_progress::Phase::counting && progress.phase() == Murex_progress::Phase::searching) {
      say("murex", "data read and pairs counted, " + seconds_text(start));
      last_said = Clock::now();
    } else if (progress.phase() == Murex_progress::Phase::searching && Clock::now() - last_said >= std::chrono::seconds(1)) {
      say("murex", "iteration " + std::to_string(progress.iterations()) + ", " + seconds_text(start));
      last_said = Clock::now();
    }
  });
  // The pattern count comes from the "evaluation= " lines in good_pair.out.
  patterns_ = patterns_in_good_pairs(read_text(output_ / "good_pair.out"));
  // What the run read and wrote, for murex-report to check the folder by.
  const std::optional<Run_record> record = record_run(output_, class_files_);
  if (!record) throw Mine_error((output_ / run_record_name).string() + ": the run's files cannot be read to record them");
  if (!replace_file(output_ / run_record_name, run_record_text(*record))) {
    throw Mine_error((output_ / run_record_name).string() + ": cannot be written");
  }
  say("murex", "done, " + std::to_string(progress.iterations()) + " iterations, " + std::to_string(patterns_) +
                   " patterns, " + seconds_text(start));
}

void Mine_run::report() {
  const Clock::time_point start = Clock::now();
  std::string files;
  for (const auto& file : class_files_) files += (files.empty() ? "" : ",") + file;
  std::vector<std::string> args = {output_.string(), "-f", files};
  // --dummy-labels is passed only when dummy labels and directed are both set, that is, mode 3.
  if (options_.dummy_labels && options_.directed) args.push_back("--dummy-labels");
  // With threads at 0 no -j is passed.
  if (options_.threads != 0) args.insert(args.end(), {"-j", std::to_string(options_.threads)});
  std::string command = "murex-report";
  for (const auto& arg : args) command += " " + arg;
  say("report", command);
  run_stage("report", "murex-report", args, "", [&](const std::string& line) {
    // The 14 characters cut are the "murex-report: " prefix; other lines are shown whole.
    say("report", line.rfind("murex-report: ", 0) == 0 ? line.substr(14) : line);
  });
  say("report", "done, " + seconds_text(start));
}

std::string Mine_run::run() {
  // --input-kind wins; otherwise the kind is read from the inputs.
  kind_ = options_.kind ? *options_.kind : input_kind_of(options_.inputs);
  check_options_for(kind_, options_);
  // All inputs are checked before the output folder is made, so a mistyped input leaves no new
  // folder behind.
  for (const auto& input : options_.inputs) {
    std::error_code error;
    if (!fs::exists(input, error)) throw Mine_error(input + ": no such file or folder");
  }
  if (options_.link_weights && !fs::exists(*options_.link_weights)) {
    throw Mine_error(*options_.link_weights + ": no such file");
  }
  output_ = options_.output;
  std::error_code error;
  // An existing path that is not a folder is refused.
  if (fs::exists(output_, error) && !fs::is_directory(output_, error)) throw Mine_error(output_.string() + ": not a folder");
  if (!fs::exists(output_, error)) {
    made_output_ = fs::create_directories(output_, error);
    if (error) throw Mine_error(output_.string() + ": cannot be made (" + error.message() + ")");
  }

  const Clock::time_point start = Clock::now();
  {
    // Held while this program prepares the folder; murex and murex-report
    // then take it themselves.
    Folder_lock lock;
    // The lock is released at the end of this block, before search, so murex and murex-report can
    // take it.
    if (lock.take(output_.string(), Folder_lock::Mode::exclusive) == Folder_lock::Outcome::busy) {
      throw Mine_error(output_.string() + ": another murex run is using this folder");
    }
    if (kind_ == Input_kind::data) take_data_files();
    else convert();
    check_interrupt();
    write_settings();
  }
  // Checked again after the lock is released, before murex is started.
  check_interrupt();
  search();
  report();
  const std::string page = (output_ / "report" / "report.html").string();
  say("done", std::to_string(patterns_) + " patterns, " + seconds_text(start) + "; the report: " + page);
  return page;
}

void Mine_run::tidy_up() {
  std::error_code error;
  // The error_code forms keep tidy_up from throwing on the error path.
  if (made_output_ && fs::is_empty(output_, error)) fs::remove(output_, error);
}

}  // namespace

int run_mine_program(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                     const std::string& version) {
  Mine_options options;
  try {
    // A parse error ends with status 1 before any folder is touched.
    options = Mine_options::parse(args);
  } catch (const Usage_error& error) {
    err << "murex-mine: " << error.what() << " (murex-mine --help for help)\n";
    return 1;
  }
  // --help and --version are answered before any run, with status 0.
  if (options.help) {
    out << mine_usage();
    return 0;
  }
  if (options.version) {
    out << "murex-mine " << version << '\n';
    return 0;
  }
  Mine_run run(options, err);
  try {
    // The report page's path is the only thing written to `out`.
    out << run.run() << '\n';
    out.flush();
    return 0;
  } catch (const Usage_error& error) {
    err << "murex-mine: " << error.what() << " (murex-mine --help for help)\n";
  } catch (const std::exception& error) {
    err << "murex-mine: error: " << error.what() << '\n';
  }
  // Reached after either kind of error.
  run.tidy_up();
  return 1;
}

}  // namespace murex::mine
