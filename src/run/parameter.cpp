/*
 * Enforces the order in which run parameters are set. The class count and the four flags may be
 * set only before initialize, and class file names only between initialize and lock. The test-file
 * name and beam width may be set until lock. A call out of order ends the run. lock checks that
 * every class has a file name and that a requested test file is named before freezing everything.
 */
#include "run/parameter.h"

#include <string>

#include "base/fatal.h"

namespace murex {
void Parameter::set_class_count(std::uint32_t n) {
  // The cast to int32 refuses zero and any count whose top bit is set, so both -c 0 and -c
  // 3000000000 stop here.
  if (initialized_ == 1 || static_cast<std::int32_t>(n) <= 0) MUREX_INTERNAL_ERROR();
  class_count_ = n;
}

void Parameter::initialize() {
  if (initialized_ == 1) fatal("Error : Parameter initialization is already done.");
  class_file_name_.clear();
  initialized_ = 1;
}

void Parameter::set_class_file_name(std::uint32_t i, const std::string& name) {
  if (locked_ == 1 || i >= class_count_ || !initialized_) MUREX_INTERNAL_ERROR();
  // A second nonempty name for the same class is refused; an empty name for a class that has none
  // passes.
  if (i < class_file_name_.size() && !class_file_name_[i].empty()) MUREX_INTERNAL_ERROR();
  if (name.empty()) return;  // an empty name is what an unset class holds already
  // Example: naming class 4 first gives a vector of 5, with classes 0 to 3 empty until they are
  // named.
  if (i >= class_file_name_.size()) class_file_name_.resize(i + 1);
  class_file_name_[i] = name;
}

std::string Parameter::get_class_file_name(std::uint32_t i) const {
  if (i >= class_count_ || !initialized_) MUREX_INTERNAL_ERROR();
  return i < class_file_name_.size() ? class_file_name_[i] : std::string();
}

void Parameter::set_directed(std::uint8_t flag) {
  if (initialized_ == 1) MUREX_INTERNAL_ERROR();
  directed_ = flag;
}

void Parameter::set_subgraph(std::uint8_t flag) {
  if (initialized_ == 1) MUREX_INTERNAL_ERROR();
  subgraph_ = flag;
}

void Parameter::set_real_canonical_label(std::uint8_t flag) {
  if (initialized_ == 1) MUREX_INTERNAL_ERROR();
  real_canonical_label_ = flag;
}

void Parameter::set_test_file(std::uint8_t flag) {
  if (initialized_ == 1) MUREX_INTERNAL_ERROR();
  test_file_ = flag;
}

void Parameter::set_test_file_name(const std::string& name) {
  if (locked_ == 1) MUREX_INTERNAL_ERROR();
  test_file_name_ = name;
}

void Parameter::set_beam_width(std::uint32_t width) {
  if (locked_ == 1) MUREX_INTERNAL_ERROR();
  beam_width_ = width;
}

void Parameter::lock() {
  if (initialized_ == 0) fatal("Error : The parameter is not initialized yet.");
  if (locked_ == 1) fatal("Error : The parameter is already locked.");
  // Names are stored for a prefix of the classes; the first class without a
  // name is either a gap in that prefix or the first class past it.
  for (std::uint32_t i = 0; i < class_count_; ++i) {
    if (i >= class_file_name_.size() || class_file_name_[i].empty()) {
      // Messages number classes from 1, so a missing name at index 0 is reported as Class 1.
      fatal("Error : The filename for Class " + std::to_string(static_cast<std::uint64_t>(i) + 1) +
            " is not set yet.");
    }
  }
  if (test_file_ == 1 && test_file_name_.empty()) fatal("Error : The test file name is not set yet.");
  locked_ = 1;
}

}  // namespace murex
