#pragma once
// The machine-readable outputs: patterns.json, patterns.csv, occurrences.csv
// and occurrences_search.csv. Positions in links are 1-based, as in the
// pattern's canonical order; graph numbers are murex's (1-based within each
// class). Every pattern carries both graph sets: the search's ("support",
// "graphs", "score", as good_pair.out has them) and the exact ones
// ("exact_support", "exact_graphs", "exact_score": every graph containing it).
// Last comes "closed" (true or false, closed_patterns.h), in patterns.json
// after "classes" and as the last column of patterns.csv.

#include <ostream>

#include "report/report_model.h"

namespace murex::report {

void write_patterns_json(std::ostream& out, const Report& report);

// One row per pattern (good_pair.out order). Nodes and links are joined by
// blanks (label names never hold blanks): links read "from>to:label" in
// directed runs and "from-to:label" in undirected ones.
void write_patterns_csv(std::ostream& out, const Report& report);

// One row per graph of every class, one 0/1 column per pattern: 1 when the
// graph contains the pattern (exact membership, what a classifier needs).
void write_occurrences_csv(std::ostream& out, const Report& report);
// The same layout, 1 when the search reported the pattern in the graph.
void write_search_occurrences_csv(std::ostream& out, const Report& report);

}  // namespace murex::report
