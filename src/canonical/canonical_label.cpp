/*
 * Prints a canonical label and orders or compares labels by their codes, working on the sparse
 * entries through first_difference instead of expanding codes to dense form.
 */
#include "canonical/canonical_label.h"

#include "base/fatal.h"

namespace murex {

void Canonical_label::print(std::ostream& out) const {
  for (const Node_label* label : node_labels_) out << label->get_name() << ' ';
  out << '\n';
  code_.print(out);
  out << '\n';
}

bool canonical_less(const Canonical_label& a, const Canonical_label& b) {
  // Equal node counts give equal label list lengths, so indexing lb by k stays in range.
  if (a.node_count() != b.node_count()) return a.node_count() < b.node_count();
  const auto& la = a.node_labels();
  const auto& lb = b.node_labels();
  for (std::size_t k = 0; k < la.size(); ++k) {
    const auto na = la[k]->get_number();
    const auto nb = lb[k]->get_number();
    if (na != nb) return na < nb;
  }
  const Code_difference d = first_difference(a.code(), b.code());
  if (d.found) return d.a < d.b;
  return a.code().size() < b.code().size();
}

std::int32_t lab_cmp(const Code& a, const Code& b) {
  if (a.size() != b.size()) fatal("lab_cmp obj1.size()!=obj2.size()");
  const Code_difference d = first_difference(a, b);
  // The unsigned values are subtracted and then cast, so values 2 and 5 give -3.
  return d.found ? static_cast<std::int32_t>(d.a - d.b) : 0;
}

}  // namespace murex
