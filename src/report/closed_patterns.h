#pragma once
// Closed patterns: a pattern is closed when no other reported pattern that
// holds it as a proper subgraph (more nodes or more links) has the same
// exact graphs in every class. Only patterns with identical exact graph sets
// can decide each other, so the patterns are grouped by their sets first and
// matched only within a group, each group's patterns as the target graphs of
// the exact matcher. Patterns of one shape found twice (by two branches of
// the beam) are not proper subgraphs of each other and both stay closed.

#include "report/report_model.h"

namespace murex::report {

// Sets `closed` of every pattern of `report` (its exact sets must be known),
// matching on `threads` threads (0: every core).
void mark_closed_patterns(Report& report, unsigned threads);

}  // namespace murex::report
