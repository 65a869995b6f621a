/*
 * Searches for better patterns, starting from the patterns a finished run reported.
 * refine_min_support turns the --refine support text into a count of graphs. add_refinement
 * numbers the class graphs' labels, makes each reported pattern whose labels all occur in some
 * graph into a seed carrying its graph set, and runs refine::refine. It then records the search's
 * summary and appends every newly found pattern to report.patterns, pushing its graph set onto
 * `sets` in the same step, so that sets[p] keeps belonging to report.patterns[p].
 */
#include "report/refinement_step.h"

#include <cmath>
#include <stdexcept>

#include "eval/good_pair_evaluation.h"
#include "refine/refinement.h"
#include "report/report_error.h"
#include "report/smarts.h"
#include "report/text_lines.h"

namespace murex::report {

std::uint32_t refine_min_support(const std::string& text, std::size_t graphs) {
  long long count = 0;
  // Integer text is always a count, so "1" means one graph, not the fraction 1; a count must lie
  // between 1 and 4294967295.
  if (parse_integer(text, count)) {
    if (count < 1 || count > 0xffffffffLL) throw std::invalid_argument("--refine: a count of graphs from 1");
    return static_cast<std::uint32_t>(count);
  }
  std::size_t used = 0;
  double fraction = 0.0;
  // Text stod cannot read, or whose value it cannot hold, leaves used at 0, which the check below
  // refuses; a partly read text such as "0.5x" is refused because used stops short of its length.
  try {
    fraction = std::stod(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  // The negated comparisons also refuse NaN.
  if (used != text.size() || text.empty() || !(fraction > 0.0) || !(fraction < 1.0)) {
    throw std::invalid_argument("--refine: a fraction of all graphs (above 0, below 1) or a count from 1");
  }
  // The small margin keeps a product that lands a rounding error above a whole number, such as
  // 3.0000000001, at 3 rather than 4. For example, 0.25 of 10 graphs gives ceil(2.5) = 3; 0.01 of
  // 10 graphs gives 1.
  const double needed = std::ceil(fraction * static_cast<double>(graphs) - 1e-9);
  return static_cast<std::uint32_t>(std::max(1.0, needed));
}

void add_refinement(Report& report, std::vector<Graph_sets>& sets,
                    const std::vector<std::vector<Labelled_graph>>& graphs, const std::string& function,
                    const std::map<std::int64_t, Label_entry>& node_labels,
                    const std::map<std::int64_t, Label_entry>& link_labels, const Refine_request& request,
                    const std::string& ini_file) {
  const auto scorer = make_good_pair_function(function);
  if (!scorer) throw Report_error(ini_file, "names no good-pair function (#GEVALFUNC): --refine needs one");

  // The class graphs with their labels as numbers.
  refine::Label_ids node_ids;
  refine::Label_ids link_ids;
  std::vector<std::vector<refine::Input_graph>> classes;
  // Counts the graphs of all classes together, so a fractional support is a share of every graph.
  std::size_t graph_count = 0;
  for (const auto& class_graphs : graphs) {
    classes.emplace_back();
    for (const Labelled_graph& graph : class_graphs) {
      refine::Input_graph g;
      for (const std::string& name : graph.nodes) g.nodes.push_back(node_ids.id(name));
      for (const Labelled_link& link : graph.links) g.links.push_back({link.from, link.to, link_ids.id(link.label)});
      classes.back().push_back(std::move(g));
      ++graph_count;
    }
  }
  const refine::Refine_database database(classes, report.directed);

  // Every pattern of the run is a seed; one with a label no graph has is held by none.
  std::vector<refine::Seed> seeds;
  std::vector<std::size_t> seed_pattern;  // seed -> position in report.patterns
  for (std::size_t p = 0; p < report.patterns.size(); ++p) {
    const Pattern& pattern = report.patterns[p];
    refine::Seed seed;
    bool known = true;
    for (const std::string& name : pattern.nodes) {
      // A negative id marks a name no graph has; it is clamped to 0 only to fill the slot, since
      // the whole seed is then skipped.
      const std::int64_t id = node_ids.find(name);
      known = known && id >= 0;
      seed.pattern.nodes.push_back(static_cast<std::uint32_t>(std::max<std::int64_t>(id, 0)));
    }
    for (const Pattern_link& link : pattern.links) {
      const std::int64_t id = link_ids.find(link.label);
      known = known && id >= 0;
      // Report positions are 1-based; refine positions are 0-based.
      seed.pattern.links.push_back({static_cast<std::uint32_t>(link.from - 1), static_cast<std::uint32_t>(link.to - 1),
                                    static_cast<std::uint32_t>(std::max<std::int64_t>(id, 0))});
    }
    if (!known) continue;
    seed.graphs = sets[p];
    seeds.push_back(std::move(seed));
    seed_pattern.push_back(p);
  }

  refine::Refine_options options;
  options.min_support = refine_min_support(request.min_support, graph_count);
  options.top = request.top;
  options.seconds = request.seconds;
  options.max_expanded = request.max_expanded;
  const refine::Refine_result result = refine::refine(database, seeds, *scorer, options);

  // Finds a name's label number by a linear scan, giving 0 when the table lacks the name.
  const auto number_of = [](const std::map<std::int64_t, Label_entry>& table, const std::string& name) {
    for (const auto& [number, entry] : table) {
      if (entry.name == name) return number;
    }
    return std::int64_t{0};
  };
  Refinement_summary summary;
  summary.min_support = options.min_support;
  summary.top = options.top;
  summary.proven = result.proven;
  // An infinite bound is not recorded.
  if (std::isfinite(result.remaining_bound)) summary.remaining_bound = result.remaining_bound;
  summary.expanded = result.expanded;
  summary.seconds = result.seconds;
  summary.cpu_seconds = result.cpu_seconds;
  for (const refine::Refined_pattern& found : result.top) {
    // A result that comes from a seed names the reported pattern it came from, and no new pattern
    // is added for it.
    if (found.seed >= 0) {
      summary.best.push_back(report.patterns[seed_pattern[static_cast<std::size_t>(found.seed)]].index);
      continue;
    }
    Pattern pattern;
    // Each new pattern numbers on from the current last one, since every push_back below raises
    // the size by one.
    pattern.index = report.patterns.size() + 1;
    pattern.refined = true;
    for (const std::uint32_t id : found.pattern.nodes) {
      pattern.nodes.push_back(node_ids.name(id));
      pattern.node_numbers.push_back(number_of(node_labels, pattern.nodes.back()));
    }
    std::vector<Named_link> named;
    for (const refine::Pattern_link& link : found.pattern.links) {
      const std::string& label = link_ids.name(link.label);
      pattern.links.push_back({link.from + 1, link.to + 1, number_of(link_labels, label), label});
      named.push_back({link.from + 1, link.to + 1, label});
    }
    // A refined pattern gets an empty support entry for each class.
    for (std::size_t c = 0; c < report.classes.size(); ++c) pattern.classes.push_back(Class_support{});
    pattern.smarts = chemistry_smarts(pattern.nodes, named, report.charged_labels());
    summary.best.push_back(pattern.index);
    report.patterns.push_back(std::move(pattern));
    sets.push_back(found.graphs);
  }
  report.refinement = std::move(summary);
}

}  // namespace murex::report
