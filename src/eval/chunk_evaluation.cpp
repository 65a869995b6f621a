/*
 * Scores pair types from per-class counts for the chunk evaluation functions, and reads the link
 * weights that some of them use. Each evaluate sums, over the classes in the function's graph
 * counts, the graph totals N, the containing graphs n and the occurrences o, then forms its ratio.
 * The link-weighted functions multiply in W, which is one plus the weights of the pattern's link
 * labels. Gini instead passes the per-class counts to gini_gain.
 */
#include "eval/chunk_evaluation.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>

#include "eval/counted_pattern.h"
#include "base/fatal.h"
#include "text/lines.h"

namespace murex {
namespace {

struct Counts {
  std::uint32_t graphs = 0;       // N
  std::uint32_t containing = 0;   // n
  std::uint32_t occurrences = 0;  // o
};

// Over every class of the run (`graph_counts`: N_i of class i).
Counts counts_of(const std::vector<std::uint32_t>& graph_counts, const Counted_pattern& pair_type) {
  Counts c;
  for (std::uint32_t i = 0; i < graph_counts.size(); ++i) {
    c.graphs += graph_counts[i];
    c.containing += pair_type.graphs_containing(i);
    c.occurrences += pair_type.occurrences_in(i);
  }
  return c;
}

double as_double(std::uint32_t v) { return static_cast<double>(v); }

// (o - 1) / o with o - 1 in unsigned arithmetic.
double occurrence_share(std::uint32_t o) { return as_double(o - 1) / as_double(o); }

}  // namespace

Link_weights read_link_weights(const std::string& file_name) {
  std::ifstream in(file_name, std::ios::binary);
  // A missing or unopenable file ends the run.
  if (!in) fatal_without_bell("Error : efrl.ini");
  Link_weights weights;
  std::string line;
  // A last line that no line feed ends is not used: murex has always read
  // efrl.ini so (its other files keep such a line).
  while (read_line(in, line) && !in.eof()) {
    // Each line must be "name,weight" with exactly one comma.
    const auto comma = line.find(',');
    if (comma == std::string::npos || line.find(',', comma + 1) != std::string::npos) {
      fatal_without_bell("Error : efrl.ini");
    }
    const std::string value = line.substr(comma + 1);
    // strtod reads the leading number of the text after the comma, and a later line with the same
    // name replaces the earlier weight; the name is kept untrimmed.
    weights[line.substr(0, comma)] = std::strtod(value.c_str(), nullptr);
  }
  if (in.bad()) fatal_without_bell("Error : efrl.ini");  // a directory, or a read error
  return weights;
}

double Frequency::evaluate(const Counted_pattern& pair_type) const {
  const Counts c = counts_of(graph_counts(), pair_type);
  // For example, classes of 6 and 4 graphs with 3 of them containing the pattern 5 times give n/N
  // = 3/10 = 0.3.
  return as_double(c.containing) / as_double(c.graphs);
}

double Frequency_2::evaluate(const Counted_pattern& pair_type) const {
  const Counts c = counts_of(graph_counts(), pair_type);
  // With the same counts, o/N = 5/10 = 0.5.
  return as_double(c.occurrences) / as_double(c.graphs);
}

double Frequency_3::evaluate(const Counted_pattern& pair_type) const {
  const Counts c = counts_of(graph_counts(), pair_type);
  // With the same counts, (3 + 4/5) / 10 = 0.38.
  const double numerator = as_double(c.containing) + occurrence_share(c.occurrences);
  return numerator / as_double(c.graphs);
}

double Link_weighted_function::link_weight(const Counted_pattern& pair_type) const {
  double w = 1.0;
  for (const Link_label* label : pair_type.link_labels_of_code().link_labels) {
    // Null entries carry no label and add nothing.
    if (label == nullptr) continue;
    const auto found = link_weights_.find(label->get_name());
    // A label that appears twice adds its weight twice, and labels without a weight add nothing,
    // so W is 1 when none match.
    if (found != link_weights_.end()) w += found->second;
  }
  return w;
}

double Frequency_regarding_link::evaluate(const Counted_pattern& pair_type) const {
  const Counts c = counts_of(graph_counts(), pair_type);
  return (as_double(c.containing) / as_double(c.graphs)) * link_weight(pair_type);
}

double Frequency_regarding_link_2::evaluate(const Counted_pattern& pair_type) const {
  const Counts c = counts_of(graph_counts(), pair_type);
  return (as_double(c.occurrences) / as_double(c.graphs)) * link_weight(pair_type);
}

double Frequency_regarding_link_3::evaluate(const Counted_pattern& pair_type) const {
  const Counts c = counts_of(graph_counts(), pair_type);
  // Only n is weighted here; the occurrence share is not.
  const double numerator = as_double(c.containing) * link_weight(pair_type) + occurrence_share(c.occurrences);
  return numerator / as_double(c.graphs);
}

double Gini::evaluate(const Counted_pattern& pair_type) const {
  const std::vector<std::uint32_t>& totals = graph_counts();
  // The gain is taken over every class, with N_i from graph_counts and n_i from the pattern.
  return gini_gain(
      totals.size(), [&](std::size_t i) { return totals[i]; },
      [&](std::size_t i) {
        return pair_type.graphs_containing(i);
      });
}

}  // namespace murex
