/*
 * Turns one parsed murex run into a Report and later adds the exact support. build_report checks
 * the class counts, decodes each good-pair entry's node labels and link code against the run's
 * label tables, sorts, deduplicates and range-checks each class's graph list, and ranks the
 * patterns by search score. add_exact_support must come after it, with sets indexed like
 * report.patterns. It requires every search graph to lie in the exact set or the undetermined
 * list, scores the patterns whose support is fully known, and ranks them again. Both rankings go
 * through assign_ranks.
 */
#include "report/report_model.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <sstream>

#include "eval/good_pair_evaluation.h"

#include "report/report_error.h"
#include "report/smarts.h"

namespace murex::report {

std::size_t Pattern::total_support() const {
  std::size_t total = 0;
  for (const Class_support& support : classes) total += support.count;
  return total;
}

// Counts the graphs over all classes; 0 when `undetermined` is empty, as it is without a budget.
std::size_t Pattern::total_undetermined() const {
  std::size_t total = 0;
  for (const auto& graphs : undetermined) total += graphs.size();
  return total;
}

std::size_t Pattern::total_exact_support() const {
  std::size_t total = 0;
  for (const Class_support& support : exact) total += support.count;
  return total;
}

// Reads the stored `rank` rather than comparing scores, so it reflects whatever assign_ranks last
// wrote.
std::vector<std::size_t> Report::ranked() const {
  std::vector<std::size_t> order(patterns.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::sort(order.begin(), order.end(),
            [this](std::size_t a, std::size_t b) { return patterns[a].rank < patterns[b].rank; });
  return order;
}

namespace {

// Ranks by `score`, best first; a score that is not a number goes last.
void assign_ranks(std::vector<Pattern>& patterns, double Pattern::*score, std::size_t Pattern::*rank) {
  std::vector<std::size_t> order(patterns.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // Orders positions rather than moving patterns. The comparator is true for (number, NaN) and
  // false for every pair with a NaN otherwise, so NaNs count as equal to each other and worse than
  // every number. stable_sort then keeps input order among ties. Example: scores 0.5, NaN, 0.9
  // give the order 2, 0, 1.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const double x = patterns[a].*score;
    const double y = patterns[b].*score;
    if (std::isnan(x) || std::isnan(y)) return !std::isnan(x) && std::isnan(y);
    return x > y;
  });
  // Ranks are 1-based places in the sorted order, distinct even for equal scores. In the example,
  // pattern 2 gets 1, pattern 0 gets 2 and pattern 1 gets 3.
  for (std::size_t k = 0; k < order.size(); ++k) patterns[order[k]].*rank = k + 1;
}

Class_support support_of(std::vector<std::int64_t> graphs, std::size_t total) {
  Class_support support;
  support.graphs = std::move(graphs);
  support.count = support.graphs.size();
  // An empty class gives fraction 0 instead of dividing by zero. Example: 3 graphs of 12 give
  // 0.25.
  support.fraction = total == 0 ? 0.0 : static_cast<double>(support.count) / static_cast<double>(total);
  return support;
}

}  // namespace

Report build_report(Report_inputs inputs) {
  Report report;
  report.directed = inputs.status.directed;
  report.induced = inputs.status.induced;
  report.mapped = inputs.mapped;
  report.typing = inputs.typing;
  report.classes = std::move(inputs.classes);
  const std::size_t class_count = report.classes.size();

  // A class count that disagrees would make the per-class loops below read past one list or skip
  // classes, so it is refused first.
  if (inputs.status.class_count != class_count) {
    throw Report_error(inputs.status_file, "the run had " + std::to_string(inputs.status.class_count) +
                                               " classes, but " + std::to_string(class_count) +
                                               " class files were given");
  }
  Good_pair_file& file = inputs.good_pairs;  // its graph lists move into the patterns
  // Without entries there is no per-entry graph list to compare, so the file's class count is not
  // checked.
  if (!file.entries.empty() && file.class_count != class_count) {
    throw Report_error(inputs.good_pair_file, file.entries.front().line,
                       "the entries list " + std::to_string(file.class_count) + " classes, but " +
                           std::to_string(class_count) + " class files were given");
  }

  // The layout decides how decode_links splits the code and what length code_length expects. An
  // undirected run always uses the undirected layout, whatever dummy_order says.
  const Code_layout layout = !report.directed     ? Code_layout::undirected
                             : inputs.dummy_order ? Code_layout::directed_node_order
                                                  : Code_layout::directed_shell;
  const auto& node_table = inputs.status.node_labels;
  const auto& link_table = inputs.status.link_labels;

  report.patterns.reserve(file.entries.size());
  for (Good_pair_entry& entry : file.entries) {
    const auto fail = [&](std::size_t line, const std::string& what) {
      throw Report_error(inputs.good_pair_file, line, what);
    };
    Pattern pattern;
    // `index` is the 1-based position in good_pair.out, because entries are taken in file order
    // and none is skipped without throwing.
    pattern.index = report.patterns.size() + 1;
    pattern.score = entry.score;
    pattern.score_text = entry.score_text;
    pattern.node_numbers = entry.node_labels;
    for (const std::int64_t number : entry.node_labels) {
      const auto found = node_table.find(number);
      if (found == node_table.end()) {
        fail(entry.line, "node label number " + std::to_string(number) + " is not in the node label table of " +
                             inputs.status_file);
      }
      pattern.nodes.push_back(found->second.name);
    }
    // An empty result means the code's length does not fit the node count. Errors about the code
    // point at entry.line + 1 and those about class c's graph list at entry.line + 2 + c, the
    // lines after the entry's first.
    const auto links = decode_links(entry.node_labels.size(), entry.code, layout);
    if (!links) {
      fail(entry.line + 1, "a link code of " + std::to_string(entry.code.length) + " entries does not fit " +
                               std::to_string(entry.node_labels.size()) + " nodes of a" +
                               (report.directed ? " directed" : "n undirected") + " run (expected " +
                               std::to_string(code_length(entry.node_labels.size(), layout)) + ")");
    }
    for (const Coded_link& link : *links) {
      const auto found = link_table.find(link.label);
      if (found == link_table.end()) {
        fail(entry.line + 1, "link label number " + std::to_string(link.label) +
                                 " is not in the link label table of " + inputs.status_file);
      }
      pattern.links.push_back({link.from, link.to, link.label, found->second.name});
    }
    for (std::size_t c = 0; c < class_count; ++c) {
      Class_support support;
      // Moving leaves the good-pair file's lists empty. Sorting, skipped when already sorted, and
      // unique keep Class_support's ascending order. Example: {5, 2, 5} becomes {2, 5} with count
      // 2.
      support.graphs = std::move(entry.graphs[c]);
      if (!std::is_sorted(support.graphs.begin(), support.graphs.end())) {
        std::sort(support.graphs.begin(), support.graphs.end());
      }
      support.graphs.erase(std::unique(support.graphs.begin(), support.graphs.end()), support.graphs.end());
      for (const std::int64_t graph : support.graphs) {
        // Valid graph numbers run from 1 to the class's graph_count inclusive.
        if (graph < 1 || static_cast<std::size_t>(graph) > report.classes[c].graph_count) {
          fail(entry.line + 2 + c, "graph number " + std::to_string(graph) + " is not a graph of " +
                                       report.classes[c].file + " (it has " +
                                       std::to_string(report.classes[c].graph_count) + " graphs)");
        }
      }
      support.count = support.graphs.size();
      const std::size_t total = report.classes[c].graph_count;
      support.fraction = total == 0 ? 0.0 : static_cast<double>(support.count) / static_cast<double>(total);
      pattern.classes.push_back(std::move(support));
    }
    std::vector<Named_link> named;
    for (const Pattern_link& link : pattern.links) named.push_back({link.from, link.to, link.label});
    // The SMARTS is built from label names, and charged_labels() tells it whether the typing table
    // carries charges.
    pattern.smarts = chemistry_smarts(pattern.nodes, named, report.charged_labels());
    report.patterns.push_back(std::move(pattern));
  }
  // Ranks are set once all patterns exist; equal scores keep good_pair.out order.
  assign_ranks(report.patterns, &Pattern::score, &Pattern::rank);
  return report;
}

void add_exact_support(Report& report, const std::vector<std::vector<std::vector<std::int64_t>>>& sets,
                       const std::string& function, const std::string& good_pair_file, bool dummy_labels,
                       const std::vector<std::vector<std::vector<std::int64_t>>>* undetermined) {
  // `budgeted` is true exactly when undetermined lists are passed.
  report.budgeted = undetermined != nullptr;
  const auto scorer = make_good_pair_function(function);
  // An unknown function name leaves the name empty and every exact score NaN below.
  report.good_pair_function = scorer ? function : std::string();
  std::vector<std::uint32_t> totals;
  for (const Class_info& info : report.classes) totals.push_back(static_cast<std::uint32_t>(info.graph_count));

  for (std::size_t p = 0; p < report.patterns.size(); ++p) {
    Pattern& pattern = report.patterns[p];
    pattern.exact.clear();
    // There is one list per class either way. The binary_search calls below need each sets[p][c]
    // and undetermined list to be ascending.
    pattern.undetermined.assign(report.classes.size(), {});
    if (undetermined != nullptr) pattern.undetermined = (*undetermined)[p];
    std::vector<std::uint32_t> containing;
    for (std::size_t c = 0; c < report.classes.size(); ++c) {
      const std::vector<std::int64_t>& exact = sets[p][c];
      const std::vector<std::int64_t>& open = pattern.undetermined[c];
      // Every search graph must be in the exact set or left open by the budget. Otherwise the
      // error names the class files in the order they were read, to compare with murex's -f.
      for (const std::int64_t graph : pattern.classes[c].graphs) {
        if (std::binary_search(exact.begin(), exact.end(), graph)) continue;
        if (std::binary_search(open.begin(), open.end(), graph)) continue;
        std::string files;
        for (std::size_t k = 0; k < report.classes.size(); ++k) files += (k == 0 ? "" : ",") + report.classes[k].file;
        std::string what = "pattern " + std::to_string(pattern.index) + " is reported in graph " +
                           std::to_string(graph) + " of " + report.classes[c].file + " (class " + std::to_string(c) +
                           "), which does not contain it: the class files do not match the run (read here as -f " +
                           files + "); give murex-report the run's class files in the order of murex's -f";
        // The dummy-label hint is added only for a directed run read without --dummy-labels, where
        // a misread code is possible.
        if (report.directed && !dummy_labels) {
          what += ", or, if the run used dummy labels (-d 3), give --dummy-labels";
        }
        throw Report_error(good_pair_file, what);
      }
      pattern.exact.push_back(support_of(exact, report.classes[c].graph_count));
      containing.push_back(static_cast<std::uint32_t>(exact.size()));
    }
    // Scores only when the function is known and no graph is undetermined; otherwise the score is
    // NaN, which ranks last. The text uses default stream formatting with 6 significant digits.
    if (scorer && pattern.total_undetermined() == 0) {
      pattern.exact_score = scorer->value(containing, totals);
      std::ostringstream text;
      text << pattern.exact_score;
      pattern.exact_score_text = text.str();
    } else {
      pattern.exact_score = std::nan("");
      pattern.exact_score_text.clear();
    }
  }
  // Exact ranks are assigned over all patterns in one pass, independently of the search ranks.
  assign_ranks(report.patterns, &Pattern::exact_score, &Pattern::exact_rank);
}

}  // namespace murex::report
