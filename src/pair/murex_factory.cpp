/*
 * Keeps the run's only factory; setting a second one is an internal error.
 */
#include "pair/murex_factory.h"

#include "base/fatal.h"

namespace murex {
void Factory_holder::set(std::unique_ptr<Murex_factory> factory) {
  if (factory_) MUREX_INTERNAL_ERROR();
  factory_ = std::move(factory);
}

}  // namespace murex
