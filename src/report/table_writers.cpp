/*
 * Turns a Report into patterns.json, patterns.csv and the two occurrence tables. Each writer
 * builds text in a std::string and passes it to ostream::write in large pieces: one call per JSON
 * pattern, or one per block of CSV rows once a block passes 1 MiB. Source_ids is built once per
 * call, so finding a graph's source identity is an index rather than a map search. It keeps
 * pointers into the report's class sources, so the report must not change while a writer runs.
 * Local fast paths skip csv_field and json_string when the text needs no escape, and give the same
 * output those functions would.
 */
#include "report/table_writers.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "report/text_escape.h"

namespace murex::report {
namespace {

// Calls `text` on each item and puts `separator` between the results, so an empty vector gives an
// empty string.
template <class T, class F>
std::string joined(const std::vector<T>& items, const std::string& separator, F text) {
  std::string out;
  for (std::size_t k = 0; k < items.size(); ++k) {
    if (k != 0) out += separator;
    out += text(items[k]);
  }
  return out;
}

// Writes one CSV record ending in CRLF. The `plain` test repeats csv_field's rule for when to
// quote, so a field like "a b" is copied unchanged and " a" goes through csv_field. The whole line
// is built first and then written with one call.
void write_row(std::ostream& out, const std::vector<std::string>& fields) {
  std::string line;
  for (std::size_t k = 0; k < fields.size(); ++k) {
    if (k != 0) line += ',';
    const std::string& field = fields[k];
    const bool plain = field.find_first_of(",\"\r\n") == std::string::npos &&
                       (field.empty() || (field.front() != ' ' && field.back() != ' '));
    if (plain) {
      line += field;  // csv_field(field) is the field itself
    } else {
      line += csv_field(field);
    }
  }
  line += "\r\n";
  out.write(line.data(), static_cast<std::streamsize>(line.size()));
}

// CSV rows made field by field into one buffer, as write_row writes them.
class Csv_row {
 public:
  // A size_t has at most 20 decimal digits, so the 24-byte buffer always holds what to_chars
  // writes.
  void number(std::size_t n) {
    separate();
    char buffer[24];
    line_.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, n).ptr);
  }
  // Whole numbers joined by blanks (a field that never needs quotes).
  void numbers(const std::vector<std::int64_t>& values) {
    // An int64 with its minus sign takes at most 20 characters. An empty vector gives an empty
    // field, and {3, 7, 12} gives "3 7 12".
    separate();
    for (std::size_t k = 0; k < values.size(); ++k) {
      if (k != 0) line_ += ' ';
      char buffer[24];
      line_.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, values[k]).ptr);
    }
  }
  void text(const std::string& field) {
    separate();
    const bool plain = field.find_first_of(",\"\r\n") == std::string::npos &&
                       (field.empty() || (field.front() != ' ' && field.back() != ' '));
    if (plain) {
      line_ += field;  // csv_field(field) is the field itself
    } else {
      line_ += csv_field(field);
    }
  }
  // Ends the record and resets first_, so the next row's first field gets no leading comma. Rows
  // build up in line_ until send.
  void end() {
    line_ += "\r\n";
    first_ = true;
  }
  std::size_t size() const { return line_.size(); }
  // Writes out every row built so far and empties the buffer. It does not reset first_, so call it
  // only after end.
  void send(std::ostream& out) {
    out.write(line_.data(), static_cast<std::streamsize>(line_.size()));
    line_.clear();
  }

 private:
  // Puts a comma before each field except the first of a row.
  void separate() {
    if (!first_) line_ += ',';
    first_ = false;
  }

  std::string line_;
  bool first_ = true;
};

// Every class's source identities by graph number (the graph lists look up
// thousands of them per pattern); an empty identity where there is none.
class Source_ids {
 public:
  // Makes one entry per class. For an unmapped report each entry stays empty, so of() always
  // returns none_. For a mapped report each entry is indexed by graph number from 1 to
  // graph_count; index 0 is unused and every slot starts out pointing at none_. Sources whose
  // graph number is out of range are ignored.
  explicit Source_ids(const Report& report) : ids_(report.classes.size()) {
    if (!report.mapped) return;
    for (std::size_t c = 0; c < report.classes.size(); ++c) {
      const Class_info& info = report.classes[c];
      ids_[c].assign(info.graph_count + 1, &none_);
      for (const auto& [graph, source] : info.sources) {
        if (graph >= 1 && static_cast<std::size_t>(graph) <= info.graph_count) {
          ids_[c][static_cast<std::size_t>(graph)] = &source.id;
        }
      }
    }
  }
  // A copy would keep pointing at the other object's none_.
  Source_ids(const Source_ids&) = delete;  // holds pointers to its own member
  Source_ids& operator=(const Source_ids&) = delete;
  // A graph number outside 1..graph_count gives the empty none_. This includes every graph when
  // the report is unmapped. `c` is not range-checked, so it must be below the class count.
  const std::string& of(std::size_t c, std::int64_t graph) const {
    const std::vector<const std::string*>& ids = ids_[c];
    return graph >= 1 && static_cast<std::size_t>(graph) < ids.size() ? *ids[static_cast<std::size_t>(graph)] : none_;
  }

