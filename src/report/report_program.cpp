#include "report/report_program.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "eval/good_pair_evaluation.h"
#include "report/class_table.h"
#include "report/closed_patterns.h"
#include "report/data_graphs.h"
#include "report/early_outputs.h"
#include "report/exact_support.h"

#include "report/graph_count.h"
#include "report/graph_map.h"
#include "report/html_page.h"
#include "report/ordered_tasks.h"
#include "report/pattern_drawing.h"
#include "report/refinement_step.h"
#include "report/report_error.h"
#include "report/run_folder_check.h"
#include "report/staged_output.h"
#include "report/table_writers.h"
#include "report/text_lines.h"
#include "base/folder_lock.h"
#include "text/lines.h"
#include "base/interrupt.h"

namespace murex::report {

namespace fs = std::filesystem;

namespace {

// The good-pair function murex.ini names (the last "#GEVALFUNC name ..." line
// with a known name, as murex reads it), or "" when there is none.
std::string good_pair_function_of(const fs::path& ini) {
  std::error_code missing;
  if (!fs::is_regular_file(ini, missing)) return "";
  std::string name;
  for (const std::string& line : split_lines(read_whole_file(ini))) {
    const std::vector<std::string> tokens = blank_separated(line);
    if (tokens.size() < 2 || tokens[0] != "#GEVALFUNC") continue;
    if (make_good_pair_function(tokens[1])) name = tokens[1];
  }
  return name;
}

std::string local_time_text(std::int64_t seconds) {
  const auto time = static_cast<std::time_t>(seconds);
  char text[64] = {};
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", std::localtime(&time));
  return text;
}

// A good_pair.out written before the last run in initial_status.out started
// is the result of an earlier run: the last one did not finish.
void check_not_stale(const Run_status& status, const fs::path& good_pairs, const fs::path& status_file) {
  struct stat info {};
  if (!status.started || stat(good_pairs.c_str(), &info) != 0) return;
  if (static_cast<std::int64_t>(info.st_mtime) >= *status.started) return;
  throw Report_error(good_pairs.string(), "was written at " + local_time_text(info.st_mtime) +
                                              ", before the last run in " + status_file.string() + " started (" +
                                              local_time_text(*status.started) +
                                              "): the last run did not finish, and these results are not its");
}

// What check_run_folder compares: the inputs read so far and murex.ini.
Run_folder run_folder_of(const Report_inputs& inputs, const std::vector<std::vector<Labelled_graph>>& graphs,
                         const fs::path& ini) {
  Run_folder folder;
  folder.status = &inputs.status;
  folder.status_file = inputs.status_file;
  folder.good_pairs = &inputs.good_pairs;
  folder.good_pair_file = inputs.good_pair_file;
  for (const Class_info& info : inputs.classes) {
    folder.class_files.push_back(info.file);
    folder.class_sizes.push_back(info.graph_count);
  }
  folder.graphs = &graphs;
  std::error_code missing;
  if (fs::is_regular_file(ini, missing)) folder.setting = parse_good_pair_setting(read_whole_file(ini));
  folder.ini_file = ini.string();
  return folder;
}

// Per pattern, the graphs the search lists for it.
std::vector<Graph_sets> search_sets(const Report& report) {
  std::vector<Graph_sets> sets;
  sets.reserve(report.patterns.size());
  for (const Pattern& pattern : report.patterns) {
    Graph_sets& per_class = sets.emplace_back();
    for (const Class_support& support : pattern.classes) per_class.push_back(support.graphs);
  }
  return sets;
}

}  // namespace

namespace {

// Waits for the early outputs when leaving a scope, before the report they
// read is changed or goes.
class Early_wait {
 public:
  explicit Early_wait(Early_outputs* early) : early_(early) {}
  ~Early_wait() { release(); }
  Early_wait(const Early_wait&) = delete;
  Early_wait& operator=(const Early_wait&) = delete;
  void release() {
    if (early_ != nullptr) early_->wait();
    early_ = nullptr;
  }

