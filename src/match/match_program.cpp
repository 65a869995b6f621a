#include "match/match_program.h"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <unordered_map>

#include "convert/data_file_writer.h"
#include "convert/gz_stream.h"
#include "convert/input_file.h"
#include "convert/molecule_records.h"
#include "convert/molecule_reader.h"
#include "match/match_options.h"
#include "match/pattern_set.h"
#include "report/exact_support.h"
#include "report/report_error.h"
#include "report/text_escape.h"
#include "base/replaced_file.h"

namespace murex::match {

namespace {

namespace fs = std::filesystem;

std::string format_of(const Match_options& options, const std::string& path) {
  if (options.format) {
    if (convert::is_molecule_format(*options.format)) return *options.format;
    throw report::Report_error(path, "Open Babel cannot read the format \"" + *options.format + "\"");
  }
  std::string format = convert::molecule_format_of(convert::without_gz(path));
  if (format.empty()) throw report::Report_error(path, "unknown molecule format (name it with --format EXT)");
  return format;
}

// An output file that is one of the inputs would be overwritten by the run.
void refuse_input_as_output(const Match_options& options, const std::optional<std::string>& output,
                            const char* option) {
  if (!output) return;
  std::error_code error;
  const fs::path out(*output);
  if (!fs::exists(out, error)) return;
  const auto same = [&](const std::string& input) {
    std::error_code ignored;
    return fs::equivalent(out, input, ignored);
  };
  std::string what;
  if (same(options.patterns_file)) what = "the patterns file";
  for (const std::string& file : options.data_files) {
    if (what.empty() && same(file)) what = "the data file " + file;
  }
  for (const std::string& file : options.molecule_files) {
    if (what.empty() && same(file)) what = "the molecule file " + file;
  }
  if (!what.empty()) {
    throw report::Report_error(*output, "is " + what + ", an input of this run: give " + option + " another file");
  }
}

void refuse_input_as_output(const Match_options& options) {
  refuse_input_as_output(options, options.out_file, "-o");
  refuse_input_as_output(options, options.rejects_file, "--rejects");
  if (options.out_file && options.rejects_file &&
      fs::path(*options.out_file).lexically_normal() == fs::path(*options.rejects_file).lexically_normal()) {
    throw report::Report_error(*options.rejects_file, "is the -o file too: give --rejects another file");
  }
}

// The label numbers of the patterns' labels; a graph's other labels are 0.
report::Label_ids label_ids_of(const Pattern_set& patterns) {
  report::Label_ids ids;
  for (const report::Pattern& pattern : patterns.patterns) {
    for (const std::string& name : pattern.nodes) ids.node(name);
    for (const report::Pattern_link& link : pattern.links) ids.link(link.label);
  }
  return ids;
}

// Where the matrix goes: standard output, or a file replaced whole when the
// run ends well (and left as it was when it does not).
class Matrix_sink {
 public:
  Matrix_sink(std::ostream& out, const std::optional<std::string>& file) : out_(out) {
    if (!file) return;
    name_ = *file;
    file_ = std::make_unique<Replaced_file>(*file);
    if (!file_->ok()) throw report::Report_error(*file, "cannot be written");
  }
  void write(const std::string& text) {
    if (file_) {
      if (!file_->write(text)) throw report::Report_error(name_, "cannot be written");
      return;
    }
    out_ << text;
    if (!out_) throw std::runtime_error("cannot write the matrix to standard output");
  }
  void finish() {
    if (file_) {
      if (!file_->commit()) throw report::Report_error(name_, "cannot be written");
      return;
    }
    out_.flush();
    if (!out_) throw std::runtime_error("cannot write the matrix to standard output");
  }

 private:
  std::ostream& out_;
  std::string name_;
  std::unique_ptr<Replaced_file> file_;
};

// Graphs are matched a block at a time: the rows of a block are written
// before the next block is read, so memory holds one block whatever the
// number of graphs.
class Block_matcher {
 public:
  static constexpr std::size_t kGraphsPerBlock = 2000;
  static constexpr std::size_t kNodesPerBlock = 1000000;

  Block_matcher(const Match_options& options, const Pattern_set& patterns, Matrix_sink& sink, std::ostream& err)
      : options_(options),
        patterns_(patterns),
        ids_(label_ids_of(patterns)),
        sink_(sink),
        progress_(&err, "matching", "graphs", 0) {
    std::ostringstream header;
    header << "file,graph_number,source_id";
    for (const report::Pattern& pattern : patterns.patterns) header << ",pattern_" << pattern.index;
    header << "\r\n";
    pending_text_ = header.str();
  }

  // Starts the rows of a new file.
  void start_file(const std::string& name) {
    flush();
    file_field_ = report::csv_field(name);
    number_ = 0;
  }

  // `number`: the graph's position in its file (0: the one after the last).
  void add(const report::Labelled_graph& graph, const std::string& source_id, std::size_t number = 0) {
    graphs_.push_back(report::flat_graph_of(graph, ids_, patterns_.directed));
    readable_.push_back(true);
    add_row(graph.nodes.size(), source_id, number);
  }

