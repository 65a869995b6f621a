/*
 * Checks that a run folder's files are the ones its murex run used, and throws a Report_error
 * naming the file that is not. check_against_run_record reads the run record and builds a
 * Recorded_run_folder whose callbacks resolve names against the run folder and compare
 * already-parsed files by the bytes parsed. check_run_record then compares the status file, the
 * class files in order, murex.ini and good_pair.out with their recorded prints. check_run_folder
 * compares node-label counts with initial_status.out and recomputes good_pair.out's scores with
 * murex.ini's function, but only when the class counts agree.
 */
#include "report/run_folder_check.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <ostream>
#include <sstream>

#include "eval/good_pair_evaluation.h"
#include "report/report_error.h"
#include "report/text_lines.h"
#include "text/lines.h"

namespace murex::report {
namespace {

// Joins with ", ": {"a", "b"} gives "a, b", and no files give "".
std::string file_list(const std::vector<std::string>& files) {
  std::string list;
  for (const std::string& file : files) list += (list.empty() ? "" : ", ") + file;
  return list;
}

// For counts in messages: times(1) is "1 time", times(0) is "0 times".
std::string times(long long count) { return std::to_string(count) + (count == 1 ? " time" : " times"); }

// Counts every node label over all graphs of every class, then sums the run's counts by name, so
// numbered entries sharing a name add up. The first label, in map order, whose two counts differ
// ends the check.
void check_node_labels(const Run_folder& folder) {
  std::map<std::string, long long> now;
  for (const auto& graphs : *folder.graphs) {
    for (const Labelled_graph& graph : graphs) {
      for (const std::string& label : graph.nodes) ++now[label];
    }
  }
  std::map<std::string, long long> run;
  for (const auto& [number, entry] : folder.status->node_labels) run[entry.name] += entry.count;
  const auto fail = [&](const std::string& label, long long in_files, long long in_run) {
    throw Report_error(folder.status_file,
                       "the class files " + file_list(folder.class_files) + " are not the run's: the node label \"" +
                           label + "\" occurs " + times(in_files) + " in them, " + times(in_run) +
                           " in the run; were they changed after the run?");
  };
  for (const auto& [label, count] : now) {
    const auto found = run.find(label);
    const long long in_run = found == run.end() ? 0 : found->second;
    if (count != in_run) fail(label, count, in_run);
  }
  // Labels present in both maps were compared by the loop above; a run label counted zero times
  // may be absent from the files.
  for (const auto& [label, count] : run) {
    if (count != 0 && now.find(label) == now.end()) fail(label, 0, count);
  }
}

// Default stream formatting keeps six significant digits: 0.1234567 gives "0.123457".
std::string score_text(double value) {
  std::ostringstream out;  // as murex writes "evaluation= " values
  out << value;
  return out.str();
}

// Matching text settles it at once; otherwise the written text is parsed and compared numerically.
bool same_score(double value, const Good_pair_entry& entry) {
  if (score_text(value) == entry.score_text) return true;
  const double written = std::strtod(entry.score_text.c_str(), nullptr);
  // A NaN equals only a NaN; otherwise the tolerance below applies, e.g. 0.1234567 against the
  // written 0.123457 differs by about 3e-7, under the bound of about 1.2e-6.
  if (std::isnan(value) || std::isnan(written)) return std::isnan(value) && std::isnan(written);
  // Six significant digits are written: a value off by less than their last
  // place is the same score.
  return std::fabs(value - written) <= 1e-5 * std::fmax(std::fabs(value), std::fabs(written)) + 1e-12;
}

// The first entry `function` does not score as written, or null.
const Good_pair_entry* first_other_score(const Good_pair_evaluation_function& function,
                                         const std::vector<Good_pair_entry>& entries,
                                         const std::vector<std::uint32_t>& totals, double* value) {
  // For each entry, `containing` holds the number of graphs it lists per class, scored against the
  // class totals. On a mismatch `*value` is that entry's computed score, which the caller puts in
  // its message.
  for (const Good_pair_entry& entry : entries) {
    std::vector<std::uint32_t> containing;
    for (const auto& graphs : entry.graphs) containing.push_back(static_cast<std::uint32_t>(graphs.size()));
    *value = function.value(containing, totals);
    if (!same_score(*value, entry)) return &entry;
  }
  return nullptr;
}

// Skipped when murex.ini gives no setting. Any entry below the threshold fails first. If the named
// function misses some entry, each other known function is tried; one that scores every entry as
// written means murex.ini names the wrong one. Otherwise the first differing entry is reported.
void check_scores(const Run_folder& folder) {
  if (!folder.setting) return;
  const std::vector<Good_pair_entry>& entries = folder.good_pairs->entries;
  const Good_pair_setting& setting = *folder.setting;
  for (const Good_pair_entry& entry : entries) {
    if (entry.score < setting.threshold) {
      throw Report_error(folder.good_pair_file, entry.line,
                         "the entry scores " + entry.score_text + ", below the threshold " +
                             score_text(setting.threshold) + " that " + folder.ini_file + " (line " +
                             std::to_string(setting.line) +
                             ") gives: murex writes no such entry, so murex.ini was changed after the run");
    }
  }
  std::vector<std::uint32_t> totals;
  for (const std::size_t size : folder.class_sizes) totals.push_back(static_cast<std::uint32_t>(size));
  // parse_good_pair_setting keeps a name only when make_good_pair_function accepts it, so `named`
  // comes from an accepted name.
  const auto named = make_good_pair_function(setting.function);
  double value = 0.0;
  const Good_pair_entry* differs = first_other_score(*named, entries, totals, &value);
  if (differs == nullptr) return;
  for (const char* other : {"frequency", "gini", "info_gain", "norm_prb"}) {
    if (other == setting.function) continue;
    double ignored = 0.0;
    // Without entries the named function already matched and this point is not reached, so an
    // empty good_pair.out never blames another function.
    if (first_other_score(*make_good_pair_function(other), entries, totals, &ignored) == nullptr) {
      throw Report_error(folder.ini_file, setting.line,
                         "names the good-pair function \"" + setting.function + "\", but the run's scores in " +
                             folder.good_pair_file + " are those of \"" + other +
                             "\": murex.ini was changed after the run");
    }
  }
  throw Report_error(folder.good_pair_file, differs->line,
                     "the entry scores " + differs->score_text + ", but \"" + setting.function + "\" (" +
                         folder.ini_file + ") gives " + score_text(value) + " over the class files " +
                         file_list(folder.class_files) +
                         ": good_pair.out, murex.ini or the class files were changed after the run");
}

// The first twelve hex characters of a digest, for messages.
std::string short_digest(const std::string& digest) { return digest.substr(0, 12); }

// What differs between a file as recorded and as it is now, or "".
std::string difference(const File_print& recorded, const std::optional<File_print>& now) {
  // Checked in this order: missing, size, then digest; the empty result means the file is
  // unchanged.
  if (!now) return "it is missing now";
  if (now->bytes != recorded.bytes) {
    return "it has " + std::to_string(now->bytes) + " bytes now, " + std::to_string(recorded.bytes) + " then";
  }
  if (now->sha256 != recorded.sha256) {
    return "the same size, other bytes (SHA-256 " + short_digest(now->sha256) + "... now, " +
           short_digest(recorded.sha256) + "... then)";
  }
  return "";
}

// The message says the run "wrote" good_pair.out and "read" every other file.
void check_recorded_file(const Recorded_file& recorded, const std::string& given, const char* what,
                         const Recorded_run_folder& folder) {
  const std::string changed = difference(recorded.print, folder.print_of(given));
  if (changed.empty()) return;
  throw Report_error(folder.path_of(given), std::string("is not the ") + what + " the run " +
                                                 (std::string(what) == "good_pair.out" ? "wrote" : "read") +
                                                 " (" + folder.record_file + "): " + changed +
                                                 "; it was changed after the run");
}

}  // namespace

// A Report_error passes through unchanged; any other Located_error becomes one with the same
// source, line and detail.
Run_record parse_run_record_for_report(const std::string& text, const std::string& file) {
  try {
    return parse_run_record(text, file);
  } catch (const Report_error&) {
    throw;
  } catch (const Located_error& error) {
    throw Report_error(error.source(), error.line(), error.detail());
  }
}

// A changed status file means the record belongs to an earlier run, so every other check is
// skipped and the result only warns, with proven false.
Run_record_check check_run_record(const Run_record& record, const Recorded_run_folder& folder) {
  if (!difference(record.status.print, folder.print_of(record.status.name)).empty()) {
    return Run_record_check{false, folder.record_file + " is of an earlier run (" + folder.path_of(record.status.name) +
           " has changed since it was written): its checks are left out"};
  }
  std::vector<std::string> recorded_names;
  for (const Recorded_file& file : record.class_files) recorded_names.push_back(file.name);
  // Names must match in count and order; same_file also accepts two spellings of one file.
  bool same_files = recorded_names.size() == folder.class_files.size();
  for (std::size_t k = 0; same_files && k < recorded_names.size(); ++k) {
    same_files = folder.same_file(recorded_names[k], folder.class_files[k]);
  }
  if (!same_files) {
    throw Report_error(folder.record_file, "the run read the class files " + file_list(recorded_names) +
                                               ", in this order; the report is given " +
                                               file_list(folder.class_files));
  }
  for (std::size_t k = 0; k < recorded_names.size(); ++k) {
    check_recorded_file(record.class_files[k], folder.class_files[k], "class file", folder);
  }
  // A recorded murex.ini must be unchanged, and one that exists now without a record means it was
  // added.
  if (record.settings) {
    check_recorded_file(*record.settings, record.settings->name, "murex.ini", folder);
  } else if (folder.print_of("murex.ini")) {
    throw Report_error(folder.path_of("murex.ini"),
                       "the run had no murex.ini (" + folder.record_file + "): it was added after the run");
  }
  const std::string& good_pairs = record.good_pairs.name;
  // An unchanged good_pair.out proves the run. Otherwise its entry count is compared first, so a
  // cut file gets a message about patterns rather than bytes.
  if (difference(record.good_pairs.print, folder.print_of(good_pairs)).empty()) return Run_record_check{true, {}};
  // A file that is not a regular one skips the count, and check_recorded_file then reports it
  // missing.
  if (const std::optional<std::string> text = folder.text_of(good_pairs)) {
    const std::size_t patterns = good_pair_entries(*text);
    if (patterns != record.patterns) {
      throw Report_error(folder.path_of(good_pairs), "holds " + std::to_string(patterns) + (patterns == 1 ? " pattern" : " patterns") + ", the run wrote " +
                                                         std::to_string(record.patterns) + " (" + folder.record_file +
                                                         "): it was cut or changed after the run");
    }
  }
  check_recorded_file(record.good_pairs, good_pairs, "good_pair.out", folder);
  return Run_record_check{true, {}};
}

// Returns false when there is no record, without checking anything. The callbacks capture locals
// by reference and are used only within this call.
bool check_against_run_record(const std::filesystem::path& run, const std::vector<std::string>& class_files,
                              const std::map<std::filesystem::path, File_print>& parsed, std::ostream& err) {
  namespace fs = std::filesystem;
  const fs::path record_path = run / run_record_name;
  std::error_code missing;
  if (!fs::exists(record_path, missing)) return false;
  if (!fs::is_regular_file(record_path, missing)) throw Report_error(record_path.string(), "is not a file");
  const Run_record record = parse_run_record_for_report(read_whole_file(record_path), record_path.string());
  const auto path = [&](const std::string& name) { return fs::path(name).is_absolute() ? fs::path(name) : run / name; };
  Recorded_run_folder folder;
  folder.record_file = record_path.string();
  folder.class_files = class_files;
  folder.path_of = [&](const std::string& name) { return path(name).string(); };
  folder.print_of = [&](const std::string& name) -> std::optional<File_print> {
    // A file the report parsed is compared by the bytes it parsed.
    const auto found = parsed.find(path(name));
    if (found != parsed.end()) return found->second;
    return file_print(path(name));
  };
  folder.text_of = [&](const std::string& name) -> std::optional<std::string> {
    std::error_code error;
    if (!fs::is_regular_file(path(name), error)) return std::nullopt;
    return read_whole_file(path(name));
  };
  // fs::equivalent with an error code yields false when either path cannot be resolved, e.g. a
  // missing file.
  folder.same_file = [&](const std::string& recorded, const std::string& given) {
    std::error_code error;
    return recorded == given || fs::equivalent(path(recorded), path(given), error);
  };
  const Run_record_check checked = check_run_record(record, folder);
  if (checked.warning) err << "murex-report: warning: " << *checked.warning << '\n';
  return checked.proven;
}

// The last #GEVALFUNC line with an accepted name wins, and its 1-based line number is kept:
// "#GEVALFUNC gini 0.5" on the third line gives {gini, 0.5, 3}. An unparsable threshold reads as
// 0.
std::optional<Good_pair_setting> parse_good_pair_setting(const std::string& ini_text) {
  std::optional<Good_pair_setting> setting;
  const std::vector<std::string> lines = split_lines(ini_text);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const std::vector<std::string> tokens = blank_separated(lines[k]);
    if (tokens.size() < 2 || tokens[0] != "#GEVALFUNC" || !make_good_pair_function(tokens[1])) continue;
    // A new function starts with threshold 0; only a third token sets it.
    setting = Good_pair_setting{tokens[1], tokens.size() >= 3 ? std::strtod(tokens[2].c_str(), nullptr) : 0.0, k + 1};
  }
  return setting;
}

// Both checks are skipped when initial_status.out's class count differs from the given class
// files, or when good_pair.out has entries with another class count. Labels are checked before
// scores, so changed class files are reported as such.
void check_run_folder(const Run_folder& folder) {
  const std::size_t classes = folder.class_files.size();
  if (folder.status->class_count != classes) return;
  if (!folder.good_pairs->entries.empty() && folder.good_pairs->class_count != classes) return;
  check_node_labels(folder);
  check_scores(folder);
}

}  // namespace murex::report
