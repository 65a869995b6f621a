#pragma once
// Shared helpers for the graph-model tests: a search context without a
// search state, two label tables, the four graph kinds with their
// factories, the units of a data graph read back, and print-to-string.

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "graph/chunk.h"
#include "graph/graph_kinds.h"
#include "graph/label.h"
#include "graph/pair.h"
#include "pair/search_context.h"
#include "graph/unit.h"
#include "run/factories.h"
#include "pair/murex_factory.h"

namespace murex::test {

enum class Kind { directed_ig, directed_sg, undirected_ig, undirected_sg };

inline const char* kind_name(Kind kind) {
  switch (kind) {
    case Kind::directed_ig: return "directed_ig";
    case Kind::directed_sg: return "directed_sg";
    case Kind::undirected_ig: return "undirected_ig";
    case Kind::undirected_sg: return "undirected_sg";
  }
  return "?";
}

inline bool is_induced(Kind kind) { return kind == Kind::directed_ig || kind == Kind::undirected_ig; }
inline bool is_directed(Kind kind) { return kind == Kind::directed_ig || kind == Kind::directed_sg; }

inline std::unique_ptr<Murex_factory> make_factory(Kind kind) {
  switch (kind) {
    case Kind::directed_ig: return std::make_unique<Directed_ig_factory>();
    case Kind::directed_sg: return std::make_unique<Directed_sg_factory>();
    case Kind::undirected_ig: return std::make_unique<Undirected_ig_factory>();
    case Kind::undirected_sg: return std::make_unique<Undirected_sg_factory>();
  }
  return nullptr;
}

inline std::shared_ptr<Data_graph> make_graph(Kind kind, std::int32_t number) {
  return make_factory(kind)->create_graph(number);
}

// Installs the factory of one kind for the lifetime of the object.
class Scoped_factory {
 public:
  explicit Scoped_factory(Kind kind) {
    Factory_holder::release();
    Factory_holder::instance().set(make_factory(kind));
  }
  ~Scoped_factory() { Factory_holder::release(); }
  Scoped_factory(const Scoped_factory&) = delete;
  Scoped_factory& operator=(const Scoped_factory&) = delete;
  const Murex_factory& get() const { return *Factory_holder::instance().get(); }
};

// A search context of two classes with no search state, and two label
// tables. Declare it before any graph or pair that points into it.
struct Graph_env {
  Search_context context{nullptr, 2};
  Node_label_table node_labels;
  Link_label_table link_labels;

  Node_label* nl(const std::string& name) { return node_labels.find_or_create(name); }
  Link_label* ll(const std::string& name) { return link_labels.find_or_create(name); }
};

// A new chunk label ("%05zu", numbered after the chunks made so far) whose
// chunk, kept in `chunks`, is built from `record` as the search makes it.
inline Node_label* make_chunk_label(Graph_env& env, std::vector<std::unique_ptr<Chunk>>& chunks,
                                   const Pair& record) {
  char name[8];
  std::snprintf(name, sizeof name, "%05zu", chunks.size() + 1);
  Node_label* label = env.node_labels.create(name);
  chunks.push_back(std::make_unique<Chunk>(label, 0.0));
  chunks.back()->build_from_pair(record);
  label->set_chunk(chunks.back().get());
  return label;
}

template <class T>
std::string print_of(const T& x) {
  std::ostringstream out;
  x.print(out);
  return out.str();
}

// The pattern unit u of a data graph shows.
inline Unit_pattern pattern_of(const Data_graph& graph, std::size_t u) {
  Unit_pattern pattern;
  graph.read_unit(u, pattern);
  return pattern;
}

// The prints of every link of every unit, in list order, each without the trailing blank.
inline std::vector<std::string> link_prints(const Data_graph& graph) {
  std::vector<std::string> prints;
  for (std::size_t u = 0; u < graph.unit_count(); ++u) {
    std::ostringstream out;
    graph.print_unit(u, out);
    std::istringstream in(out.str());
    std::string link;
    while (in >> link) prints.push_back(link);
  }
  return prints;
}

// The print of unit u of a data graph.
inline std::string unit_print(const Data_graph& graph, std::size_t u) {
  std::ostringstream out;
  graph.print_unit(u, out);
  return out.str();
}

// Every unit of a pattern graph, in list order.
inline std::vector<MyCl::Unit*> units_of(Graph& graph) {
  std::vector<MyCl::Unit*> units;
  graph.reset_units();
  while (MyCl::Unit* u = graph.next_unit()) units.push_back(u);
  return units;
}

// Sends standard output to standard error, so a death test can match what
// a placeholder writes on standard output. Call inside the dying statement.
inline void stdout_to_stderr() { ::dup2(STDERR_FILENO, STDOUT_FILENO); }

}  // namespace murex::test
