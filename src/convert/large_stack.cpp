/*
 * Starts one POSIX thread with the requested stack size, runs the callable on it, and joins the
 * thread before returning, so the caller blocks as if it had made the call itself. Job passes the
 * callable by pointer and carries back any exception for rethrowing on the calling thread.
 */
#include "convert/large_stack.h"

#include <pthread.h>

#include <cstring>
#include <exception>
#include <stdexcept>
#include <string>

namespace murex::convert {
namespace {

struct Job {
  const std::function<void()>* work;
  std::exception_ptr failure;
};

// extern "C" matches the function type pthread_create expects; every exception is caught so that
// none leaves the thread's start function.
extern "C" void* run_job(void* argument) {
  auto* job = static_cast<Job*>(argument);
  try {
    (*job->work)();
  } catch (...) {
    job->failure = std::current_exception();
  }
  return nullptr;
}

}  // namespace

void run_on_large_stack(const std::function<void()>& work, std::size_t stack_bytes) {
  Job job{&work, nullptr};
  pthread_attr_t attributes;
  if (const int failed = pthread_attr_init(&attributes); failed != 0) {
    throw std::runtime_error(std::string("cannot prepare a reading thread: ") + std::strerror(failed));
  }
  // A rejected size skips pthread_create and is reported like a failed start; stack_bytes >> 20
  // turns 1 << 30 into "1024 MB".
  int failed = pthread_attr_setstacksize(&attributes, stack_bytes);
  pthread_t thread;
  if (failed == 0) failed = pthread_create(&thread, &attributes, run_job, &job);
  pthread_attr_destroy(&attributes);
  if (failed != 0) {
    throw std::runtime_error("cannot start a reading thread with a " + std::to_string(stack_bytes >> 20) +
                             " MB stack: " + std::strerror(failed));
  }
  pthread_join(thread, nullptr);
  if (job.failure) std::rethrow_exception(job.failure);
}

}  // namespace murex::convert
