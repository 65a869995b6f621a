#include "report/pattern_drawing.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <memory>
#include <thread>

#include "report/molecule.h"
#include "report/report_interrupt.h"
#include "report/text_escape.h"
#include "base/interrupt.h"

extern char** environ;

namespace murex::report {

std::optional<std::string> chemistry_svg(const Pattern& pattern) {
  std::vector<Named_link> links;
  for (const Pattern_link& link : pattern.links) links.push_back({link.from, link.to, link.label});
  const auto molecule = pattern_molecule(pattern.nodes, links);
  if (!molecule) return std::nullopt;
  return molecule_svg(*molecule);
}

std::string pattern_dot(const Pattern& pattern, bool directed) {
  const std::string index = std::to_string(pattern.index);
  // Undirected patterns (molecules, mostly) read best laid out by springs,
  // like a structure formula; directed ones as a left-to-right flow.
  const char* layout = directed ? "rankdir=LR" : "layout=neato, overlap=false, splines=true";
  std::string out;
  out.reserve(256 + 80 * (pattern.nodes.size() + pattern.links.size()));
  out += directed ? "digraph" : "graph";
  out += " pattern_";
  out += index;
  out += " {\n  graph [id=\"p";
  out += index;
  out += "\", ";
  out += layout;
  out += ", bgcolor=\"transparent\"];\n"
         "  node [shape=ellipse, fontname=\"Helvetica\", fontsize=12];\n"
         "  edge [fontname=\"Helvetica\", fontsize=10];\n";
  for (std::size_t k = 0; k < pattern.nodes.size(); ++k) {
    const std::string n = std::to_string(k + 1);
    out += "  n";
    out += n;
    out += " [id=\"p";
    out += index;
    out += "_n";
    out += n;
    out += "\", label=";
    out += dot_string(pattern.nodes[k]);
    out += ", tooltip=\"position ";
    out += n;
    out += "\"];\n";
  }
  for (std::size_t k = 0; k < pattern.links.size(); ++k) {
    const Pattern_link& link = pattern.links[k];
    out += "  n";
    out += std::to_string(link.from);
    out += directed ? " -> n" : " -- n";
    out += std::to_string(link.to);
    out += " [id=\"p";
    out += index;
    out += "_e";
    out += std::to_string(k + 1);
    out += "\", label=";
    out += dot_string(link.label);
    out += "];\n";
  }
  out += "}\n";
  return out;
}

namespace {

// Runs `program` with `args`, output discarded, as the child of `slot`; the
// exit status, -1 when it cannot be started, 128 when a signal ended it.
int run_quietly(const std::string& program, const std::vector<std::string>& args, Child_slot& slot) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // The child starts with no signal held back, whatever this thread holds.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  int started = -1;
  {
    // Not interrupted in this thread between starting the child and
    // recording it: the handler would wait for the record in vain.
    const Interrupts_held held;
    if (slot.starting()) {
      started = posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
      slot.started(started == 0 ? pid : 0);
    }
  }
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (started != 0) return started == -1 ? 128 : -1;
  // Waited for without reaping first, so that the slot never names a
  // process id that may already belong to another process.
  siginfo_t info{};
  while (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
  }
  slot.ended();
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  if (!WIFEXITED(status)) return 128;
  return WEXITSTATUS(status) == 127 ? -1 : WEXITSTATUS(status);
}

}  // namespace

Render_outcome render_svgs(const std::string& dot_program, const std::vector<std::filesystem::path>& dot_files,
                           unsigned threads) {
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  threads = static_cast<unsigned>(std::min<std::size_t>(threads, dot_files.size()));
  std::atomic<std::size_t> next{0};
  std::atomic<std::size_t> failed{0};
  std::atomic<bool> missing{false};
  const auto work = [&](Child_slot& slot) {
    for (std::size_t k = next++; k < dot_files.size() && !missing; k = next++) {
      std::filesystem::path svg = dot_files[k];
      svg.replace_extension(".svg");
      const int status = run_quietly(dot_program, {"-Tsvg", "-o", svg.string(), dot_files[k].string()}, slot);
      if (status < 0) {
        missing = true;
        break;
      }
      std::error_code ec;
      if (status != 0 || !std::filesystem::is_regular_file(svg, ec) || std::filesystem::file_size(svg, ec) == 0) {
        std::filesystem::remove(svg, ec);
        ++failed;
      }
    }
  };
  std::vector<std::unique_ptr<Child_slot>> slots;
  for (unsigned t = 0; t < threads; ++t) slots.push_back(std::make_unique<Child_slot>());
  {
    std::vector<std::jthread> workers;
    {
      // Started with interrupts held back (as they inherit): an interrupt is
      // handled on this thread, the one that registered the output.
      const Interrupts_held held;
      for (unsigned t = 1; t < threads; ++t) workers.emplace_back(work, std::ref(*slots[t]));
    }
    if (threads > 0) work(*slots[0]);
  }
  Render_outcome outcome;
  outcome.program_missing = missing;
  outcome.failed = missing ? dot_files.size() : failed.load();
  return outcome;
}

std::string shape_key(const Pattern& pattern) {
  // Lengths first, so that no label's bytes can pass for a separator.
  std::string key = std::to_string(pattern.nodes.size()) + ':';
  for (const std::string& node : pattern.nodes) key += std::to_string(node.size()) + ':' + node;
  key += std::to_string(pattern.links.size()) + ':';
  for (const Pattern_link& link : pattern.links) {
    key += std::to_string(link.from) + ',' + std::to_string(link.to) + ',' + std::to_string(link.label.size()) + ':' +
           link.label;
  }
  return key;
}

namespace {

void replace_all(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

}  // namespace

std::string renumbered_svg(const std::string& svg_text, std::size_t drawn_as, std::size_t index) {
  if (drawn_as == index) return svg_text;
  const std::string from = std::to_string(drawn_as);
  const std::string to = std::to_string(index);
  std::string out = svg_text;
  // Ids are "p<k>" and "p<k>_..." (pattern_dot), and Graphviz's "a_p<k>_..."
  // for their anchors; the title is the graph's name.
  replace_all(out, "id=\"p" + from + "\"", "id=\"p" + to + "\"");
  replace_all(out, "id=\"p" + from + "_", "id=\"p" + to + "_");
  // The anchors of tooltips and links: "a_" and the id of their element.
  replace_all(out, "id=\"a_p" + from + "_", "id=\"a_p" + to + "_");
  replace_all(out, "<title>pattern_" + from + "</title>", "<title>pattern_" + to + "</title>");
  replace_all(out, "<!-- Title: pattern_" + from + " ", "<!-- Title: pattern_" + to + " ");
  return out;
}

std::string inline_svg(const std::string& svg_text) {
  const std::size_t start = svg_text.find("<svg");
  const std::size_t end = svg_text.rfind("</svg>");
  if (start == std::string::npos || end == std::string::npos || end < start) return "";
  return svg_text.substr(start, end + 6 - start);
}

}  // namespace murex::report