 private:
  std::string none_;
  std::vector<std::vector<const std::string*>> ids_;
};

// Writes the same digits as std::to_string, without making a temporary string.
void append_number(std::string& out, std::int64_t n) {
  char buffer[24];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, n).ptr;
  out.append(buffer, end);
}

void append_size(std::string& out, std::size_t n) {
  char buffer[24];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, n).ptr;
  out.append(buffer, end);
}

// The numbers joined by `separator`, as std::to_string writes each.
void append_numbers(std::string& out, const std::vector<std::int64_t>& numbers, std::string_view separator) {
  for (std::size_t k = 0; k < numbers.size(); ++k) {
    if (k != 0) out += separator;
    append_number(out, numbers[k]);
  }
}

// json_string(text), without its copies when the text is plain ASCII.
void append_json_string(std::string& out, const std::string& text) {
  // Treats bytes 0x20–0x7F, other than quote and backslash, as plain. This is the same test
  // json_string makes, so the output matches json_string's.
  const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x20 && byte < 0x80 && c != '"' && c != '\\';
  });
  if (!plain) {
    out += json_string(text);
    return;
  }
  out += '"';
  out += text;
  out += '"';
}

// The identities of `graphs` of class c as JSON strings joined by ", ".
void append_json_sources(std::string& out, const Source_ids& ids, std::size_t c, const std::vector<std::int64_t>& graphs) {
  // Gives one JSON string per graph, in the order of `graphs`, and "" for a graph with no source.
  for (std::size_t k = 0; k < graphs.size(); ++k) {
    if (k != 0) out += ", ";
    append_json_string(out, ids.of(c, graphs[k]));
  }
}

// A score as JSON: null when it is not known.
std::string json_score(const std::string& text) { return text.empty() ? "null" : json_number_text(text); }

// Shared by both occurrence tables. `sets` picks which graph sets mark a cell: Pattern::exact or
// Pattern::classes. The source columns appear in the header only for mapped reports, and every row
// below then carries both of them.
void write_occurrences(std::ostream& out, const Report& report, std::vector<Class_support> Pattern::*sets) {
  std::vector<std::string> header = {"class", "class_file", "graph_number"};
  if (report.mapped) header.insert(header.end(), {"source_index", "source_id"});
  for (const Pattern& pattern : report.patterns) header.push_back("pattern_" + std::to_string(pattern.index));
  write_row(out, header);
  // One class at a time: its cells ('1', '0', or ' ' for a graph the
  // --exact-budget left undetermined, written as an empty field) by graph
  // and pattern, then the rows.
  const std::size_t width = report.patterns.size();
  std::string cells;
  std::string rows;  // written out a block at a time
  for (std::size_t c = 0; c < report.classes.size(); ++c) {
    const Class_info& info = report.classes[c];
    // The cells form a grid with a row per graph and a column per pattern, and every cell starts
    // at '0'. Graph g and pattern p sit at (g-1)*width+p; with width 3, graph 2 and pattern 1 that
    // is index 4.
    cells.assign(info.graph_count * width, '0');
    for (std::size_t p = 0; p < width; ++p) {
      const Pattern& pattern = report.patterns[p];
      for (const std::int64_t g : (pattern.*sets)[c].graphs) {
        if (g >= 1 && static_cast<std::size_t>(g) <= info.graph_count) cells[static_cast<std::size_t>(g - 1) * width + p] = '1';
      }
      // pattern.undetermined may have fewer entries than there are classes, hence the size check.
      // The blanks are written after the '1's, so a graph listed in both sets is written as blank.
      if (sets == &Pattern::exact && c < pattern.undetermined.size()) {
        for (const std::int64_t g : pattern.undetermined[c]) {
          if (g >= 1 && static_cast<std::size_t>(g) <= info.graph_count) cells[static_cast<std::size_t>(g - 1) * width + p] = ' ';
        }
      }
    }
    // The class number and file are quoted only when needed. The prefix is built once per class
    // and reused for each of its graphs.
    const std::string prefix = csv_field(std::to_string(c)) + ',' + csv_field(info.file) + ',';
    for (std::size_t g = 1; g <= info.graph_count; ++g) {
      rows += prefix;
      rows += std::to_string(g);
      if (report.mapped) {
        // Both source fields stay empty when the graph has no source, so every row has the same
        // number of columns.
        const auto found = info.sources.find(static_cast<std::int64_t>(g));
        rows += ',';
        if (found != info.sources.end()) rows += std::to_string(found->second.index);
        rows += ',';
        if (found != info.sources.end()) rows += csv_field(found->second.id);
      }
      const char* row = cells.data() + (g - 1) * width;
      const std::size_t at = rows.size();
      // Each cell takes at most two characters: a comma and one mark. The buffer is grown by
      // 2*width and then trimmed to what was written. For width 3 and cells "1 0" the row gets
      // ",1,,0", which is 5 of the 6 characters reserved.
      rows.resize(at + 2 * width);
      char* to = rows.data() + at;
      for (std::size_t p = 0; p < width; ++p) {
        *to++ = ',';
        if (row[p] != ' ') *to++ = row[p];
      }
      rows.resize(static_cast<std::size_t>(to - rows.data()));
      rows += "\r\n";
      // Rows go out in blocks: a stream writes a long row straight through.
      if (rows.size() > (std::size_t{1} << 20)) {
        out.write(rows.data(), static_cast<std::streamsize>(rows.size()));
        rows.clear();
      }
    }
  }
  // Writes the rows left over from the last block; this may be an empty write.
  out.write(rows.data(), static_cast<std::streamsize>(rows.size()));
}

