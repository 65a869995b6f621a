#pragma once
// Independent pieces of work run on several threads whose errors still come
// out as if they had run one after the other: every task keeps what it
// threw, and once all have ended the error of the first task in the list
// that failed can be rethrown (rethrow_first), also among a part of the
// list, so that checks made between parts keep their place. A failed task
// stops the tasks after it (their errors could never come first).

#include <cstddef>
#include <exception>
#include <functional>
#include <vector>

namespace murex::report {

// Runs `tasks` on at most `threads` threads (0: every core; 1: one after the
// other on the calling thread, as a plain loop would), and returns what
// each threw (null for a task that succeeded or did not run).
std::vector<std::exception_ptr> run_ordered_tasks(const std::vector<std::function<void()>>& tasks, unsigned threads);

// Rethrows the first of failures[from, to) that is not null, if any.
void rethrow_first(const std::vector<std::exception_ptr>& failures, std::size_t from, std::size_t to);

}  // namespace murex::report
