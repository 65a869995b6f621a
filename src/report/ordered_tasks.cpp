#include "report/ordered_tasks.h"
#include "base/interrupt.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>

namespace murex::report {

std::vector<std::exception_ptr> run_ordered_tasks(const std::vector<std::function<void()>>& tasks, unsigned threads) {
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  threads = static_cast<unsigned>(std::min<std::size_t>(threads, tasks.size()));
  std::vector<std::exception_ptr> failures(tasks.size());
  // Tasks are taken in list order; the first failure lowers `end`, so no
  // task after it starts, while those before it (taken already) finish.
  std::atomic<std::size_t> next{0};
  std::atomic<std::size_t> end{tasks.size()};
  const auto worker = [&] {
    for (std::size_t k = next++; k < end.load(); k = next++) {
      try {
        tasks[k]();
      } catch (...) {
        failures[k] = std::current_exception();
        std::size_t seen = end.load();
        while (k < seen && !end.compare_exchange_weak(seen, k)) {
        }
      }
    }
  };
  {
    std::vector<std::jthread> others;
    {
      // Started with interrupts held back (as they inherit): an interrupt is
      // handled on this thread, the one that registered the output.
      const Interrupts_held held;
      for (unsigned t = 1; t < threads; ++t) others.emplace_back(worker);
    }
    worker();
  }
  return failures;
}

void rethrow_first(const std::vector<std::exception_ptr>& failures, std::size_t from, std::size_t to) {
  for (std::size_t k = from; k < to && k < failures.size(); ++k) {
    if (failures[k]) std::rethrow_exception(failures[k]);
  }
}

}  // namespace murex::report
