#include "report/report_interrupt.h"

#include <dirent.h>
#include <pthread.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <ctime>
#include <stdexcept>

#include "base/interrupt.h"

namespace murex::report {
namespace {

constexpr pid_t kFree = 0;       // no child, slot not in use
constexpr pid_t kIdle = -2;      // in use by a thread, no child
constexpr pid_t kStarting = -1;  // a child is being started
constexpr std::size_t kSlots = 1024;  // as many as -j allows

std::atomic<pid_t> children[kSlots];
std::atomic<bool> interrupted{false};
std::atomic<const char*> staging_folder{nullptr};

static_assert(std::atomic<pid_t>::is_always_lock_free && std::atomic<bool>::is_always_lock_free &&
                  std::atomic<const char*>::is_always_lock_free,
              "the interrupt cleanup reads these from a signal handler");

// Removes every entry of the open folder `folder` (recursively), with
// async-signal-safe calls only; closes `folder`. Best effort: an entry that
// cannot be removed stays.
void empty_folder(int folder, int depth) {
  alignas(8) char buffer[4096];
  for (;;) {
    const long got = ::syscall(SYS_getdents64, folder, buffer, sizeof buffer);
    if (got <= 0) break;
    bool removed_any = false;
    for (long at = 0; at < got;) {
      struct Entry {
        ino64_t inode;
        off64_t offset;
        unsigned short length;
        unsigned char type;
        char name[1];
      };
      const auto* entry = reinterpret_cast<const Entry*>(buffer + at);
      at += entry->length;
      const char* name = entry->name;
      if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
      if (::unlinkat(folder, name, 0) == 0) {
        removed_any = true;
        continue;
      }
      if (depth < 8) {
        const int inner = ::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (inner >= 0) empty_folder(inner, depth + 1);
      }
      if (::unlinkat(folder, name, AT_REMOVEDIR) == 0) removed_any = true;
    }
    // Entries removed while reading shift the listing: read it again from the start.
    if (removed_any) ::lseek(folder, 0, SEEK_SET);
  }
  ::close(folder);
}

void remove_folder(const char* path) {
  // A drawing thread may still be writing into the folder: a few passes.
  for (int pass = 0; pass < 5; ++pass) {
    const int folder = ::open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) return;
    empty_folder(folder, 0);
    if (::rmdir(path) == 0) return;
  }
}

void clean_up_on_interrupt() {
  interrupted.store(true);
  for (auto& slot : children) {
    pid_t child = slot.load();
    // A child being started gets its id in a moment; wait at most a second.
    for (int wait = 0; child == kStarting && wait < 1000; ++wait) {
      const timespec pause{0, 1000000};
      ::nanosleep(&pause, nullptr);
      child = slot.load();
    }
    if (child > 0) ::kill(child, SIGKILL);
  }
  if (const char* folder = staging_folder.load()) remove_folder(folder);
}

}  // namespace

void install_report_interrupts() {
  set_interrupt_cleanup(clean_up_on_interrupt);
  install_interrupt_handlers();
}

void set_interrupted_staging(const char* path) { staging_folder.store(path); }

std::vector<std::jthread> start_quiet_threads(unsigned count, const std::function<void()>& work) {
  sigset_t interrupts;
  sigset_t saved;
  sigemptyset(&interrupts);
  sigaddset(&interrupts, SIGINT);
  sigaddset(&interrupts, SIGTERM);
  // A new thread inherits the mask of the thread that starts it.
  pthread_sigmask(SIG_BLOCK, &interrupts, &saved);
  std::vector<std::jthread> threads;
  try {
    for (unsigned t = 0; t < count; ++t) threads.emplace_back(work);
  } catch (...) {
    pthread_sigmask(SIG_SETMASK, &saved, nullptr);
    throw;
  }
  pthread_sigmask(SIG_SETMASK, &saved, nullptr);
  return threads;
}

Child_slot::Child_slot() {
  for (slot_ = 0; slot_ < kSlots; ++slot_) {
    pid_t expected = kFree;
    if (children[slot_].compare_exchange_strong(expected, kIdle)) return;
  }
  throw std::runtime_error("too many drawing threads");
}

Child_slot::~Child_slot() { children[slot_].store(kFree); }

bool Child_slot::starting() {
  children[slot_].store(kStarting);
  if (!interrupted.load()) return true;
  children[slot_].store(kIdle);
  return false;
}

void Child_slot::started(pid_t child) { children[slot_].store(child > 0 ? child : kIdle); }

void Child_slot::ended() { children[slot_].store(kIdle); }

}  // namespace murex::report
