/*
 * Starts a program as a child process with posix_spawn, its standard input from /dev/null and its
 * output streams sent to files or to a descriptor, then waits for it and gathers exit status,
 * output and error into a Run_result. Scratch_dir makes a mkdtemp directory that its destructor
 * removes, and run_murex writes the input files into one before a run. The remaining helpers read
 * files, build an anchored regular expression, split text into lines or shell-quoted arguments,
 * and list the saved fuzz inputs.
 */
#include "support/run_murex.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

// The child gets this process's environment through environ, which is passed to posix_spawn below.
extern char** environ;

namespace murex::test {

std::string read_file(const std::filesystem::path& path) {
  // A file that cannot be opened yields no characters, so the result is "" rather than an
  // exception.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Run_result::file(const std::string& name) const { return read_file(dir / name); }

bool Run_result::has_file(const std::string& name) const { return std::filesystem::exists(dir / name); }

Scratch_dir::Scratch_dir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "murex-test-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place with a unique suffix and creates the directory, hence the
  // writable pattern.data().
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

Scratch_dir::~Scratch_dir() {
  std::error_code ignored;
  // Owner permissions go back onto the directory first so remove_all can delete inside it if a
  // test took them away; errors land in `ignored` instead of being thrown from the destructor.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void Scratch_dir::write(const std::string& name, const std::string& content) const {
  // Opening truncates any existing file; binary mode writes the bytes unchanged.
  std::ofstream out(path_ / name, std::ios::binary);
  out << content;
}

namespace {

// Starts `binary` with `args` in `dir` once `actions` have set up its streams.
pid_t spawn_with(posix_spawn_file_actions_t& actions, const std::filesystem::path& dir,
                 const std::vector<std::string>& args, const std::string& binary) {
  // File actions run in the order they were added, so the opens queued by spawn_in happen before
  // this chdir and resolve relative paths against the parent's working directory.
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // SIGINT and SIGTERM return to their default action in the child; the POSIX_SPAWN_SETSIGDEF flag
  // is what makes this set apply.
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGTERM);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

  std::vector<char*> argv;
  // argv[0] is the binary path; the pointers stay valid because `binary` and `args` outlive the
  // posix_spawn call, and the list ends with nullptr.
  argv.push_back(const_cast<char*>(binary.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  pid_t pid = 0;
  // posix_spawn does no PATH search, so `binary` must be a path; failure comes back as the return
  // value, not through errno.
  const int rc = posix_spawn(&pid, binary.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  // The caller's file actions are destroyed here on every path, so each one serves a single spawn.
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) throw std::runtime_error("cannot start " + binary);
  return pid;
}

}  // namespace

pid_t spawn_in(const std::filesystem::path& dir, const std::vector<std::string>& args, const std::string& binary,
               const std::filesystem::path& out, const std::filesystem::path& err) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // With standard input on /dev/null, a child that reads input sees end of file at once.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  return spawn_with(actions, dir, args, binary);
}

pid_t spawn_in(const std::filesystem::path& dir, const std::vector<std::string>& args, const std::string& binary,
               int out_fd, const std::filesystem::path& err) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // The child's standard output becomes a copy of out_fd; the caller still owns out_fd and must
  // close its own copy.
  posix_spawn_file_actions_adddup2(&actions, out_fd, 1);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  return spawn_with(actions, dir, args, binary);
}

// A process killed by signal 9 gives 137; a normal exit with code 3 gives 3.
int exit_status_of(int wstatus) { return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus); }

Run_result run_in(const std::filesystem::path& dir, const std::vector<std::string>& args, const std::string& binary) {
  Run_result result;
  result.dir = dir;
  // The capture files sit inside the run directory and are removed once read.
  const auto out_path = dir / ".murex-test-stdout";
  const auto err_path = dir / ".murex-test-stderr";

  const pid_t pid = spawn_in(dir, args, binary, out_path, err_path);
  int wstatus = 0;
  // Blocks until the child ends, so the files are complete when read below.
  waitpid(pid, &wstatus, 0);
  result.status = exit_status_of(wstatus);
  result.out = read_file(out_path);
  result.err = read_file(err_path);
  std::filesystem::remove(out_path);
  std::filesystem::remove(err_path);
  return result;
}

Run_result run_murex(Scratch_dir& scratch, const std::vector<std::string>& args,
                     const std::map<std::string, std::string>& files) {
  // Files are written before the run, overwriting any existing file of the same name.
  for (const auto& [name, content] : files) scratch.write(name, content);
  return run_in(scratch.path(), args);
}

std::string exactly(const std::string& text) {
  std::string re = "^";
  for (const char c : text) {
    // Each regular-expression metacharacter gets a backslash, so "a.b" becomes "^a\.b$" and
    // matches only that text.
    if (std::string(".[]{}()\\*+?^$|").find(c) != std::string::npos) re += '\\';
    re += c;
  }
  return re + "$";
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

std::vector<std::string> split_args(const std::string& line) {
  std::vector<std::string> args;
  std::string current;
  bool in_word = false;
  char quote = 0;
  for (std::size_t k = 0; k < line.size(); ++k) {
    const char c = line[k];
    if (quote != 0) {
      if (c == quote) {
        quote = 0;
      } else if (c == '\\' && quote == '"' && k + 1 < line.size()) {
        current.push_back(line[++k]);
      } else {
        current.push_back(c);
      }
    } else if (c == '\'' || c == '"') {
      quote = c;
      // Marking the word as started here lets an empty pair of quotes become an empty argument.
      in_word = true;
    } else if (c == '\\' && k + 1 < line.size()) {
      current.push_back(line[++k]);
      in_word = true;
    } else if (c == ' ' || c == '\t' || c == '\n') {
      if (in_word) args.push_back(current);
      current.clear();
      in_word = false;
    } else {
      // A backslash at the very end of the line lands here and is kept literally.
      current.push_back(c);
      in_word = true;
    }
  }
  // An unclosed quote raises nothing: the rest of the line becomes the last argument.
  if (in_word) args.push_back(current);
  return args;
}

std::vector<Saved_fuzz_input> saved_fuzz_inputs() {
  namespace fs = std::filesystem;
  std::vector<Saved_fuzz_input> inputs;
  std::error_code ignored;
  // The directory is the fuzz_regressions sibling of MUREX_E2E_DIR; if it is missing the error
  // goes to `ignored` and the list is empty, and entries that are not directories are skipped.
  for (const auto& target : fs::directory_iterator(fs::path(MUREX_E2E_DIR).parent_path() / "fuzz_regressions", ignored)) {
    if (!target.is_directory()) continue;
    const std::string target_name = target.path().filename().string();
    for (const auto& file : fs::directory_iterator(target.path())) {
      // Target "data_file" and file "crash-1.bin" give "data_file_crash_1_bin".
      std::string name = target_name + "_" + file.path().filename().string();
      for (char& c : name) {
        // The cast to unsigned char keeps isalnum defined for bytes above 127.
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      inputs.push_back({name, target_name, file.path()});
    }
  }
  // Directory iteration order is unspecified, so sorting by name gives a stable order.
  std::sort(inputs.begin(), inputs.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  return inputs;
}

}  // namespace murex::test
