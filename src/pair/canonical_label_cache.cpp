/*
 * Presents a pair's pattern as a flat key of numbers and caches the canonical labels computed for
 * each key. label_of drops every entry when the installed strategy's dynamic type changes. On a
 * hit it rebuilds the label from the stored positions and code. On a miss it labels a temporary
 * chunk and stores the result only when every canonical label is found among the presented nodes.
 */
#include "pair/canonical_label_cache.h"

#include <typeinfo>

#include "graph/chunk.h"
#include "graph/pair.h"
#include "graph/pattern_layout.h"
#include "canonical/canonical_label_strategy.h"
#include "canonical/word_hash.h"

namespace murex {
namespace {

std::uint32_t number_of(const Label* label) { return static_cast<std::uint32_t>(label->get_number()); }

}  // namespace

// --- Pattern_presentation --------------------------------------------------

void Pattern_presentation::present(const Pair& pair) {
  node_labels_.clear();
  links_.clear();
  lay_out_pattern(
      pair, [this](std::uint32_t, Node_label* label) { node_labels_.push_back(label); },
      [this](std::uint32_t node1, std::uint32_t node2, Link_label* label) {
        links_.push_back(node1);
        links_.push_back(node2);
        links_.push_back(number_of(label));
      });
  key_.clear();
  // Key layout: node count, each node's label number, link count, then a node1, node2, label
  // triple per link.
  key_.push_back(static_cast<std::uint32_t>(node_labels_.size()));
  for (const Node_label* label : node_labels_) key_.push_back(number_of(label));
  // links_ holds three numbers per link, so its size divided by 3 is the link count.
  key_.push_back(static_cast<std::uint32_t>(links_.size() / 3));
  key_.insert(key_.end(), links_.begin(), links_.end());
}

// --- Canonical_label_cache -------------------------------------------------

std::size_t Canonical_label_cache::Key_hash::operator()(const std::vector<std::uint32_t>& key) const {
  return hash_words(key);
}

Canonical_label Canonical_label_cache::label_of(const Pair& pair) {
  const Canonical_label_strategy_holder& holder = Canonical_label_strategy_holder::instance();
  const Canonical_label_strategy& strategy = *holder.get();
  const std::type_index kind(typeid(strategy));
  // Comparing type_index values means that installing a strategy of another class empties the
  // cache.
  if (!strategy_kind_ || *strategy_kind_ != kind) {
    entries_.clear();
    strategy_kind_ = std::make_unique<std::type_index>(kind);
  }

  presentation_.present(pair);
  const auto& presented = presentation_.node_labels();
  Canonical_label label;
  if (const auto found = entries_.find(presentation_.key()); found != entries_.end()) {
    ++hits_;
    label.node_labels().reserve(found->second.positions.size());
    // The canonical labels come from this pair's own presented nodes, not from the pair the entry
    // was made for.
    for (const std::uint32_t k : found->second.positions) label.node_labels().push_back(presented[k]);
    label.code() = found->second.code;
    return label;
  }

  ++misses_;
  {
    Chunk pattern;
    pattern.build_from_pair(pair);
    label = holder.make_canonical_label(pattern);
  }
  // Remember where each canonical position's label stands in the
  // presentation; a label not found there is not cached.
  // (The first presented node of each label stands for it.)
  first_of_label_.clear();
  // emplace does not overwrite, so the first index of each label is the one kept.
  for (std::uint32_t k = 0; k < presented.size(); ++k) first_of_label_.emplace(presented[k], k);
  Entry entry;
  entry.positions.reserve(label.node_count());
  for (const Node_label* wanted : label.node_labels()) {
    const auto k = first_of_label_.find(wanted);
    // The label is still returned, just not cached.
    if (k == first_of_label_.end()) return label;
    entry.positions.push_back(k->second);
  }
  entry.code = label.code();
  entries_.emplace(presentation_.key(), std::move(entry));
  return label;
}

}  // namespace murex
