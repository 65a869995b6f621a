#pragma once
// The reference the containment matcher is tested against: Boost.Graph's
// VF2 subgraph monomorphism on the same labelled graphs (links joining the
// same two nodes merged into one edge with a label set, self links as node
// labels), with no pruning of its own but a node's label counts.

#include <string>
#include <vector>

#include "report/data_graphs.h"
#include "report/report_model.h"

namespace murex::report::test {

bool vf2_holds(const Labelled_graph& graph, const std::vector<std::string>& nodes,
               const std::vector<Pattern_link>& links, bool directed);

}  // namespace murex::report::test