  // A record that could not be read keeps its row, every pattern cell empty.
  void add_unreadable(std::size_t number) {
    graphs_.push_back(report::flat_graph_of(report::Labelled_graph{}, ids_, patterns_.directed));
    readable_.push_back(false);
    add_row(0, "", number);
  }

  void finish() {
    flush();
    sink_.write(pending_text_);
    pending_text_.clear();
    progress_.finish();
  }

  std::size_t rows() const { return rows_; }

 private:
  void add_row(std::size_t nodes, const std::string& source_id, std::size_t number) {
    sources_.push_back(source_id);
    numbers_.push_back(number == 0 ? number_ + numbers_.size() + 1 : number);
    nodes_ += nodes;
    if (graphs_.size() >= kGraphsPerBlock || nodes_ >= kNodesPerBlock) flush();
  }

  void flush() {
    if (graphs_.empty()) return;
    if (!matcher_) {
      // The first block's label counts order every pattern's search.
      std::unordered_map<int, std::size_t> frequency;
      for (const report::Flat_graph& graph : graphs_) {
        for (const int label : graph.label) ++frequency[label];
      }
      matcher_ = std::make_unique<report::Pattern_matcher>(patterns_.patterns, patterns_.directed, ids_, frequency,
                                                           options_.threads);
    }
    const std::vector<std::vector<report::Flat_graph>> block = {std::move(graphs_)};
    const std::vector<report::Exact_sets> sets =
        matcher_->match(block, options_.threads, options_.exact_budget, [](std::size_t) {});
    const std::size_t count = block[0].size();
    const std::size_t width = sets.size();
    // cells[g * width + p]: '1', '0', or ' ' (undetermined: an empty cell)
    std::string cells(count * width, '0');
    for (std::size_t p = 0; p < width; ++p) {
      for (const std::int64_t g : sets[p].holding[0]) cells[static_cast<std::size_t>(g - 1) * width + p] = '1';
      for (const std::int64_t g : sets[p].undetermined[0]) cells[static_cast<std::size_t>(g - 1) * width + p] = ' ';
    }
    std::string& text = pending_text_;
    for (std::size_t g = 0; g < count; ++g) {
      text += file_field_;
      text += ',';
      text += std::to_string(numbers_[g]);
      text += ',';
      if (!sources_[g].empty()) text += report::csv_field(sources_[g]);
      for (std::size_t p = 0; p < width; ++p) {
        text += ',';
        if (readable_[g] && cells[g * width + p] != ' ') text += cells[g * width + p];
      }
      text += "\r\n";
    }
    sink_.write(text);
    text.clear();
    rows_ += count;
    graphs_.clear();
    readable_.clear();
    sources_.clear();
    number_ = numbers_.back();
    numbers_.clear();
    nodes_ = 0;
    progress_.update(rows_);
  }

  const Match_options& options_;
  const Pattern_set& patterns_;
  const report::Label_ids ids_;
  Matrix_sink& sink_;
  report::Progress_report progress_;
  std::unique_ptr<report::Pattern_matcher> matcher_;
  std::vector<report::Flat_graph> graphs_;
  std::vector<bool> readable_;
  std::vector<std::string> sources_;
  std::vector<std::size_t> numbers_;
  std::size_t nodes_ = 0;
  std::string file_field_;
  std::size_t number_ = 0;
  std::size_t rows_ = 0;
  std::string pending_text_;  // the header until the first block is matched
};

void match_data_file(const std::string& path, Block_matcher& blocks) {
  std::error_code error;
  if (fs::is_directory(path, error)) throw report::Report_error(path, "is a folder, not a file");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw report::Report_error(path, "cannot be opened for reading");
  report::Data_graph_reader reader(in, path);
  blocks.start_file(path);
  report::Labelled_graph graph;
  while (reader.next(graph)) blocks.add(graph, "");
}

// The records that could not be read: counted per file, listed in the
// rejects file when one is asked for.
class Rejects {
 public:
  explicit Rejects(const std::optional<std::string>& file) {
    if (!file) return;
    name_ = *file;
    file_ = std::make_unique<Replaced_file>(*file);
    if (!file_->ok() || !file_->write(convert::rejects_header())) {
      throw report::Report_error(*file, "cannot be written");
    }
  }
  void add(const convert::Rejected_record& rejected) {
    ++count_;
    if (file_ && !file_->write(convert::rejects_line(rejected))) throw report::Report_error(name_, "cannot be written");
  }
  std::size_t count() const { return count_; }
  void finish() {
    if (file_ && !file_->commit()) throw report::Report_error(name_, "cannot be written");
  }

