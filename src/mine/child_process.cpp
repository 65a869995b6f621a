/*
 * Finds helper programs and runs them one at a time as child processes, handing each line of a
 * child's standard output to callbacks. The signal handler set by install_signal_forwarding
 * records SIGINT or SIGTERM in arrived_signal and relays it to whatever pid run_child has stored
 * in running_child. run_child stores that pid right after fork and clears it after waitpid, so
 * only the child currently waited on gets the signal. received_signal reads the recorded signal,
 * so the caller can stop once the child has ended. Forwarding only happens after
 * install_signal_forwarding has been called.
 */
#include "mine/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace murex::mine {
namespace {

namespace fs = std::filesystem;

// The pid of the child run_child is waiting on, 0 otherwise. It is a volatile sig_atomic_t so the
// handler reads a whole value.
volatile sig_atomic_t running_child = 0;
// The last signal received. Nothing resets it, so received_signal keeps reporting it, and
// run_child sends it to any later child right after starting it.
volatile sig_atomic_t arrived_signal = 0;

// Runs in signal context, so it only stores a value and calls kill, both of which may be used
// inside a handler.
void forward_signal(int signal_number) {
  arrived_signal = signal_number;
  const pid_t child = running_child;
  if (child > 0) ::kill(child, signal_number);
}

bool is_executable(const fs::path& path) {
  std::error_code error;
  return fs::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::string find_program(const std::string& name) {
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  // The program's own folder takes precedence over PATH. When /proc/self/exe cannot be read, only
  // the PATH search is used.
  if (!error && is_executable(self.parent_path() / name)) return (self.parent_path() / name).string();
  const char* path = std::getenv("PATH");
  std::string folders = path == nullptr ? "" : path;
  std::size_t start = 0;
  // Using `<=` means the segment after the last colon is tried too. An empty segment (a leading,
  // trailing or doubled colon) means the current folder. With PATH unset, `folders` is "" and only
  // "./name" is tried.
  while (start <= folders.size()) {
    const std::size_t end = std::min(folders.find(':', start), folders.size());
    const std::string folder = folders.substr(start, end - start);
    const fs::path candidate = fs::path(folder.empty() ? "." : folder) / name;
    if (is_executable(candidate)) return candidate.string();
    start = end + 1;
  }
  return "";
}

void install_signal_forwarding() {
  struct sigaction action {};
  action.sa_handler = forward_signal;
  sigemptyset(&action.sa_mask);
  for (const int signal_number : {SIGINT, SIGTERM}) {
    struct sigaction previous {};
    // A signal the process inherited as ignored, as under nohup, stays ignored and is not
    // forwarded.
    if (::sigaction(signal_number, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
    ::sigaction(signal_number, &action, nullptr);
  }
}

int received_signal() { return arrived_signal; }

Child_result run_child(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
                       const std::function<void(const std::string&)>& on_line,
                       const std::function<void(const std::string&)>& on_partial) {
  int pipe_fds[2];
  // O_CLOEXEC keeps both pipe ends out of the executed program. The write end still reaches it as
  // stdout, because dup2 clears the flag on the new descriptor.
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) throw std::runtime_error(std::string("cannot make a pipe: ") + std::strerror(errno));
  std::vector<std::string> argv_text;
  argv_text.push_back(program);
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // argv points into the strings of argv_text, so argv_text must stay alive and unchanged until
  // execv.
  for (auto& arg : argv_text) argv.push_back(arg.data());
  argv.push_back(nullptr);

  // Signals wait until the child's id is known, so that none is lost between.
  sigset_t hold, saved;
  sigemptyset(&hold);
  sigaddset(&hold, SIGINT);
  sigaddset(&hold, SIGTERM);
  ::sigprocmask(SIG_BLOCK, &hold, &saved);
  // Taken before fork so the child can check whether its parent had already died before prctl took
  // effect.
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid < 0) {
    const int error = errno;
    ::sigprocmask(SIG_SETMASK, &saved, nullptr);
    ::close(pipe_fds[0]);
    ::close(pipe_fds[1]);
    throw std::runtime_error(std::string("cannot start ") + program + ": " + std::strerror(error));
  }
  if (pid == 0) {
    // The child: default signal actions, its own output into the pipe.
    ::signal(SIGINT, SIG_DFL);
    ::signal(SIGTERM, SIG_DFL);
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // If the parent died between fork and prctl, the death signal would never come, so the child
    // exits instead of running on orphaned.
    if (::getppid() != parent) ::_exit(127);
    ::sigprocmask(SIG_SETMASK, &saved, nullptr);
    // If /dev/null cannot be opened, the child keeps the inherited standard input.
    const int null_fd = ::open("/dev/null", O_RDONLY);
    if (null_fd >= 0) ::dup2(null_fd, STDIN_FILENO);
    ::dup2(pipe_fds[1], STDOUT_FILENO);
    if (!folder.empty() && ::chdir(folder.c_str()) != 0) {
      // The child only writes to the raw descriptor and leaves with _exit, so the parent's
      // buffered streams and exit handlers are not run a second time in the copy.
      const std::string message = "murex-mine: error: " + folder + ": cannot enter the folder\n";
      if (::write(STDERR_FILENO, message.data(), message.size()) < 0) {
      }
      ::_exit(127);
    }
    ::execv(program.c_str(), argv.data());
    // Reached only when execv fails. Status 127 is the shell's convention for a command that could
    // not be run.
    const std::string message = "murex-mine: error: cannot run " + program + ": " + std::strerror(errno) + "\n";
    if (::write(STDERR_FILENO, message.data(), message.size()) < 0) {
    }
    ::_exit(127);
  }
  // Set while SIGINT and SIGTERM are still blocked, so a pending signal is handled only after the
  // handler can see the pid.
  running_child = pid;
  ::sigprocmask(SIG_SETMASK, &saved, nullptr);
  if (arrived_signal != 0) ::kill(pid, arrived_signal);  // came before the child was known
  ::close(pipe_fds[1]);

  // Holds the bytes after the last newline read so far. The parent closed its write end, so end of
  // file comes once the child and its descendants close their stdout.
  std::string pending;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(pipe_fds[0], buffer, sizeof buffer);
    // A read interrupted by a forwarded signal is retried. A return of 0 (end of file) or any
    // other error ends the loop.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    pending.append(buffer, static_cast<std::size_t>(n));
    std::size_t start = 0;
    // Each complete line is passed on. For example, "a\r\nb" gives on_line("a") and leaves "b"
    // pending.
    for (std::size_t end; (end = pending.find('\n', start)) != std::string::npos; start = end + 1) {
      std::string line = pending.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      on_line(line);
    }
    pending.erase(0, start);
    // on_partial gets the whole unfinished tail each time, not just the new bytes. So "50%"
    // followed later by "..60%" arrives as "50%" and then "50%..60%".
    if (!pending.empty() && on_partial) on_partial(pending);
  }
  ::close(pipe_fds[0]);
  // A last line without a newline still reaches on_line once end of file is reached.
  if (!pending.empty()) on_line(pending);

  int wstatus = 0;
  // Retried on EINTR so a forwarded signal does not leave the child unreaped.
  while (::waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
  }
  running_child = 0;
  Child_result result;
  result.pid = pid;
  result.signalled = WIFSIGNALED(wstatus);
  // For example, a child killed by SIGTERM (15) gives 143 with signalled set, and exit(3) gives 3.
  // Any other status gives 1.
  result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : WIFSIGNALED(wstatus) ? 128 + WTERMSIG(wstatus) : 1;
  return result;
}

}  // namespace murex::mine
