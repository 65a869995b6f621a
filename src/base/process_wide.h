#pragma once
// One object of a kind for the whole process (the run parameters, the
// installed factory, strategy and evaluation functions, the good-pair list,
// the canonical label cache): made on first use, destroyed by `release`
// (the next `instance` makes a fresh one). A class derives from
// Process_wide<itself>; one whose constructor is private names
// Process_wide<itself> its friend. Single-threaded, like the search.

#include <memory>

namespace murex {

template <class T>
class Process_wide {
 public:
  static T& instance() {
    auto& held = slot();
    if (!held) held.reset(new T());
    return *held;
  }
  static void release() { slot().reset(); }

 protected:
  Process_wide() = default;

 private:
  static std::unique_ptr<T>& slot() {
    static std::unique_ptr<T> held;
    return held;
  }
};

}  // namespace murex
