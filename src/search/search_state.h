#pragma once
// One branch of the beam search: the graph databases of every class, the
// node-label and link-label tables, the pair types, the chunks made so far
// and the context its elements point to. A search state owns its tables,
// databases, registry, chunk list and context; what never changes once made
// (labels, chunks) and what changes only when a branch rewrites it (data
// graphs) is shared with the branches cloned from it. Cloning shares those
// and copies the pair types.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graph/chunk.h"
#include "graph/label.h"
#include "pair/search_context.h"
#include "search/graph_database.h"
#include "pair/pair_type_registry.h"

namespace murex {

// What the initial status report says about the run, handed down by the
// driver (which has it from the run parameters).
struct Run_settings {
  bool directed = true;
  bool subgraph = true;
  bool has_test_file = false;
  std::string test_file_name;
};

class Search_state {
 public:
  // The first state: reads every class's data file, class 0 first (which
  // fixes the label numbering), with what the run gives it.
  explicit Search_state(const Data_files& files);
  // A copy of `source`. Its registry shares the pair types of the source, so
  // `selected` (a pair type of the source) already names the copy's own.
  Search_state(const Search_state& source, Pair_binder*& selected);
  ~Search_state();
  Search_state(const Search_state&) = delete;
  Search_state& operator=(const Search_state&) = delete;

  Graph_database& database(std::size_t class_index) { return *databases_[class_index]; }
  Node_label_table& node_labels() { return *node_labels_; }
  Link_label_table& link_labels() { return *link_labels_; }
  Pair_type_registry& registry() { return *registry_; }
  Chunk_list& chunks() { return *chunks_; }
  Search_context& context() { return *context_; }

  // Counts every unit of every graph into the registry; returns the number of databases.
  std::size_t count_pairs();
  // Hands every pair type the registry accepts to `sink` (see Pair_type_registry::offer).
  void offer(Candidate_sink& sink);
  // Binds the pair type into chunks and brings the registry up to date.
  void chunk(Pair_binder& pair_type);
  // Appends the initial status report; returns false when the file could not be written.
  bool write_initial_status(const std::string& file_name, const Run_settings& settings);
  void write_initial_status(std::ostream& out, const Run_settings& settings);

 private:
  // Empty tables, registry and chunk list around the context.
  explicit Search_state(std::unique_ptr<Search_context> context);

  std::unique_ptr<Search_context> context_;
  std::vector<std::unique_ptr<Graph_database>> databases_;
  std::unique_ptr<Node_label_table> node_labels_;
  std::unique_ptr<Link_label_table> link_labels_;
  std::unique_ptr<Pair_type_registry> registry_;
  std::unique_ptr<Chunk_list> chunks_;
};

}  // namespace murex
