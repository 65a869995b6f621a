#pragma once
// The reference the containment matcher is tested against: Boost.Graph's
// VF2 subgraph monomorphism on the same labelled graphs (links joining the
// same two nodes merged into one edge with a label set, self links as node
// labels), with no pruning of its own but a node's label counts.

#include <cstdint>
#include <string>
#include <vector>

#include "report/data_graphs.h"
#include "report/report_model.h"

namespace murex::report::test {

bool vf2_holds(const Labelled_graph& graph, const std::vector<std::string>& nodes,
               const std::vector<Pattern_link>& links, bool directed);
// The same for a pattern written as a graph (links between 0-based nodes).
bool vf2_holds(const Labelled_graph& graph, const Labelled_graph& pattern, bool directed);

// The pattern (1-based links, no link label numbers) written as `graph`.
Pattern pattern_of(const Labelled_graph& graph);

// Whether `map` takes `pattern` into `graph`: injective, labels kept, every
// link of the pattern a link of the graph with its label.
bool is_map(const Labelled_graph& graph, const Labelled_graph& pattern, const std::vector<std::uint32_t>& map,
            bool directed);

// Whether Match_plan::find finds `pattern` in `graph`; a map it reports
// must hold (a failed expectation, naming `where`, otherwise).
bool plan_finds(const Labelled_graph& graph, const Labelled_graph& pattern, bool directed, const std::string& where);

}  // namespace murex::report::test
