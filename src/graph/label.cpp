/*
 * Implements the label table: entries are numbered in creation order, a name map finds the first
 * entry of each name, and a clone shares the source's entries by pointer instead of copying
 * labels.
 */
#include "graph/label.h"

namespace murex {

void Label::print(std::ostream& out) const { out << number_ << ' ' << name_ << ' ' << count_; }

template <class L>
L* Label_table<L>::find_or_create(const std::string& name) {
  const auto found = by_name_.find(name);
  if (found != by_name_.end()) return found->second;
  return create(name);
}

template <class L>
L* Label_table<L>::create(const std::string& name) {
  // The number is the size before the push, so the first entry is 1 and entry k sits at index k-1,
  // as label_at expects.
  labels_.push_back(std::make_shared<L>(static_cast<std::int32_t>(labels_.size() + 1), name));
  L* label = labels_.back().get();
  by_name_.emplace(name, label);  // keeps the first entry of a repeated name
  return label;
}

template <class L>
void Label_table<L>::clone_from(const Label_table& source) {
  // Both tables now hold the same label objects, and the map's raw pointers stay valid because the
  // shared pointers keep them alive; later appends to either table are not seen by the other.
  labels_ = source.labels_;
  by_name_ = source.by_name_;
}

template <class L>
void Label_table<L>::print(std::ostream& out) const {
  for (const auto& entry : labels_) {
    out << ' ';
    entry->print(out);
    out << '\n';
  }
  out << '\n';
}

// Explicit instantiation of the two label kinds.
template class Label_table<Node_label>;
template class Label_table<Link_label>;

}  // namespace murex
