#pragma once
// report.html: one self-contained page (inline CSS, script and SVG, nothing
// fetched) listing the patterns best first with their drawings, label names,
// SMARTS, supports per class and scores, sortable, filterable and paged in
// the page, so that it stays small and quick with ten thousand patterns.
//
// The patterns are one JSON block in the page (counts only: the graph lists
// are in patterns.json and patterns.csv) and the script renders one page of
// rows at a time; each drawing is a <template id="drawing-<k>"> the script
// copies into its row. By default the page shows closed patterns only
// (closed_patterns.h), best search score first, kPageRows rows at a time.
//
// The script records its state on the <html> element so that a headless
// browser's DOM dump shows it: data-ready="yes" once it ran, data-errors with
// the number of script errors (their messages go into #script-errors),
// data-sorted with the current order, data-matching with the number of
// patterns the filter lets through, data-ready-ms with the milliseconds from
// the start of loading until the first page was shown, data-sort-ms with
// those the last sort took (sorting, filtering and showing its first page).
// A fragment or query "sort=<key>" (score,
// exact-score, support, support-<class>, exact-support, exact-support-<class>,
// pattern) picks the order on load, "show=all" shows patterns that are not
// closed as well, "text=<words>" fills the text filter, "rows=<n>" sets the
// rows per page and "page=<n>" opens page n (from 1).

#include <ostream>
#include <string>
#include <vector>

#include "report/report_model.h"

namespace murex::report {

// Rows per page when the page opens.
inline constexpr std::size_t kPageRows = 50;

struct Pattern_drawing {
  bool drawn = false;    // false: not drawn (a large run draws only its first page)
  std::string svg;       // inline <svg> element, "" when not rendered
  std::string dot;       // the DOT text, shown when a drawing was asked for but there is no SVG
  std::string dot_file;  // the DOT file beside the page ("patterns/pattern_<k>.dot"), "" for chemistry
};

// Positions in report.patterns (ascending) of the patterns on the page's
// first page in its two main orders: the kPageRows best closed ones by
// search score (as the page opens) and by exact score (when the run's
// good-pair function is known), and the kPageRows best of all by search
// score (when it shows every pattern).
std::vector<std::size_t> first_page_patterns(const Report& report);

// `drawings` has one entry per pattern, in the order of report.patterns.
void write_html_page(std::ostream& out, const Report& report, const std::vector<Pattern_drawing>& drawings);

}  // namespace murex::report
