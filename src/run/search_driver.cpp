#include "run/search_driver.h"

#include <chrono>
#include <iostream>
#include <memory>
#include <sstream>
#include <streambuf>
#include <string_view>
#include <vector>

#include "eval/chunk_evaluation.h"
#include "eval/good_pair_evaluation.h"
#include "eval/good_pair_list.h"
#include "search/search_state.h"
#include "canonical/canonical_label_strategy.h"
#include "pair/canonical_label_cache.h"
#include "base/fatal.h"
#include "pair/murex_factory.h"
#include "run/next_beam.h"
#include "run/parameter.h"
#include "base/replaced_file.h"
#include "run/selector.h"

namespace murex {
namespace {

long long clock_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

double seconds(long long ms) { return static_cast<double>(ms) / 1000.0; }

void unable_to_write_warning(const char* file_name) {
  warning(std::string("Warning: Unable to write ") + file_name);
}

// The times timelog.out reports, in milliseconds of a steady clock.
struct Run_times {
  long long start = clock_ms();
  long long read_done = 0;
  long long cloning = 0;  // summed over the iterations

  // The whole log, collected in memory: it replaces timelog.out at the end,
  // so that an interrupted run leaves the previous log whole.
  std::string log(long long end) const {
    std::ostringstream out;
    out << "Read data : " << seconds(read_done - start) << " s\n";
    out << "Chunk= " << seconds(end - read_done) << " s\n";
    out << "Clone= " << seconds(cloning) << " s\n";
    out << "ALL= " << seconds(end - start) << " s" << '\n';
    return std::move(out).str();
  }
};

// A stream buffer that hands its bytes to a replaced file a block at a time,
// so that good_pair.out (tens of megabytes for long chains, whose codes are
// mostly zeros) is never held whole in memory. A flush of the stream writes
// nothing (the good-pair list flushes after every entry); the bytes go out as
// the block fills and at `finish`. Once a write fails the file is given up
// and every later byte is refused, which sets the stream's badbit.
class Replaced_file_buffer final : public std::streambuf {
 public:
  explicit Replaced_file_buffer(Replaced_file& file) : file_(file), block_(std::size_t{1} << 16) { restart(); }
  // Writes what the block holds; false when any write failed.
  bool finish() { return write_block(); }

 protected:
  int_type overflow(int_type c) override {
    if (!write_block()) return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
  }

 private:
  void restart() { setp(block_.data(), block_.data() + block_.size()); }
  bool write_block() {
    const std::string_view bytes(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    restart();
    return file_.write(bytes);
  }

  Replaced_file& file_;
  std::vector<char> block_;
};

// What the initial status report says about the run.
Run_settings run_settings() {
  const Parameter& parameter = Parameter::instance();
  Run_settings settings;
  settings.directed = parameter.is_directed() == 1;
  settings.subgraph = parameter.is_subgraph() == 1;
  settings.has_test_file = parameter.has_test_file() == 1;
  settings.test_file_name = parameter.get_test_file_name();
  return settings;
}

}  // namespace

std::unique_ptr<Search_state> read_first_branch() {
  const Parameter& parameter = Parameter::instance();
  const Murex_factory& factory = *Factory_holder::instance().get();
  Data_files files;
  files.class_file_names.reserve(parameter.get_class_count());
  for (std::uint32_t i = 0; i < parameter.get_class_count(); ++i) {
    files.class_file_names.push_back(parameter.get_class_file_name(i));
  }
  files.undirected = parameter.is_directed() == 0;
  files.make_graph = [&factory](std::int32_t number) { return factory.create_graph(number); };
  auto branch = std::make_unique<Search_state>(files);
  std::vector<std::uint32_t> graph_counts;
  graph_counts.reserve(parameter.get_class_count());
  for (std::uint32_t i = 0; i < parameter.get_class_count(); ++i) {
    graph_counts.push_back(static_cast<std::uint32_t>(branch->database(i).size()));
  }
  Chunk_evaluation_holder::instance().set_graph_counts(graph_counts);
  Good_pair_evaluation_holder::instance().set_graph_counts(std::move(graph_counts));
  return branch;
}

void release_process_objects() {
  Parameter::release();
  Good_pair_list::release();
  Canonical_label_strategy_holder::release();
  Factory_holder::release();
  Chunk_evaluation_holder::release();
  Good_pair_evaluation_holder::release();
  Canonical_label_cache::release();
}

int run_search() {
  Run_times times;

  std::cout << "Read data " << std::flush;
  std::vector<std::unique_ptr<Search_state>> branches;
  branches.push_back(read_first_branch());
  std::cout << "End\n";

  times.read_done = clock_ms();

  branches[0]->count_pairs();
  std::cout << "start\n";
  if (!branches[0]->write_initial_status("initial_status.out", run_settings())) {
    unable_to_write_warning("initial_status.out");
  }

  const std::uint32_t beam_width = Parameter::instance().get_beam_width();
  for (;;) {
    Selector selector;
    std::cout << "Select " << std::flush;
    for (auto& branch : branches) {
      Branch_offers offers(selector, branch.get(), beam_width);
      branch->offer(offers);
    }
    std::cout << "end\n";
    if (selector.size() == 0) break;

    std::cout << "Clone " << std::flush;
    const long long clone_start = clock_ms();
    Beam<Search_state> beam = next_beam(branches, selector);
    branches = std::move(beam.branches);
    std::cout << "end\n";
    times.cloning += clock_ms() - clone_start;

    std::cout << "Chunk " << std::flush;
    for (std::size_t b = 0; b < branches.size(); ++b) {
      std::cout << b << ' ' << std::flush;
      branches[b]->chunk(*beam.pair_types[b]);
    }
    std::cout << "end\n";
  }

  if (!replace_file("timelog.out", times.log(clock_ms()))) unable_to_write_warning("timelog.out");

  bool good_pairs_written = false;
  {
    Replaced_file file("good_pair.out");
    if (file.ok()) {
      Replaced_file_buffer buffer(file);
      std::ostream good_pairs(&buffer);
      Good_pair_list::instance().write(good_pairs);
      good_pairs_written = good_pairs && buffer.finish() && file.commit();
    }
  }  // a temporary not committed is removed here, before the run ends
  if (!good_pairs_written) fatal("Error: Unable to write good_pair.out");
  std::cout << "\nDone.\n";
  std::cout.flush();
  return 0;
}

}  // namespace murex