 private:
  Early_outputs* early_;
};

// load_report, with the outputs that need no exact support written by
// `early` (when given) while the matching runs.
Report load_report(const Report_options& options, std::ostream& err, Early_outputs* early) {
  const fs::path& run = options.run_dir;
  if (!fs::is_directory(run)) throw Report_error(run.string(), "is not a folder");

  std::optional<Graph_map> map;
  std::string map_name;
  if (options.map_file) {
    map_name = options.map_file->string();
    map = read_graph_map(*options.map_file);
  } else if (fs::exists(run / "graph_map.tsv")) {
    map_name = (run / "graph_map.tsv").string();
    map = read_graph_map(run / "graph_map.tsv");
  }

  std::vector<std::string> class_files = options.class_files;
  if (class_files.empty()) {
    if (!map) {
      throw Report_error(run.string(), "no class files: give them with -f as to murex, or put graph_map.tsv there");
    }
    class_files = map->class_files;
  }
  Report_inputs inputs;
  inputs.mapped = map.has_value();
  inputs.dummy_order = options.dummy_labels;
  inputs.status_file = (run / "initial_status.out").string();
  inputs.good_pair_file = (run / "good_pair.out").string();
  const fs::path typing = run / convert::typing_file_name;
  const bool typed = fs::exists(typing);

  // The inputs are independent files, read and parsed on `-j` threads; an
  // error is the one a reading in this order would meet first (the run
  // record, the class files in order, the map against them, the typing
  // table, initial_status.out, good_pair.out).
  const std::size_t count = class_files.size();
  std::vector<std::vector<Labelled_graph>> graphs(count);
  inputs.classes.resize(count);
  std::ostringstream record_warning;
  bool record_proven = false;
  std::vector<std::function<void()>> tasks;
  // The run record is checked once the inputs are read, against the bytes
  // that were parsed (their prints are taken when there is a record); its
  // error still comes first.
  std::error_code no_record;
  const bool recorded = fs::exists(run / run_record_name, no_record);
  std::mutex parsed_guard;
  std::map<fs::path, File_print> parsed;
  // The text of `path`, printed into `parsed` when there is a record.
  const auto read_input = [&](const fs::path& path) {
    std::string text = read_whole_file(path);
    if (recorded) {
      File_print print{text.size(), sha256_hex(text)};
      const std::lock_guard<std::mutex> lock(parsed_guard);
      parsed[path] = std::move(print);
    }
    return text;
  };
  for (std::size_t c = 0; c < count; ++c) {
    tasks.emplace_back([&, c] {
      const std::string& name = class_files[c];
      const fs::path path = fs::path(name).is_absolute() ? fs::path(name) : run / name;
      const std::string text = read_input(path);
      graphs[c] = parse_data_graphs(text, path.string());
      inputs.classes[c].file = name;
      inputs.classes[c].graph_count = count_graphs(text);
    });
  }
  tasks.emplace_back([&] {
    if (!typed) return;
    try {
      inputs.typing = convert::parse_typing_table(read_whole_file(typing));
    } catch (const std::runtime_error& bad) {
      throw Report_error(typing.string(), bad.what());
    }
  });
  tasks.emplace_back([&] {
    const fs::path path = run / "initial_status.out";
    inputs.status = parse_run_status(read_input(path), path.string());
  });
  tasks.emplace_back([&] {
    const fs::path path = run / "good_pair.out";
    inputs.good_pairs = parse_good_pairs(read_input(path), path.string());
  });
  const std::vector<std::exception_ptr> failures = run_ordered_tasks(tasks, options.threads);
  record_proven = check_against_run_record(run, class_files, parsed, record_warning);
  err << record_warning.str();
  rethrow_first(failures, 0, count);

  if (map) {
    for (const std::string& name : map->class_files) {
      const auto found = std::find_if(inputs.classes.begin(), inputs.classes.end(),
                                      [&](const Class_info& info) { return info.file == name; });
      if (found == inputs.classes.end()) {
        throw Report_error(map_name, "names the class file " + name + ", which is not one of the run's class files");
      }
      for (const auto& [number, source] : map->graphs.at(name)) {
        if (static_cast<std::size_t>(number) > found->graph_count) {
          throw Report_error(map_name, "graph " + std::to_string(number) + " of " + name + " does not exist (" +
                                           name + " has " + std::to_string(found->graph_count) + " graphs)");
        }
      }
      found->sources = map->graphs.at(name);
    }
  }
  rethrow_first(failures, count, failures.size());
  check_not_stale(inputs.status, run / "good_pair.out", run / "initial_status.out");
  check_run_folder(run_folder_of(inputs, graphs, run / "murex.ini"));
  const std::string good_pair_file = inputs.good_pair_file;
  const Run_status status = inputs.status;
  Report report = build_report(std::move(inputs));
  name_classes(report, run);

  Early_wait early_wait(early);
  if (early != nullptr) early->start(report);
  std::vector<Graph_sets> sets;
  std::vector<Graph_sets> undetermined;
  {
    // The graphs the search lists for a pattern are taken as holding it,
    // without a match, only when the run record proves the class files,
    // initial_status.out and good_pair.out the run's own and the run is
    // undirected: a directed run's code layout (-d 3 or not) is recorded
    // nowhere, so there every listed graph is matched, and a pattern decoded
    // in the wrong layout is caught by add_exact_support's check below.
    const bool trusted = record_proven && !report.directed;
    const std::vector<Graph_sets> listed = trusted ? search_sets(report) : std::vector<Graph_sets>();
    const Containment_matcher matcher(graphs, report.directed);
    for (Exact_sets& exact : exact_support(matcher, report.patterns, options.threads, &err, options.exact_budget,
                                           trusted ? &listed : nullptr)) {
      sets.push_back(std::move(exact.holding));
      undetermined.push_back(std::move(exact.undetermined));
    }
  }
  early_wait.release();
  const std::string function = good_pair_function_of(run / "murex.ini");
  if (options.refine_support) {
    const Refine_request request{*options.refine_support, options.refine_top, options.refine_seconds,
                                 options.refine_max_expanded};
    add_refinement(report, sets, graphs, function, status.node_labels, status.link_labels, request,
                   (run / "murex.ini").string());
  }
  if (function.empty() && !report.patterns.empty()) {
    err << "murex-report: warning: " << (run / "murex.ini").string()
        << " names no good-pair function (#GEVALFUNC): the exact scores are left out\n";
  }
  add_exact_support(report, sets, function, good_pair_file, options.dummy_labels,
                    options.exact_budget != 0 ? &undetermined : nullptr);
  mark_closed_patterns(report, options.threads);
  return report;
}

}  // namespace

Report load_report(const Report_options& options, std::ostream& err) { return load_report(options, err, nullptr); }

namespace {

// Runs `work(k)` for k in [0, count) on `threads` threads (0: every core).
// The first exception thrown stops the rest and is rethrown once every
// thread has ended.
template <class Work>
void parallel_for(std::size_t count, unsigned threads, const Work& work) {
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  threads = static_cast<unsigned>(std::min<std::size_t>(threads, count));
  std::atomic<std::size_t> next{0};
  std::mutex guard;
  std::exception_ptr failure;
  const auto worker = [&] {
    for (std::size_t k = next++; k < count; k = next++) {
      try {
        work(k);
      } catch (...) {
        const std::lock_guard<std::mutex> lock(guard);
        if (!failure) failure = std::current_exception();
        next = count;
      }
    }
  };
  {
    std::vector<std::jthread> others;
    {
      // Started with interrupts held back (as they inherit): an interrupt is
      // handled on this thread, the one that registered the output.
      const Interrupts_held held;
      for (unsigned t = 1; t < threads; ++t) others.emplace_back(worker);
    }
    worker();
  }
  if (failure) std::rethrow_exception(failure);
}

// Up to this many patterns every one is drawn; beyond, only those on the
// page's first page (html_page.h): a page of thousands of drawings is slow
// to make and to open, and the reader looks at the best patterns first.
constexpr std::size_t kDrawEveryPatternUpTo = 1000;

void write_page(const Report& report, const Report_options& options, const Staged_output& output,
                std::size_t dots_written, std::ostream& err);

// Writes every output into `early`'s staging folder, joining what it wrote
// already (or into a staging folder of its own without one).
void write_report(const Report& report, const Report_options& options, const fs::path& out_dir, Early_outputs& early,
                  std::ostream& err) {
  std::unique_ptr<Staged_output> own;
  if (early.output() == nullptr) own = std::make_unique<Staged_output>(out_dir);
  Staged_output& output = own ? *own : *early.output();
  const bool search_table = !early.search_table_written();
  // The files are independent: each is made and written by a task of its
  // own, the page (with its drawings) first, as it takes longest.
  std::vector<std::function<void()>> tasks = {
      [&] { write_page(report, options, output, early.dots_written(), err); },
      [&] { output.write("patterns.json", [&](std::ostream& out) { write_patterns_json(out, report); }); },
      [&] { output.write("patterns.csv", [&](std::ostream& out) { write_patterns_csv(out, report); }); },
      [&] { output.write("occurrences.csv", [&](std::ostream& out) { write_occurrences_csv(out, report); }); },
  };
  if (search_table) {
    tasks.emplace_back([&] {
      output.write("occurrences_search.csv", [&](std::ostream& out) { write_search_occurrences_csv(out, report); });
    });
  }
  parallel_for(tasks.size(), options.threads, [&](std::size_t k) { tasks[k](); });
  output.commit("report.html", options.threads);
}

void write_page(const Report& report, const Report_options& options, const Staged_output& output,
                std::size_t dots_written, std::ostream& err) {
  if (!options.drawings) {
    const std::vector<Pattern_drawing> none(report.patterns.size());
    output.write("report.html", [&](std::ostream& out) { write_html_page(out, report, none); });
    return;
  }

  const fs::path drawings_dir = output.staged("patterns");
  fs::create_directory(drawings_dir);
  const std::size_t count = report.patterns.size();
  std::vector<bool> wanted(count, count <= kDrawEveryPatternUpTo);
  if (count > kDrawEveryPatternUpTo) {
    for (const std::size_t p : first_page_patterns(report)) wanted[p] = true;
  }
  // Every non-chemistry pattern keeps its DOT file; each shape is drawn once,
  // as the first wanted pattern of that shape.
  std::vector<Pattern_drawing> drawings(count);
  std::vector<std::size_t> drawn_as(count, count);
  std::map<std::string, std::size_t> shapes;
  std::vector<std::size_t> chemistry_shapes;
  std::vector<std::size_t> dot_shapes;
  for (std::size_t p = 0; p < count; ++p) {
    const Pattern& pattern = report.patterns[p];
    const std::string name = "pattern_" + std::to_string(pattern.index);
    const bool chemistry = pattern.smarts.has_value();
    if (!chemistry) drawings[p].dot_file = "patterns/" + name + ".dot";
    if (!wanted[p]) continue;
    if (!chemistry) drawings[p].dot = pattern_dot(pattern, report.directed);
    drawings[p].drawn = true;
    const auto [shape, fresh] = shapes.emplace(shape_key(pattern), p);
    drawn_as[p] = shape->second;
    if (fresh) (chemistry ? chemistry_shapes : dot_shapes).push_back(p);
  }

  // Thousands of small files: making each costs the file system more than writing it.
  // (The early outputs wrote those of the first dots_written patterns.)
  parallel_for(count - std::min(count, dots_written), options.threads, [&](std::size_t k) {
    const std::size_t p = dots_written + k;
    if (drawings[p].dot_file.empty()) return;
    output.write(drawings[p].dot_file,
                 drawings[p].drawn ? drawings[p].dot : pattern_dot(report.patterns[p], report.directed));
  });

  // Chemistry patterns by RDKit, in this process; the others by Graphviz.
  std::vector<std::optional<std::string>> chemistry(count);
  parallel_for(chemistry_shapes.size(), options.threads,
               [&](std::size_t k) { chemistry[chemistry_shapes[k]] = chemistry_svg(report.patterns[chemistry_shapes[k]]); });
  std::vector<fs::path> dot_files;
  for (const std::size_t p : dot_shapes) dot_files.push_back(output.staged(drawings[p].dot_file));
  const Render_outcome rendered = render_svgs(options.dot_program, dot_files, options.threads);
  if (rendered.program_missing && !dot_files.empty()) {
    err << "murex-report: warning: cannot run '" << options.dot_program
        << "' (Graphviz); the drawings stay DOT files and the page shows their text\n";
  } else if (rendered.failed != 0) {
    err << "murex-report: warning: '" << options.dot_program << "' drew no SVG for " << rendered.failed
        << " patterns; the page shows their DOT text\n";
  }
  std::vector<std::optional<std::string>> dot_svgs(count);
  if (!rendered.program_missing) {
    for (const std::size_t p : dot_shapes) {
      fs::path svg = output.staged(drawings[p].dot_file);
      svg.replace_extension(".svg");
      if (fs::exists(svg)) dot_svgs[p] = read_whole_file(svg);
    }
  }
  for (std::size_t p = 0; p < count; ++p) {
    if (!drawings[p].drawn) continue;
    const std::size_t first = drawn_as[p];
    const Pattern& pattern = report.patterns[p];
    const std::string file = "patterns/pattern_" + std::to_string(pattern.index) + ".svg";
    std::optional<std::string> svg;
    if (chemistry[first]) {
      svg = chemistry[first];
    } else if (dot_svgs[first]) {
      svg = renumbered_svg(*dot_svgs[first], report.patterns[first].index, pattern.index);
    }
    if (!svg) continue;
    if (first != p || chemistry[first]) output.write(file, *svg);
    drawings[p].svg = inline_svg(*svg);
  }

  output.write("report.html", [&](std::ostream& out) { write_html_page(out, report, drawings); });
}

}  // namespace

int run_report_program(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Report_options options;
  try {
    options = parse_report_options(args);
  } catch (const std::invalid_argument& bad) {
    err << "murex-report: " << bad.what() << " (murex-report -h shows the usage)\n";
    return 1;
  }
  if (options.help) {
    out << report_usage();
    return 0;
  }
  try {
    // Shared with other readers; a murex run in the folder holds it exclusively.
    Folder_lock lock;
    if (lock.take(options.run_dir.string(), Folder_lock::Mode::shared) == Folder_lock::Outcome::busy) {
      throw Report_error(options.run_dir.string(), "a murex run is using this folder: make the report once it has ended");
    }
    const fs::path out_dir = options.out_dir ? *options.out_dir : options.run_dir / "report";
    // With more than one thread, the outputs that need no exact support are
    // written while the matching runs; with -j 1 everything stays on this
    // thread, one step after the other.
    Early_outputs early(out_dir, !options.refine_support, options.drawings);
    const Report report = load_report(options, err, options.threads == 1 ? nullptr : &early);
    early.check();
    write_report(report, options, out_dir, early, err);
    out << "murex-report: " << report.patterns.size() << " patterns written to " << out_dir.string()
        << " (report.html, patterns.json, patterns.csv, occurrences.csv, occurrences_search.csv, patterns/)\n";
    return 0;
  } catch (const std::exception& error) {
    // A Report_error's what() names the file and the line.
    err << "murex-report: error: " << error.what() << "\n";
  }
  return 1;
}

}  // namespace murex::report
