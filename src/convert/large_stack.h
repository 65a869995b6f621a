#pragma once
// Runs a piece of work on a thread of its own with a stack far larger than
// the main thread's 8 MB, and waits for it. The chemistry library walks
// molecules recursively (ring perception, for one); a chain of 100,000 atoms
// goes deeper than the main thread's stack allows. The stack is reserved
// address space: only the pages a deep walk touches take memory.

#include <cstddef>
#include <functional>

namespace murex::convert {

inline constexpr std::size_t large_stack_bytes = std::size_t{1} << 30;  // 1 GiB

// Calls `work` on a thread with a stack of `stack_bytes` and returns when it
// has returned; an exception it throws is thrown again here. Throws
// std::runtime_error when no such thread can be started.
void run_on_large_stack(const std::function<void()>& work, std::size_t stack_bytes = large_stack_bytes);

}  // namespace murex::convert
