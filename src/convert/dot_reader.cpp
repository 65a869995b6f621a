/*
 * Reads a whole DOT text into memory and passes it to Graphviz's cgraph through an I/O discipline
 * that serves the string. Every graph is read before any is examined. Captured_messages collects
 * the library's warnings and errors while the read runs. Warnings go to the sink, and the first
 * error becomes a Convert_error with the line number parsed from it. A first pass over the graphs
 * records node names, labels and links by node number, and checks each graph's direction against
 * the first graph. A second pass, run once it is known whether any node in the file has a label,
 * checks and renames the labels and builds the Converted_graph list.
 */
#include "convert/dot_reader.h"

#include <graphviz/cgraph.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <sstream>
#include <unordered_map>

namespace murex::convert {
namespace {

// The text the library reads, handed out a buffer at a time.
struct Dot_text {
  // Points at the caller's string, which must outlive the read; `at` is the offset of the next
  // byte to hand out and never passes text->size().
  const std::string* text;
  std::size_t at = 0;
};

// The library's read callback copies up to `size` bytes from `at` and advances; a return of 0
// marks the end of the input. For example, a 10000-byte text read with size 4096 returns 4096,
// 4096, 1808, then 0.
int read_text(void* channel, char* buffer, int size) {
  auto* text = static_cast<Dot_text*>(channel);
  const std::size_t count = std::min(static_cast<std::size_t>(size), text->text->size() - text->at);
  std::memcpy(buffer, text->text->data() + text->at, count);
  text->at += count;
  return static_cast<int>(count);
}

// Reading never writes, so the output callbacks do nothing.
int put_nothing(void*, const char*) { return 0; }
int flush_nothing(void*) { return 0; }

Agiodisc_t text_io = {read_text, put_nothing, flush_nothing};
Agdisc_t text_discipline = {&AgMemDisc, &AgIdDisc, &text_io};

// The library's messages while a file is read ("Error: ...", "Warning: ...").
std::string* messages = nullptr;

// The error callback installed by Captured_messages; while no capture is active the pointer is
// null and messages are dropped.
int keep_message(char* message) {
  if (messages != nullptr) *messages += message;
  return 0;
}

// Routes the library's messages into a string for as long as it lives.
class Captured_messages {
 public:
  // Saves the handler it replaces and sets the level to AGWARN so warnings reach keep_message too;
  // the error count is reset so agerrors later counts only this read.
  Captured_messages() : previous_(agseterrf(keep_message)) {
    messages = &text_;
    agseterr(AGWARN);
    agreseterrors();
  }
  // The pointer is cleared before the old handler returns, so a later message cannot be written
  // into this object's string after it is destroyed.
  ~Captured_messages() {
    messages = nullptr;
    agseterrf(previous_);
  }
  // Copying is deleted because a copy's destructor would restore the handler and clear the pointer
  // while the original is still capturing.
  Captured_messages(const Captured_messages&) = delete;
  Captured_messages& operator=(const Captured_messages&) = delete;
  const std::string& text() const { return text_; }