// The refinement's summary as a JSON object (report.refinement is set).
std::string refinement_json(const Refinement_summary& r) {
  // Gives null for an absent remaining_bound. json_number also gives null for a non-finite bound
  // or time.
  return "{\"min_support\": " + std::to_string(r.min_support) + ", \"k\": " + std::to_string(r.top) +
         ", \"proven\": " + (r.proven ? "true" : "false") + ", \"best_remaining_bound\": " +
         (r.remaining_bound ? json_number(*r.remaining_bound) : "null") +
         ", \"patterns_expanded\": " + std::to_string(r.expanded) + ", \"seconds\": " + json_number(r.seconds) +
         ", \"cpu_seconds\": " + json_number(r.cpu_seconds) +
         ", \"best\": [" + joined(r.best, ", ", [](std::size_t p) { return std::to_string(p); }) + "]}";
}

}  // namespace

// Keys come in a fixed order and the indentation is written by hand. Each array element after the
// first starts with ",\n", so no trailing comma is ever written.
void write_patterns_json(std::ostream& out, const Report& report) {
  const Source_ids source_ids(report);
  out << "{\n  \"graph_kind\": {\"directed\": " << (report.directed ? "true" : "false")
      << ", \"induced_subgraph\": " << (report.induced ? "true" : "false") << "},\n";
  out << "  \"good_pair_function\": "
      << (report.good_pair_function.empty() ? "null" : json_string(report.good_pair_function)) << ",\n";
  if (report.refinement) out << "  \"refinement\": " << refinement_json(*report.refinement) << ",\n";
  if (report.typing) {
    // How the run's molecules were read (typing.tsv), for murex-match to read them alike.
    out << "  \"typing\": {";
    // Writes one boolean key per entry of convert::typing_settings, read from the typing object
    // through the entry's member pointer. The trailing ", " is always followed by the fixed
    // aromaticity key, which keeps the object valid.
    for (const convert::Typing_setting& setting : convert::typing_settings) {
      out << "\"" << setting.name << "\": " << ((*report.typing).*setting.flag ? "true" : "false") << ", ";
    }
    out << "\"aromaticity\": \"open_babel\"},\n";
  }
  out << "  \"classes\": [";
  for (std::size_t c = 0; c < report.classes.size(); ++c) {
    const Class_info& info = report.classes[c];
    out << (c == 0 ? "\n" : ",\n") << "    {\"class\": " << c << ", \"file\": " << json_string(info.file)
        << ", \"graphs\": " << info.graph_count;
    if (info.name) out << ", \"name\": " << json_string(*info.name);
    out << "}";
  }
  out << "\n  ],\n  \"patterns\": [";
  // Each pattern is made in one buffer (thousands of numbers for some) and
  // written with one call.
  std::string lists;
  for (std::size_t p = 0; p < report.patterns.size(); ++p) {
    const Pattern& pattern = report.patterns[p];
    lists.clear();
    lists += p == 0 ? "\n    {\n" : ",\n    {\n";
    lists += "      \"pattern\": ";
    append_size(lists, pattern.index);
    lists += ",\n      \"rank\": ";
    append_size(lists, pattern.rank);
    lists += ",\n      \"score\": ";
    // score_text is copied only if it is in JSON number form, and otherwise becomes null.
    // json_score also turns an empty exact score into null.
    lists += json_number_text(pattern.score_text);
    lists += ",\n      \"exact_rank\": ";
    append_size(lists, pattern.exact_rank);
    lists += ",\n      \"exact_score\": ";
    lists += json_score(pattern.exact_score_text);
    lists += ",\n";
    // "refined" is present only in runs that have a refinement summary.
    if (report.refinement) {
      lists += "      \"refined\": ";
      lists += pattern.refined ? "true" : "false";
      lists += ",\n";
    }
    lists += "      \"nodes\": [";
    for (std::size_t k = 0; k < pattern.nodes.size(); ++k) {
      if (k != 0) lists += ", ";
      append_json_string(lists, pattern.nodes[k]);
    }
    lists += "],\n      \"node_label_numbers\": [";
    append_numbers(lists, pattern.node_numbers, ", ");
    lists += "],\n      \"links\": [";
    for (std::size_t k = 0; k < pattern.links.size(); ++k) {
      const Pattern_link& link = pattern.links[k];
      lists += k == 0 ? "{\"from\": " : ", {\"from\": ";
      append_size(lists, link.from);
      lists += ", \"to\": ";
      append_size(lists, link.to);
      lists += ", \"label\": ";
      append_json_string(lists, link.label);
      lists += ", \"label_number\": ";
      append_number(lists, link.label_number);
      lists += '}';
    }
    lists += "],\n      \"smarts\": ";
    if (pattern.smarts) {
      append_json_string(lists, *pattern.smarts);
    } else {
      lists += "null";
    }
    lists += ",\n      \"total_support\": ";
    append_size(lists, pattern.total_support());
    lists += ",\n      \"total_exact_support\": ";
    append_size(lists, pattern.total_exact_support());
    lists += ",\n";
    // Writes one list per class, each possibly empty.
    if (report.budgeted) {
      // Per class, the graphs the --exact-budget left undetermined.
      lists += "      \"undetermined\": [";
      for (std::size_t c = 0; c < pattern.undetermined.size(); ++c) {
        lists += c == 0 ? "[" : ", [";
        append_numbers(lists, pattern.undetermined[c], ", ");
        lists += ']';
      }
      lists += "],\n";
    }
    lists += "      \"classes\": [";
    for (std::size_t c = 0; c < pattern.classes.size(); ++c) {
      const Class_support& support = pattern.classes[c];
      // pattern.exact is read at every index of pattern.classes, so it must have at least as many
      // entries.
      const Class_support& exact = pattern.exact[c];
      lists += c == 0 ? "\n" : ",\n";
      lists += "        {\"class\": ";
      append_number(lists, static_cast<std::int64_t>(c));
      lists += ", \"support\": ";
      append_number(lists, static_cast<std::int64_t>(support.count));
      lists += ", \"fraction\": ";
      lists += json_number(support.fraction);
      lists += ", \"graphs\": [";
      append_numbers(lists, support.graphs, ", ");
      lists += ']';
      // "sources" runs parallel to "graphs": same length, same order, with "" for a graph without
      // a source.
      if (report.mapped) {
        lists += ", \"sources\": [";
        append_json_sources(lists, source_ids, c, support.graphs);
        lists += ']';
      }
      lists += ", \"exact_support\": ";
      append_number(lists, static_cast<std::int64_t>(exact.count));
      lists += ", \"exact_fraction\": ";
      lists += json_number(exact.fraction);
      lists += ", \"exact_graphs\": [";
      append_numbers(lists, exact.graphs, ", ");
      lists += ']';
      if (report.mapped) {
        lists += ", \"exact_sources\": [";
        append_json_sources(lists, source_ids, c, exact.graphs);
        lists += ']';
      }
      lists += '}';
    }
    lists += "\n      ],\n      \"closed\": ";
    lists += pattern.closed ? "true" : "false";
    lists += "\n    }";
    out.write(lists.data(), static_cast<std::streamsize>(lists.size()));
  }
  out << "\n  ]\n}\n";
}