 private:
  std::string name_;
  std::unique_ptr<Replaced_file> file_;
  std::size_t count_ = 0;
};

// The molecules of one file as murex-convert chem would write them as data:
// the same readers and the same label rewriting, so that patterns mined from
// converted molecules match the molecules they came from. SDF and SMILES
// files are read a block of records at a time (a gzipped file is
// decompressed as it is read), so a file of any size is matched in the
// memory of one block.
void match_molecule_file(const Match_options& options, const convert::Molecule_typing& typing,
                         const std::string& path, Block_matcher& blocks, Rejects& rejects, std::ostream& err) {
  const convert::Warning_sink warn = [&err](const std::string& message) {
    err << "murex-match: warning: " << message << '\n';
  };
  convert::Molecule_options read_options{format_of(options, path), false, std::nullopt};
  convert::set_typing(read_options, typing);
  convert::Gz_istream in(path);
  convert::Data_file_writer labels(path, warn);
  blocks.start_file(path);
  // A record that cannot be read keeps its row (unless --strict): the
  // reader reports a block's bad records before it hands over the block's
  // molecules, so each waits here for the molecules before it.
  const std::size_t skipped_before = rejects.count();
  std::deque<std::size_t> unreadable;
  const auto rows_before = [&](std::size_t number) {
    while (!unreadable.empty() && unreadable.front() < number) {
      blocks.add_unreadable(unreadable.front());
      unreadable.pop_front();
    }
  };
  const std::size_t records = convert::read_molecule_blocks(
      in, path, read_options, !options.strict, Block_matcher::kGraphsPerBlock, warn,
      [&](const convert::Rejected_record& rejected) {
        rejects.add(rejected);
        unreadable.push_back(rejected.number);
      },
      [&](std::vector<convert::Converted_graph>& molecules) {
        for (const convert::Converted_graph& molecule : molecules) {
          rows_before(molecule.source_index);
          report::Labelled_graph graph;
          for (const std::string& label : molecule.nodes) graph.nodes.push_back(labels.node_label(label));
          for (const convert::Converted_link& link : molecule.links) {
            graph.links.push_back({static_cast<std::uint32_t>(link.from), static_cast<std::uint32_t>(link.to),
                                   labels.link_label(link.label)});
          }
          blocks.add(graph, molecule.source_id, molecule.source_index);
        }
      });
  rows_before(std::numeric_limits<std::size_t>::max());
  in.check_read();
  const std::size_t skipped = rejects.count() - skipped_before;
  if (skipped > 0) {
    err << "murex-match: " << path << ": " << skipped << " of " << records
        << " molecule records cannot be read; their rows have every pattern cell empty\n";
  }
}

// How to read the molecules: as the run read its own (patterns.json's
// typing) or, for patterns that do not say, as the options say. An option
// the run's typing does not hold is refused: the patterns would not mean
// what they meant in the run.
convert::Molecule_typing reading_typing(const Match_options& options, const Pattern_set& patterns) {
  const convert::Molecule_typing& given = options.typing;
  if (!patterns.typing) return given;
  for (const convert::Typing_setting& setting : convert::typing_settings) {
    if (given.*setting.flag && !((*patterns.typing).*setting.flag)) {
      throw report::Report_error(options.patterns_file,
                                 std::string("the run read its molecules without ") + setting.option +
                                     " (\"typing\": \"" + setting.name + "\": false), but " + setting.option +
                                     " was given: leave it out, and the molecules are read as the run read its own");
    }
  }
  return *patterns.typing;
}

}  // namespace

int run_match_program(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Match_options options;
  try {
    options = parse_match_options(args);
  } catch (const std::invalid_argument& bad) {
    err << "murex-match: " << bad.what() << " (murex-match -h shows the usage)\n";
    return 1;
  }
  if (options.help) {
    out << match_usage();
    return 0;
  }
  try {
    const Pattern_set patterns = read_pattern_set(options.patterns_file);
    if (!options.molecule_files.empty() && patterns.directed) {
      throw report::Report_error(options.patterns_file,
                                 "the patterns come from a run on directed graphs; molecules are undirected");
    }
    for (const std::string& path : options.molecule_files) format_of(options, path);
    const convert::Molecule_typing typing = reading_typing(options, patterns);
    refuse_input_as_output(options);

    Matrix_sink sink(out, options.out_file);
    Rejects rejects(options.rejects_file);
    Block_matcher blocks(options, patterns, sink, err);
    for (const std::string& path : options.data_files) match_data_file(path, blocks);
    for (const std::string& path : options.molecule_files) {
      match_molecule_file(options, typing, path, blocks, rejects, err);
    }
    blocks.finish();
    sink.finish();
    rejects.finish();
    if (options.out_file) {
      out << "murex-match: " << blocks.rows() << " graphs x " << patterns.patterns.size() << " patterns written to "
          << *options.out_file << '\n';
    }
    return 0;
  } catch (const std::exception& error) {
    // Report_error and the converter's Convert_error both say "<file>:<line>: <what>".
    err << "murex-match: error: " << error.what() << "\n";
  }
  return 1;
}

}  // namespace murex::match