 private:
  agusererrf previous_;
  std::string text_;
};

// The deleter lets each graph held in a Graph_ptr be closed with agclose on every exit, including
// a throw.
struct Graph_closer {
  void operator()(Agraph_t* graph) const { agclose(graph); }
};
using Graph_ptr = std::unique_ptr<Agraph_t, Graph_closer>;

// An error message of the library as a Convert_error, with the line it names.
Convert_error library_error(const std::string& source, const std::string& message) {
  std::size_t line = 0;
  const std::size_t at = message.find("line ");
  if (at != std::string::npos) {
    std::size_t k = at + 5;
    while (k < message.size() && message[k] >= '0' && message[k] <= '9' && line < 100000000) {
      line = line * 10 + static_cast<std::size_t>(message[k++] - '0');
    }
  }
  return Convert_error(source, line, "cannot be read as DOT: " + message);
}

// Drops trailing line feeds and spaces and turns inner line feeds into spaces, so "bad\nthing \n"
// becomes "bad thing".
std::string trimmed_message(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  for (char& c : text) {
    if (c == '\n') c = ' ';
  }
  return text;
}

std::string renamed(const Label_names* names, const std::string& value, const std::string& source,
                    const std::string& graph, const char* what) {
  if (names == nullptr) return value;
  auto name = names->name_of(value);
  if (!name) {
    throw Convert_error(source, 0, "graph " + graph + ": " + what + " " + value + " has no name in " + names->source());
  }
  return *name;
}

// The value of an attribute of a node or edge; nullopt when it has none (or an empty one).
std::optional<std::string> attribute_of(void* object, const std::string& name) {
  const char* value = agget(object, const_cast<char*>(name.c_str()));
  // An empty value counts the same as no attribute at all.
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

// One graph copied out of the library: node_names and node_labels are indexed by node number,
// links hold node numbers with empty labels, and link_labels runs parallel to links.
struct Read_graph {
  std::string id;
  std::vector<std::string> node_names;
  std::vector<std::optional<std::string>> node_labels;
  std::vector<Converted_link> links;
  std::vector<std::optional<std::string>> link_labels;
};

}  // namespace

Dot_file read_dot_file(std::istream& in, const std::string& source, const std::string& default_id,
                       const Dot_options& options, const Warning_sink& warn) {
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw Convert_error(source, 0, "read error");
  const std::string node_attribute = options.node_attribute.value_or("label");
  const std::string edge_attribute = options.edge_attribute.value_or("label");

  // Every graph of the file is read before any is looked at, so that the
  // library's reader ends at the end of this text whatever is wrong in it.
  std::vector<Graph_ptr> graphs;
  std::string library_messages;
  {
    Captured_messages captured;
    Dot_text channel{&text};
    // Resets the library's line counter so the line numbers in messages count from the start of
    // this text.
    agreadline(1);
    while (Agraph_t* graph = agread(&channel, &text_discipline)) graphs.emplace_back(graph);
    library_messages = captured.text();
    // Read before the reset on the next line, which leaves the count at zero for any later read.
    const bool failed = agerrors() > 0;
    agreseterrors();
    std::istringstream lines(library_messages);
    std::string line;
    std::string error;
    while (std::getline(lines, line)) {
      if (line.rfind("Warning: ", 0) == 0) {
        warn(source + ": Graphviz: " + trimmed_message(line.substr(9)));
      } else if (line.rfind("Error: ", 0) == 0 && error.empty()) {
        error = trimmed_message(line.substr(7));
      } else if (!error.empty() && !line.empty()) {
        error += " " + trimmed_message(line);
      }
    }
    if (failed || !error.empty()) throw library_error(source, error.empty() ? "syntax error" : error);
  }
  // Empty input or input holding only comments yields no graph.
  if (graphs.empty()) throw Convert_error(source, 0, "no graph");

  Dot_file file;
  // The first graph sets the direction, and every later graph must match it.
  file.directed = agisdirected(graphs.front().get()) != 0;
  std::vector<Read_graph> read;
  bool any_node_label = false;
  for (std::size_t k = 0; k < graphs.size(); ++k) {
    Agraph_t* graph = graphs[k].get();
    Read_graph out;
    const char* name = agnameof(graph);
    // The library names an anonymous graph "%<number>".
    if (name == nullptr || *name == '\0' || *name == '%') {
      // Example: with default_id "calls", a lone anonymous graph is "calls", and the second of
      // three graphs is "calls#2".
      out.id = graphs.size() == 1 ? default_id : default_id + "#" + std::to_string(k + 1);
    } else {
      out.id = name;
    }
    if ((agisdirected(graph) != 0) != file.directed) {
      throw Convert_error(source, 0, "graph " + out.id + " is " + (file.directed ? "undirected" : "directed") +
                                         ", the file's first graph is not");
    }
    std::vector<Agnode_t*> nodes;
    for (Agnode_t* node = agfstnode(graph); node != nullptr; node = agnxtnode(graph, node)) {
      nodes.push_back(node);
      const std::string node_name = agnameof(node);
      std::optional<std::string> label = attribute_of(node, node_attribute);
      // A label of "\N" becomes the node's own name, so node a with label="\N" is labelled "a".
      if (label && *label == "\\N") label = node_name;
      // any_node_label spans every graph of the file, which is why the missing-label check waits
      // for the second pass.
      any_node_label = any_node_label || label.has_value();
      out.node_names.push_back(node_name);
      out.node_labels.push_back(std::move(label));
    }
    // Maps library node pointers to their numbers in iteration order, so links can be stored by
    // number.
    std::unordered_map<Agnode_t*, std::size_t> number;
    for (std::size_t n = 0; n < nodes.size(); ++n) number.emplace(nodes[n], n);
    for (std::size_t from = 0; from < nodes.size(); ++from) {
      // Each edge is visited from its tail node, so the links come in the order of their tail
      // nodes.
      for (Agedge_t* edge = agfstout(graph, nodes[from]); edge != nullptr; edge = agnxtout(graph, edge)) {
        const auto to = number.find(aghead(edge));
        if (to == number.end()) throw Convert_error(source, 0, "graph " + out.id + ": an edge leads out of the graph");
        // The label is filled in during the second pass from link_labels.
        out.links.push_back({from, to->second, ""});
        out.link_labels.push_back(attribute_of(edge, edge_attribute));
      }
    }
    read.push_back(std::move(out));
  }
  // Closes all the library graphs; everything later needed has been copied into `read`.
  graphs.clear();

  for (std::size_t k = 0; k < read.size(); ++k) {
    Read_graph& graph = read[k];
    Converted_graph converted;
    converted.source_index = k + 1;
    converted.source_id = graph.id;
    for (std::size_t n = 0; n < graph.node_names.size(); ++n) {
      // A node without a label is an error only when some node in the file has one; otherwise it
      // becomes "-".
      if (!graph.node_labels[n] && any_node_label) {
        throw Convert_error(source, 0, "graph " + graph.id + ": node \"" + graph.node_names[n] + "\" has no " +
                                           node_attribute + " attribute (other nodes of the file have one)");
      }
      converted.nodes.push_back(graph.node_labels[n]
                                    ? renamed(options.names.node, *graph.node_labels[n], source, graph.id, "node label")
                                    : "-");
    }
    for (std::size_t l = 0; l < graph.links.size(); ++l) {
      Converted_link link = graph.links[l];
      // A link without a label becomes "-"; a labelled link is renamed through the edge name set.
      link.label = graph.link_labels[l] ? renamed(options.names.edge, *graph.link_labels[l], source, graph.id, "edge label")
                                        : "-";
      converted.links.push_back(std::move(link));
    }
    file.graphs.push_back(std::move(converted));
  }
  return file;
}

}  // namespace murex::convert
