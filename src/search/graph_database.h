#pragma once
// The graphs of one class in one search state, and the reader of a class's
// data file.
//
// Data file: one node per line ("number label N(L) N(L) ..."; the number is
// not read, nodes are numbered by their lines), a blank line between graphs
// (several in a row count as one; trailing ones add no graph). A link names
// its target node N and its link label L. Every error ends the run with a
// message naming the file and the line; a file without any node line is an
// error naming the file.

#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "graph/graph.h"
#include "graph/label.h"
#include "pair/pair_binder.h"

namespace murex {

class Pair;

// Makes the empty data graph numbered `number`, of the run's graph kind.
using Graph_maker = std::function<std::shared_ptr<Data_graph>(std::int32_t number)>;

// What the reader is given by its branch (which has it from the run): the
// data file of every class, class 0 first; whether the graphs are
// undirected (their units are then put in order); how a graph is made.
struct Data_files {
  std::vector<std::string> class_file_names;
  bool undirected = false;
  Graph_maker make_graph;
};

// The label tables the reader fills: the branch's own.
struct Label_tables {
  Node_label_table& node_labels;
  Link_label_table& link_labels;
};

// Splits a line into tokens separated by runs of blanks and tabs. It steps
// through the line in place instead of splitting it whole (blank_separated in
// text/lines.h) because a data file tells a line of one token ("5": no label,
// an error) from one whose label is empty ("5 ").
class Line_scanner {
 public:
  // Reads the next line by murex's rule (text/lines.h: without its line end,
  // a CR before the LF dropped). Returns false at the end of the stream.
  bool read_line(std::istream& in);
  const std::string& line() const { return line_; }
  // From `position`: 0 when it is the end of the line (token unchanged);
  // otherwise skips blanks and tabs, takes the following run of other
  // characters as the token (empty when none) and returns the position past it.
  std::size_t next(std::size_t position);
  const std::string& token() const { return token_; }

 private:
  std::string line_;
  std::string token_;
};

// The branches of the beam share their graphs: a clone holds the very graphs
// of its source, and a branch copies a graph only when it rewrites one that
// another branch holds too. Every graph is named by its number (its position
// in the file, from 1), whichever copy a branch holds.
class Graph_database {
 public:
  explicit Graph_database(Search_context* context) : context_(context) {}
  Graph_database(const Graph_database&) = delete;
  Graph_database& operator=(const Graph_database&) = delete;

  // Reads the data file of the class (its graph count is then size()).
  void read(std::int32_t class_index, const Data_files& files, const Label_tables& labels);
  // Reads graphs from `in`, naming `file_name` in messages.
  void read_stream(std::istream& in, const std::string& file_name, const Data_files& files,
                   const Label_tables& labels);
  void add_graph(std::shared_ptr<Data_graph> graph) { graphs_.push_back(std::move(graph)); }
  std::size_t size() const { return graphs_.size(); }
  const std::string& file_name() const { return file_name_; }

  void count_pairs(std::int32_t class_index);
  // Chunks `pair` in every graph of this class where `pair_type` occurs.
  void rewrite(std::int32_t class_index, Pair& pair, Node_label* label, const Pair_binder& pair_type);
  // A cheap share: this empty database holds the very graphs of `source`.
  void copy_from(const Graph_database& source);

 private:
  std::string file_name_;
  std::vector<std::shared_ptr<Data_graph>> graphs_;
  Search_context* context_;
};

}  // namespace murex
