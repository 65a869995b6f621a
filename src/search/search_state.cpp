/*
 * Builds and runs one branch of the search. The public constructor reads every class file into
 * fresh tables. The cloning constructor gives the new state its own context, tables and registry,
 * cloned from the source, while its databases share the source's graphs. Both delegate to the
 * private constructor, which makes the empty tables, registry and chunk list and attaches the link
 * labels and registry to the context. count_pairs fills the registry, offer hands its pair types
 * to a sink, and chunk turns the chosen pair type into chunks, rewrites every class and then
 * updates the registry.
 */
#include "search/search_state.h"

#include <cstdio>
#include <ctime>
#include <fstream>

namespace murex {

Search_state::Search_state(std::unique_ptr<Search_context> context)
    : context_(std::move(context)),
      node_labels_(std::make_unique<Node_label_table>()),
      link_labels_(std::make_unique<Link_label_table>()),
      registry_(std::make_unique<Pair_type_registry>(context_.get())),
      chunks_(std::make_unique<Chunk_list>()) {
  context_->attach(*link_labels_, *registry_);
}

Search_state::Search_state(const Data_files& files)
    : Search_state(std::make_unique<Search_context>(this, files.class_file_names.size())) {
  const std::size_t classes = files.class_file_names.size();
  databases_.reserve(classes);
  const Label_tables labels{*node_labels_, *link_labels_};
  // Class 0 is read completely before class 1, which fixes the label numbering.
  for (std::size_t i = 0; i < classes; ++i) {
    databases_.push_back(std::make_unique<Graph_database>(context_.get()));
    databases_.back()->read(static_cast<std::int32_t>(i), files, labels);
  }
}

Search_state::Search_state(const Search_state& source, Pair_binder*& /*selected*/)
    : Search_state(std::make_unique<Search_context>(this, *source.context_)) {
  node_labels_->clone_from(*source.node_labels_);
  link_labels_->clone_from(*source.link_labels_);
  databases_.reserve(source.databases_.size());
  for (const auto& database : source.databases_) {
    databases_.push_back(std::make_unique<Graph_database>(context_.get()));
    databases_.back()->copy_from(*database);
  }
  registry_->clone_from(*source.registry_);
  chunks_->clone_from(*source.chunks_);
}

// Members go in this fixed order, the context last, so the databases, tables, registry and chunk
// list made with its pointer are released while it still exists.
Search_state::~Search_state() {
  databases_.clear();
  node_labels_.reset();
  link_labels_.reset();
  registry_.reset();
  chunks_.reset();
  context_.reset();
}

std::size_t Search_state::count_pairs() {
  for (std::size_t i = 0; i < databases_.size(); ++i) databases_[i]->count_pairs(static_cast<std::int32_t>(i));
  return databases_.size();
}

void Search_state::offer(Candidate_sink& sink) { registry_->offer(sink); }

void Search_state::chunk(Pair_binder& pair_type) {
  // Resets the record cursor, so each call walks every pair record of the pair type from its
  // first.
  pair_type.reset_pair_records();
  while (Pair* record = pair_type.next_pair_record()) {
    char name[32];
    // Chunks are named by their 1-based number padded to five digits: with 4 chunks already listed
    // the next is "00005", and numbers past 99999 simply grow wider.
    std::snprintf(name, sizeof name, "%05ld", static_cast<long>(chunks_->get_size() + 1));
    Node_label* label = node_labels_->create(name);
    auto made = std::make_shared<Chunk>(label, pair_type.get_chunk_evaluation());
    made->build_from_pair(*record);
    label->set_chunk(made.get());
    chunks_->add(std::move(made));
    // The same new label replaces the pair in every class where the pair type occurs.
    for (std::size_t i = 0; i < databases_.size(); ++i) {
      databases_[i]->rewrite(static_cast<std::int32_t>(i), *record, label, pair_type);
    }
  }
  // Registry changes are applied once, after all records of the pair type are chunked in every
  // class.
  registry_->apply_changes();
}

bool Search_state::write_initial_status(const std::string& file_name, const Run_settings& settings) {
  std::ofstream out(file_name, std::ios::app);
  if (!out) return false;
  write_initial_status(out, settings);
  out.flush();
  // Flushing first lets a write failure show up in the stream state and become false.
  return static_cast<bool>(out);
}

void Search_state::write_initial_status(std::ostream& out, const Run_settings& settings) {
  const std::string rule(80, '-');
  out << '\n' << rule << '\n';
  const std::time_t now = std::time(nullptr);
  char date[32] = {};
  std::strftime(date, sizeof date, "%a %b %e %H:%M:%S %Y", std::localtime(&now));
  out << date << '\n' << '\n';
  out << "#_of_class_= " << databases_.size() << '\n';
  out << (settings.directed ? "Directed" : "Undirected")
      << (settings.subgraph ? "Subgraph " : "Induced Subgraph") << '\n';
  if (settings.has_test_file) {
    out << "Test_file_name_= " << settings.test_file_name << '\n';
  } else {
    out << "No_test_file\n";
  }
  out << "Total_node_number_= " << context_->get_total_node_number() << ' '
      << "Total_unit_number_= " << context_->get_total_unit_number() << "\n\n";
  out << "Node_label (" << node_labels_->get_size() << ")\n";
  node_labels_->print(out);
  out << '\n';
  out << "Link_label (" << link_labels_->get_size() << ")\n";
  link_labels_->print(out);
  out << '\n';
  out << "Canonical_label (" << registry_->size() << ")\n";
  registry_->print(out);
  out << '\n';
  out << "Chunk (" << chunks_->get_size() << ")\n";
  chunks_->print(out);
  out << '\n';
  out << rule << '\n';
}

}  // namespace murex
