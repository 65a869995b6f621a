#pragma once
// Drawings of patterns: chemistry patterns drawn by RDKit as structure
// formulas; the others as Graphviz DOT text with the real label names,
// rendered to SVG by running the Graphviz `dot` program.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "report/report_model.h"

namespace murex::report {

// The SVG file's text of a chemistry-labelled pattern (see molecule.h) drawn
// by RDKit; std::nullopt for other patterns.
std::optional<std::string> chemistry_svg(const Pattern& pattern);

// The DOT text of `pattern` (a digraph in directed runs). Node and edge ids
// carry the pattern number so that several drawings can share one page.
std::string pattern_dot(const Pattern& pattern, bool directed);

struct Render_outcome {
  bool program_missing = false;  // `dot` could not be started at all
  std::size_t failed = 0;        // DOT files that gave no SVG
};

// Renders every `<name>.dot` to `<name>.svg` beside it with `dot_program`
// (looked up on PATH when it has no '/'), on `threads` threads (0: every
// core). Each file gets a process of its own: one Graphviz process laying
// out several graphs carries state from one layout to the next, so the same
// file would come out differently by what was drawn before it. Files that
// fail keep no SVG. The processes are ended by an interrupt
// (report_interrupt.h).
Render_outcome render_svgs(const std::string& dot_program, const std::vector<std::filesystem::path>& dot_files,
                           unsigned threads);

// A key that is equal for two patterns exactly when they have the same
// nodes and links (labels and positions): one drawing serves them all.
std::string shape_key(const Pattern& pattern);

// The SVG Graphviz drew for the DOT text of pattern `drawn_as` (pattern_dot)
// made that of pattern `index`: the graph's title and the element ids carry
// the pattern number.
std::string renumbered_svg(const std::string& svg_text, std::size_t drawn_as, std::size_t index);

// The <svg ...>...</svg> element of an SVG file's text, without the XML
// prolog and doctype, ready to sit inside an HTML page; "" when there is none.
std::string inline_svg(const std::string& svg_text);

}  // namespace murex::report
