/*
 * Writes the self-contained report page as one HTML stream: an inline stylesheet, an
 * error-recording script in the head, summary and class tables, the sort, filter and paging
 * controls, an empty pattern table, one template per drawn pattern, a JSON block with every
 * pattern in ranked order, and last the renderer script. The C++ side never writes pattern rows.
 * The script builds them from the JSON block and finds everything else by the ids and data-sort
 * keys written here, so a change on one side must be matched on the other. first_page_patterns
 * picks the patterns that can appear on the page's first page in its main orders. write_html_page
 * expects its drawings to be indexed like report.patterns.
 */
#include "report/html_page.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>
#include <string>

#include "report/class_table.h"
#include "report/text_escape.h"

namespace murex::report {
namespace {

// The class names styled here (not-drawn, labels, item, position, smarts, dot) are the ones the
// renderer's row markup and the drawing templates produce. Renaming one on either side silently
// drops its styling.
constexpr const char* style = R"(
body { font-family: system-ui, sans-serif; margin: 1.5em; color: #222; }
table { border-collapse: collapse; }
th, td { border: 1px solid #ccc; padding: 0.4em 0.6em; vertical-align: top; text-align: left; }
th.sortable { cursor: pointer; background: #eef; }
th.sortable:hover { background: #dde; }
.controls button { margin-right: 0.4em; }
.controls button.active, th.active { font-weight: bold; background: #ccf; }
.controls label { margin-right: 1em; white-space: nowrap; }
.controls input[type=number] { width: 6em; }
.paging button { margin: 0 0.4em; }
.drawing svg { max-width: 360px; max-height: 300px; width: auto; height: auto; }
.not-drawn { color: #777; font-size: 0.85em; }
pre.dot { font-size: 0.8em; max-width: 420px; overflow: auto; }
code.smarts { word-break: break-all; }
td.labels { max-width: 22em; font-size: 0.9em; }
td.labels .item { white-space: nowrap; margin-right: 0.5em; }
td.labels .position { color: #777; font-size: 0.85em; }
#script-errors { color: #b00; }
)";

// This goes into the head, so the handler is in place before the renderer at the end of the body
// runs. data-errors is set to 0 up front, so a DOM dump can tell "no errors" apart from "script
// never ran". The #script-errors box is looked up on each error because an early error can fire
// before the body exists.
constexpr const char* error_recorder = R"(
(function () {
  var root = document.documentElement;
  root.setAttribute('data-errors', '0');
  window.murexErrors = [];
  window.onerror = function (message, source, line) {
    window.murexErrors.push(String(message) + ' (line ' + line + ')');
    root.setAttribute('data-errors', String(window.murexErrors.length));
    var box = document.getElementById('script-errors');
    if (box) box.textContent = window.murexErrors.join('\n');
  };
})();
)";

// Renders the rows of the current page from the JSON block; sorting and
// filtering work on the data, never on the rows.
constexpr const char* renderer = R"(
(function () {
  var root = document.documentElement;
  var data = JSON.parse(document.getElementById('pattern-data').textContent);
  var classes = data.classes;
  var body = document.querySelector('#patterns tbody');
  var status = document.getElementById('page-status');
  function escape(text) {
    return String(text).replace(/[&<>"]/g, function (c) {
      return c === '&' ? '&amp;' : c === '<' ? '&lt;' : c === '>' ? '&gt;' : '&quot;';
    });
  }
  function number(text) {
    var value = text === null || text === '' ? NaN : Number(text);
    return isNaN(value) ? -Infinity : value;
  }
  function total(counts) { return counts.reduce(function (a, b) { return a + b; }, 0); }
  var patterns = data.patterns.map(function (p) {
    var text = p.nodes.concat(p.links.map(function (l) { return l[2]; })).join(' ') + ' ' + (p.smarts || '');
    return { p: p, text: text.toLowerCase(), score: number(p.score), exactScore: number(p.exactScore),
             support: total(p.support), exactSupport: total(p.exact) };
  });
  function value(item, key) {
    if (key === 'pattern') return item.p.index;
    if (key === 'score') return item.score;
    if (key === 'exact-score') return item.exactScore;
    if (key === 'support') return item.support;
    if (key === 'exact-support') return item.exactSupport;
    var c = /^(exact-)?support-([0-9]+)$/.exec(key);
    return c ? (c[1] ? item.p.exact : item.p.support)[Number(c[2])] : -Infinity;
  }
  function byScore(a, b) { return b.score - a.score || a.p.index - b.p.index; }
  function comparator(key) {
    if (key === 'pattern') return function (a, b) { return a.p.index - b.p.index; };
    if (key === 'exact-score') return function (a, b) { return b.exactScore - a.exactScore || a.p.index - b.p.index; };
    if (key === 'score') return byScore;
    return function (a, b) { return value(b, key) - value(a, key) || byScore(a, b); };
  }
  function known(key) {
    if (key === 'pattern' || key === 'score' || key === 'exact-score' || key === 'support' || key === 'exact-support') return true;
    var c = /^(exact-)?support-([0-9]+)$/.exec(key);
    return c !== null && Number(c[2]) < classes.length;
  }
  var state = { key: 'score', page: 0, size: Number(document.getElementById('page-size').value) };
  var order = patterns.slice();
  var shown = order;
  function field(id) { return document.getElementById(id); }
  function limit(id) { var text = field(id).value; return text === '' ? -Infinity : Number(text); }
  function filter() {
    var words = field('filter-text').value.toLowerCase().split(/\s+/).filter(function (w) { return w !== ''; });
    var minSupport = limit('filter-support'), minScore = limit('filter-score'), minExact = limit('filter-exact-score');
    var closedOnly = field('filter-closed').checked, refinedOnly = field('filter-refined').checked;
    shown = order.filter(function (item) {
      if (closedOnly && !item.p.closed) return false;
      if (refinedOnly && !item.p.refined) return false;
      if (item.exactSupport < minSupport || item.score < minScore || item.exactScore < minExact) return false;
      for (var k = 0; k < words.length; ++k) if (item.text.indexOf(words[k]) < 0) return false;
      return true;
    });
    root.setAttribute('data-matching', String(shown.length));
  }
  function counts(list) {
    var out = '';
    for (var c = 0; c < list.length; ++c) {
      var graphs = classes[c].graphs;
      var percent = graphs === 0 ? '0.0' : (100 * list[c] / graphs).toFixed(1);
      out += '<div class="support">' + escape(classes[c].file) + ': ' + list[c] + ' / ' + graphs + ' (' + percent + '%)</div>';
    }
    return out;
  }
  function row(item) {
    var p = item.p;
    var html = '<tr class="pattern' + (p.closed ? '' : ' not-closed') + '" id="pattern-' + p.index + '" data-pattern="' + p.index +
        '" data-rank="' + p.rank + '" data-closed="' + (p.closed ? 'yes' : 'no') + '">' +
        '<td>' + p.index + '</td><td>' + p.rank + '</td><td class="drawing">';
    if (!p.drawn) {
      html += '<span class="not-drawn">not drawn' + (p.dotFile ? ': <a href="' + escape(p.dotFile) + '">DOT file</a>' : '') + '</span>';
    }
    html += '</td><td class="labels"><div>nodes:';
    p.nodes.forEach(function (label, k) {
      html += ' <span class="item"><span class="position">' + (k + 1) + '</span>&nbsp;<span class="node-label">' + escape(label) + '</span></span>';
    });
    html += '</div><div>links:';
    p.links.forEach(function (l) {
      html += ' <span class="item"><span class="position">' + l[0] + (data.directed ? '&rarr;' : '&ndash;') + l[1] +
          '</span>&nbsp;<span class="link-label">' + escape(l[2]) + '</span></span>';
    });
    html += '</div></td><td>' + (p.smarts === null ? '' : '<code class="smarts">' + escape(p.smarts) + '</code>') + '</td>' +
        '<td class="search-support">' + counts(p.support) + '</td><td class="score">' + escape(p.scoreText) + '</td>' +
        '<td class="exact-support">' + counts(p.exact) +
        (p.undetermined ? '<div class="undetermined">undetermined in ' + p.undetermined + ' graphs (--exact-budget)</div>' : '') + '</td><td class="exact-score">' + escape(p.exactScoreText) + '</td>' +
        '<td class="closed">' + (p.closed ? 'yes' : 'no') + '</td></tr>';
    return html;
  }
  function render() {
    var pages = Math.max(1, Math.ceil(shown.length / state.size));
    state.page = Math.min(Math.max(state.page, 0), pages - 1);
    var first = state.page * state.size;
    var slice = shown.slice(first, first + state.size);
    body.innerHTML = slice.map(row).join('');
    slice.forEach(function (item) {
      var drawing = item.p.drawn ? document.getElementById('drawing-' + item.p.index) : null;
      if (drawing) body.querySelector('#pattern-' + item.p.index + ' td.drawing').appendChild(drawing.content.cloneNode(true));
    });
    status.textContent = shown.length === 0 ? 'no pattern matches' :
        'patterns ' + (first + 1) + '\u2013' + (first + slice.length) + ' of ' + shown.length + ' (page ' + (state.page + 1) + ' of ' + pages + ')';
    field('page-previous').disabled = state.page === 0;
    field('page-next').disabled = state.page >= pages - 1;
    root.setAttribute('data-page', String(state.page + 1));
  }
  function sortBy(key) {
    var started = performance.now();
    if (!known(key)) key = 'score';
    order.sort(comparator(key));
    state.key = key;
    filter();
    state.page = 0;
    render();
    var marks = document.querySelectorAll('[data-sort]');
    for (var k = 0; k < marks.length; ++k) marks[k].classList.toggle('active', marks[k].getAttribute('data-sort') === key);
    root.setAttribute('data-sorted', key);
    root.setAttribute('data-sort-ms', String(Math.round(performance.now() - started)));
  }
  var controls = document.querySelectorAll('[data-sort]');
  for (var k = 0; k < controls.length; ++k) {
    controls[k].addEventListener('click', function (event) { sortBy(event.currentTarget.getAttribute('data-sort')); });
  }
  ['filter-text', 'filter-support', 'filter-score', 'filter-exact-score', 'filter-closed', 'filter-refined'].forEach(function (id) {
    field(id).addEventListener('input', function () { filter(); state.page = 0; render(); });
  });
  field('page-size').addEventListener('change', function () { state.size = Number(field('page-size').value); state.page = 0; render(); });
  field('page-previous').addEventListener('click', function () { --state.page; render(); });
  field('page-next').addEventListener('click', function () { ++state.page; render(); });
  var address = location.hash + '&' + location.search;
  if (/(?:^|[#?&])show=all(?:&|$)/.test(address)) field('filter-closed').checked = false;
  var text = /(?:^|[#?&])text=([^&]*)/.exec(address);
  if (text) field('filter-text').value = decodeURIComponent(text[1].replace(/\+/g, ' '));
  var rows = /(?:^|[#?&])rows=([0-9]+)/.exec(address);
  if (rows && Number(rows[1]) > 0) {
    var option = document.createElement('option');
    option.textContent = rows[1];
    field('page-size').appendChild(option);
    field('page-size').value = rows[1];
    state.size = Number(rows[1]);
  }
  var asked = /(?:^|[#?&])sort=([A-Za-z0-9-]+)/.exec(address);
  // An order asked for in the address goes through its button, as a click would.
  var button = asked ? document.querySelector('button[data-sort="' + asked[1] + '"]') : null;
  if (button) button.click(); else sortBy(asked ? asked[1] : 'score');
  var page = /(?:^|[#?&])page=([0-9]+)/.exec(address);
  if (page) { state.page = Number(page[1]) - 1; render(); }
  root.setAttribute('data-ready-ms', String(Math.round(performance.now())));
  root.setAttribute('data-ready', 'yes');
})();
)";

// A score as the page's script reads it (Number()); "" for a score that is not a number.
std::string score_attribute(double score) {
  // NaN becomes "", which the script's number() maps to -Infinity, so such a pattern sorts last
  // and fails any score filter. Infinite scores are spelled the way Number() reads them back.
  if (std::isnan(score)) return "";
  if (std::isinf(score)) return score > 0 ? "Infinity" : "-Infinity";
  return json_number(score);
}

// Writes JSON text so that it may sit inside a <script> element: every '<'
// (it can only occur inside strings) as \u003c, which reads the same.
void write_script_safe(std::ostream& out, const std::string& json) {
  std::size_t start = 0;
  for (std::size_t at = json.find('<'); at != std::string::npos; at = json.find('<', start)) {
    out.write(json.data() + start, static_cast<std::streamsize>(at - start));
    out << "\\u003c";
    start = at + 1;
  }
  out.write(json.data() + start, static_cast<std::streamsize>(json.size() - start));
}

// The 20 digits of the largest 64-bit value fit in the buffer. to_chars returns the end of the
// digits, and no terminator is written or needed.
void append_size(std::string& out, std::size_t n) {
  char buffer[24];
  out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, n).ptr);
}

// Writes the counts as a JSON array in class order, e.g. counts 3 and 0 give [3,0]. The script's
// counts() shows entry c against data.classes[c], and value() reads support-<c> by the same
// position.
void append_counts(std::string& out, const std::vector<Class_support>& sets) {
  out += '[';
  for (std::size_t c = 0; c < sets.size(); ++c) {
    if (c != 0) out += ',';
    append_size(out, sets[c].count);
  }
  out += ']';
}

// The pattern's entry of the page's JSON block, appended to `out`.
void append_pattern_json(std::string& out, const Pattern& pattern, const Pattern_drawing& drawing) {
  // Each key is one the renderer reads as p.<key>. The scores go in as strings so that the
  // script's Number() can parse them, including "Infinity" and "" (which it reads as -Infinity).
  out += "{\"index\":";
  append_size(out, pattern.index);
  out += ",\"rank\":";
  append_size(out, pattern.rank);
  out += ",\"score\":";
  out += json_string(score_attribute(pattern.score));
  out += ",\"scoreText\":";
  out += json_string(pattern.score_text);
  out += ",\"exactScore\":";
  // Without exact score text, exact_score is not looked at and the field is "". Such patterns
  // therefore sort last by exact score and fail any minimum exact score.
  out += json_string(pattern.exact_score_text.empty() ? std::string() : score_attribute(pattern.exact_score));
  out += ",\"exactScoreText\":";
  out += json_string(pattern.exact_score_text);
  out += ",\"closed\":";
  out += pattern.closed ? "true" : "false";
  out += ",\"refined\":";
  out += pattern.refined ? "true" : "false";
  out += ",\"nodes\":[";
  for (std::size_t k = 0; k < pattern.nodes.size(); ++k) {
    if (k != 0) out += ',';
    out += json_string(pattern.nodes[k]);
  }
  out += "],\"links\":[";
  for (std::size_t k = 0; k < pattern.links.size(); ++k) {
    const Pattern_link& link = pattern.links[k];
    out += k == 0 ? "[" : ",[";
    append_size(out, link.from);
    out += ',';
    append_size(out, link.to);
    out += ',';
    out += json_string(link.label);
    out += ']';
  }
  out += "],\"smarts\":";
  // A pattern without SMARTS gets null. The row code tests p.smarts === null for an empty cell,
  // and the filter text uses (p.smarts || '').
  out += pattern.smarts ? json_string(*pattern.smarts) : "null";
  out += ",\"support\":";
  append_counts(out, pattern.classes);
  out += ",\"exact\":";
  append_counts(out, pattern.exact);
  // Graphs an --exact-budget left undetermined, only when there are any.
  if (pattern.total_undetermined() != 0) {
    // Leaving the key out makes p.undetermined undefined in the script, which is falsy, so no
    // "undetermined" note is shown.
    out += ",\"undetermined\":";
    append_size(out, pattern.total_undetermined());
  }
  // The script looks for a template drawing-<index> only when drawn is true, and write_html_page
  // writes templates only for drawn patterns. An empty dotFile is falsy, so the "not drawn" note
  // then has no link.
  out += ",\"drawn\":";
  out += drawing.drawn ? "true" : "false";
  out += ",\"dotFile\":";
  out += json_string(drawing.dot_file);
  out += '}';
}

}  // namespace

// The three passes share one std::set, so a pattern picked by several orders appears once and the
// result comes out ascending. With kPageRows = 50, the closed-only pass takes the first 50 closed
// patterns by search score, and the unfiltered pass adds any non-closed ones among the 50 best
// overall.
std::vector<std::size_t> first_page_patterns(const Report& report) {
  std::set<std::size_t> chosen;
  const auto take = [&](const std::vector<std::size_t>& order, bool closed_only) {
    std::size_t taken = 0;
    // Stops after kPageRows patterns taken, not kPageRows looked at. Skipped non-closed patterns
    // do not count toward the limit.
    for (std::size_t k = 0; k < order.size() && taken < kPageRows; ++k) {
      if (closed_only && !report.patterns[order[k]].closed) continue;
      chosen.insert(order[k]);
      ++taken;
    }
  };
  const std::vector<std::size_t> by_score = report.ranked();
  take(by_score, true);
  take(by_score, false);
  // The exact-score order is considered only when the good-pair function is known. It sorts the
  // ranked positions by ascending exact_rank and takes the closed ones, as the page opens with
  // closed only.
  if (!report.good_pair_function.empty()) {
    std::vector<std::size_t> by_exact_score = by_score;
    std::sort(by_exact_score.begin(), by_exact_score.end(), [&](std::size_t a, std::size_t b) {
      return report.patterns[a].exact_rank < report.patterns[b].exact_rank;
    });
    take(by_exact_score, true);
  }
  return {chosen.begin(), chosen.end()};
}

// drawings[p] must exist for every p below report.patterns.size(), since the first loop indexes it
// directly. The closed and drawn counts only feed the summary sentence.
void write_html_page(std::ostream& out, const Report& report, const std::vector<Pattern_drawing>& drawings) {
  std::size_t closed = 0;
  std::size_t drawn = 0;
  for (std::size_t p = 0; p < report.patterns.size(); ++p) {
    if (report.patterns[p].closed) ++closed;
    if (drawings[p].drawn) ++drawn;
  }
  // The error recorder sits in the head so it is installed before anything else in the body runs.
  out << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      << "<title>murex patterns</title>\n<style>" << style << "</style>\n<script>" << error_recorder
      << "</script>\n</head>\n<body>\n";
  out << "<h1>murex patterns</h1>\n<p>" << report.patterns.size() << " patterns (" << closed << " closed); "
      << (report.directed ? "directed" : "undirected") << " graphs, "
      << (report.induced ? "induced subgraphs" : "subgraphs") << ".</p>\n";
  out << "<table id=\"classes\">\n<thead><tr><th>class</th><th>data file</th><th>graphs</th></tr></thead>\n<tbody>\n";
  // The class column is the 0-based position c. It is the same number used in the support-<c> and
  // exact-support-<c> sort keys below.
  for (std::size_t c = 0; c < report.classes.size(); ++c) {
    out << "<tr><td>" << c << "</td><td>" << html_escape(report.classes[c].file) << "</td><td>"
        << report.classes[c].graph_count << "</td></tr>\n";
  }
  out << "</tbody>\n</table>\n";
  out << class_names_html(report);

  out << "<p>Each pattern has two counts. <em>Search</em>: the graphs where the search bound the pattern into "
         "a chunk, as good_pair.out lists them, with the search's score. <em>Exact</em>: every graph that "
         "contains the pattern as a subgraph, with the score of the run's good-pair function ("
      << html_escape(report.good_pair_function.empty() ? std::string("not known") : report.good_pair_function)
      << ") on those graphs. The graphs themselves are listed in patterns.csv and patterns.json (and per graph "
         "in occurrences.csv). A pattern is <em>closed</em> when no larger pattern has the same exact graphs.";
  // The note about undrawn patterns appears only when some pattern has no drawing.
  if (drawn < report.patterns.size()) {
    out << " Of " << report.patterns.size() << " patterns the " << drawn
        << " best are drawn; the others have their DOT file in patterns/ (chemistry patterns their SMARTS).";
  }
  out << "</p>\n<noscript><p>This page needs JavaScript to list the patterns; patterns.csv holds them all.</p>"
         "</noscript>\n";
  // The data-sort values are the keys the script's known() and comparator() accept. Per-class keys
  // must keep c below the number of classes, or the script falls back to score.
  out << "<p class=\"controls\">Sort by: <button type=\"button\" data-sort=\"score\">search score</button>"
      << "<button type=\"button\" data-sort=\"exact-score\">exact score</button>"
      << "<button type=\"button\" data-sort=\"support\">total search support</button>"
      << "<button type=\"button\" data-sort=\"exact-support\">total exact support</button>";
  for (std::size_t c = 0; c < report.classes.size(); ++c) {
    out << "<button type=\"button\" data-sort=\"support-" << c << "\">search support in "
        << html_escape(report.classes[c].file) << "</button>";
    out << "<button type=\"button\" data-sort=\"exact-support-" << c << "\">exact support in "
        << html_escape(report.classes[c].file) << "</button>";
  }
  out << "<button type=\"button\" data-sort=\"pattern\">file order</button></p>\n";
  // The filter-closed box starts checked, which is why the page opens with closed patterns only.
  // The script unchecks it when the address holds show=all.
  out << "<p class=\"controls\" id=\"filters\">Show: "
      << "<label>labels or SMARTS containing <input type=\"search\" id=\"filter-text\" size=\"16\"></label>"
      << "<label>exact support at least <input type=\"number\" id=\"filter-support\" min=\"0\" step=\"1\"></label>"
      << "<label>search score at least <input type=\"number\" id=\"filter-score\" step=\"any\"></label>"
      << "<label>exact score at least <input type=\"number\" id=\"filter-exact-score\" step=\"any\"></label>"
      << "<label><input type=\"checkbox\" id=\"filter-closed\" checked> closed only</label>"
      << "<label><input type=\"checkbox\" id=\"filter-refined\"> refined only</label></p>\n";
  out << "<p class=\"paging\"><button type=\"button\" id=\"page-previous\">&larr; previous</button>"
      << "<span id=\"page-status\"></span><button type=\"button\" id=\"page-next\">next &rarr;</button>"
      << " <label>rows per page <select id=\"page-size\">";
  // kPageRows is marked selected, and the script reads that value as the initial page size. A
  // rows=<n> in the address appends one more option and selects it.
  for (const std::size_t rows : {std::size_t{25}, kPageRows, std::size_t{100}, std::size_t{250}, std::size_t{1000}}) {
    out << "<option" << (rows == kPageRows ? " selected" : "") << ">" << rows << "</option>";
  }
  out << "</select></label></p>\n";
  out << "<pre id=\"script-errors\"></pre>\n";

  // The tbody is left empty for the renderer to fill. The header cells carry data-sort too, so the
  // script wires them to the same sortBy as the buttons.
  out << "<table id=\"patterns\">\n<thead><tr><th class=\"sortable\" data-sort=\"pattern\">pattern</th>"
      << "<th>rank</th><th>drawing</th><th>labels</th><th>SMARTS</th>"
      << "<th class=\"sortable\" data-sort=\"support\">search support</th>"
      << "<th class=\"sortable\" data-sort=\"score\">search score</th>"
      << "<th class=\"sortable\" data-sort=\"exact-support\">exact support</th>"
      << "<th class=\"sortable\" data-sort=\"exact-score\">exact score</th><th>closed</th></tr></thead>\n"
      << "<tbody></tbody>\n</table>\n";

  // The drawings, copied into their rows by the script.
  const std::vector<std::size_t> ranked = report.ranked();
  // Templates are written in ranked order and only for drawn patterns. Their ids use
  // pattern.index, not the position p, because the script looks them up as drawing-<p.index>.
  for (const std::size_t p : ranked) {
    const Pattern_drawing& drawing = drawings[p];
    if (!drawing.drawn) continue;
    out << "<template id=\"drawing-" << report.patterns[p].index << "\">";
    // The SVG is inserted as markup as it stands. The DOT text is escaped because it is shown as
    // text inside a pre element.
    if (!drawing.svg.empty()) {
      out << drawing.svg;
    } else {
      out << "<pre class=\"dot\">" << html_escape(drawing.dot) << "</pre>";
    }
    out << "</template>\n";
  }

  // JSON that may sit inside a <script> element: no '<' at all (it can
  // only occur inside strings, where \u003c reads the same).
  std::string json = "{\"directed\":";
  // The classes array must list files and graph counts in the same order as append_counts writes
  // the per-class counts.
  json += report.directed ? "true" : "false";
  json += ",\"classes\":[";
  for (std::size_t c = 0; c < report.classes.size(); ++c) {
    json += c == 0 ? "{\"file\":" : ",{\"file\":";
    json += json_string(report.classes[c].file);
    json += ",\"graphs\":";
    append_size(json, report.classes[c].graph_count);
    json += '}';
  }
  json += "],\"patterns\":[";
  // The script element is opened before any JSON is flushed, since the chunks below are written
  // straight into it.
  out << "<script type=\"application/json\" id=\"pattern-data\">";
  // Patterns go out in ranked order, so the script's initial order list, before any sort, matches
  // the page's default ranking.
  for (std::size_t k = 0; k < ranked.size(); ++k) {
    json += k == 0 ? "\n" : ",\n";
    append_pattern_json(json, report.patterns[ranked[k]], drawings[ranked[k]]);
    // Once the buffer passes 1 << 20 = 1,048,576 bytes, it is flushed and cleared. This keeps
    // memory bounded for a run with many patterns. Cuts fall between whole patterns, and each
    // later pattern brings its own leading comma.
    if (json.size() > (std::size_t{1} << 20)) {
      write_script_safe(out, json);
      json.clear();
    }
  }
  // This closes the patterns array and the outer object. After the last flush, this tail may be
  // all that remains in the buffer.
  json += "\n]}";
  write_script_safe(out, json);
  out << "</script>\n";
  // The renderer comes last because it runs at once and needs #pattern-data, the templates, the
  // tbody and every control to exist already.
  out << "<script>" << renderer << "</script>\n</body>\n</html>\n";
}

}  // namespace murex::report