// The header's column order must match the order in which each row's fields are added below. Per
// class this is support, fraction, graphs and, when mapped, sources; then the same for the exact
// sets; then undetermined, refined and closed.
void write_patterns_csv(std::ostream& out, const Report& report) {
  std::vector<std::string> header = {"pattern", "rank", "score", "node_count", "nodes", "links", "smarts",
                                     "total_support"};
  for (std::size_t c = 0; c < report.classes.size(); ++c) {
    const std::string n = std::to_string(c);
    header.insert(header.end(), {"support_" + n, "fraction_" + n, "graphs_" + n});
    if (report.mapped) header.push_back("sources_" + n);
  }
  header.insert(header.end(), {"exact_rank", "exact_score", "total_exact_support"});
  for (std::size_t c = 0; c < report.classes.size(); ++c) {
    const std::string n = std::to_string(c);
    header.insert(header.end(), {"exact_support_" + n, "exact_fraction_" + n, "exact_graphs_" + n});
    if (report.mapped) header.push_back("exact_sources_" + n);
  }
  if (report.budgeted) {
    for (std::size_t c = 0; c < report.classes.size(); ++c) header.push_back("undetermined_" + std::to_string(c));
  }
  if (report.refinement) header.push_back("refined");
  header.push_back("closed");
  write_row(out, header);
  const Source_ids source_ids(report);
  // The rows are made field by field in one buffer, written out a block at a time.
  Csv_row row;
  std::string piece;
  for (const Pattern& pattern : report.patterns) {
    row.number(pattern.index);
    row.number(pattern.rank);
    row.text(pattern.score_text);
    row.number(pattern.nodes.size());
    piece.clear();
    for (std::size_t k = 0; k < pattern.nodes.size(); ++k) {
      if (k != 0) piece += ' ';
      piece += pattern.nodes[k];
    }
    row.text(piece);
    piece.clear();
    // Each link reads "from>to:label" in directed runs and "from-to:label" in undirected ones. The
    // whole list is one field, quoted by text() if a label holds a comma or quote.
    for (std::size_t k = 0; k < pattern.links.size(); ++k) {
      const Pattern_link& link = pattern.links[k];
      if (k != 0) piece += ' ';
      append_size(piece, link.from);
      piece += report.directed ? '>' : '-';
      append_size(piece, link.to);
      piece += ':';
      piece += link.label;
    }
    row.text(piece);
    // An absent SMARTS gives an empty field.
    row.text(pattern.smarts ? *pattern.smarts : std::string());
    row.number(pattern.total_support());
    // Adds three or four fields per class. Fractions go through json_number, so a non-finite
    // fraction becomes "null". Source ids are joined by "; ", and a graph without a source leaves
    // an empty piece between separators.
    const auto sets = [&](const std::vector<Class_support>& classes) {
      for (std::size_t c = 0; c < classes.size(); ++c) {
        const Class_support& support = classes[c];
        row.number(support.count);
        row.text(json_number(support.fraction));
        row.numbers(support.graphs);
        if (report.mapped) {
          piece.clear();
          for (std::size_t k = 0; k < support.graphs.size(); ++k) {
            if (k != 0) piece += "; ";
            piece += source_ids.of(c, support.graphs[k]);
          }
          row.text(piece);
        }
      }
    };
    sets(pattern.classes);
    row.number(pattern.exact_rank);
    row.text(pattern.exact_score_text);
    row.number(pattern.total_exact_support());
    sets(pattern.exact);
    if (report.budgeted) {
      // Adds one field per entry of pattern.undetermined, while the header has one per class, so
      // the two counts must be equal.
      for (const auto& graphs : pattern.undetermined) row.numbers(graphs);
    }
    if (report.refinement) row.text(pattern.refined ? "true" : "false");
    row.text(pattern.closed ? "true" : "false");
    row.end();
    // Sends rows in blocks over 1 MiB; the final send writes the rest.
    if (row.size() > (std::size_t{1} << 20)) row.send(out);
  }
  row.send(out);
}

// The 0/1 columns follow the exact sets, with blanks for undetermined graphs.
void write_occurrences_csv(std::ostream& out, const Report& report) { write_occurrences(out, report, &Pattern::exact); }

// The 0/1 columns follow the sets the search reported; no cell is ever blank.
void write_search_occurrences_csv(std::ostream& out, const Report& report) {
  write_occurrences(out, report, &Pattern::classes);
}

}  // namespace murex::report
