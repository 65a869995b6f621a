/*
 * Ranks selector entries best first: a higher chunk evaluation wins, and equal evaluations fall
 * back to the binders' canonical-label order.
 */
#include "run/selector.h"

#include "pair/pair_binder.h"

namespace murex {

bool Selector_order::operator()(const Selector_entry& a, const Selector_entry& b) const {
  const double va = a.binder->get_chunk_evaluation();
  const double vb = b.binder->get_chunk_evaluation();
  if (va > vb) return true;
  if (va < vb) return false;
  return canonical_less(*a.binder, *b.binder);
}

}  // namespace murex
