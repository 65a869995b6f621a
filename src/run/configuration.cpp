/*
 * Reads murex.ini line by line and installs the chunk and good-pair evaluation functions it names
 * into their process-wide holders. Blank_tokenizer splits each line at blanks. Empty lines and
 * lines starting with // are skipped. #CEVALFUNC and #GEVALFUNC lines pick a function and an
 * optional threshold, and any other keyword ends the run. The result tells whether both kinds got
 * a function together with a threshold.
 */
#include "run/configuration.h"

#include <cstdlib>
#include <fstream>
#include <memory>

#include "eval/chunk_evaluation.h"
#include "eval/good_pair_evaluation.h"
#include "base/fatal.h"
#include "text/lines.h"

namespace murex {
namespace {

// An unknown name gives null, and read_configuration then skips the line without an error.
std::unique_ptr<Chunk_evaluation_function> chunk_function(const std::string& name) {
  if (name == "frequency") return std::make_unique<Frequency>();
  if (name == "frequency_2") return std::make_unique<Frequency_2>();
  if (name == "frequency_3") return std::make_unique<Frequency_3>();
  if (name == "frequency_regarding_link") return std::make_unique<Frequency_regarding_link>();
  if (name == "frequency_regarding_link_2") return std::make_unique<Frequency_regarding_link_2>();
  if (name == "frequency_regarding_link_3") return std::make_unique<Frequency_regarding_link_3>();
  if (name == "gini") return std::make_unique<Gini>();
  return nullptr;
}

// strtod with no end pointer: text that is not a number reads as 0, and "1.5x" reads as 1.5.
double threshold_value(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

}  // namespace

std::size_t Tokenizer::read_line(std::istream& in) {
  tokens_.clear();
  // On a failed read the line is emptied, so tokenize reports zero tokens instead of reusing the
  // previous line.
  if (!murex::read_line(in, line_)) line_.clear();
  return tokenize();
}

std::size_t Blank_tokenizer::tokenize() {
  tokens_ = blank_separated(line_);
  return tokens_.size();
}

bool read_configuration(const std::string& file_name) {
  std::ifstream in(file_name, std::ios::binary);
  if (!in) fatal("Error: Unable to open murex.ini");
  bool chunk_set = false;
  bool good_pair_set = false;
  Blank_tokenizer tokenizer;
  while (in.peek() != std::char_traits<char>::eof()) {
    const std::size_t count = tokenizer.read_line(in);
    if (count == 0) continue;
    // The test is on the raw line, so // after leading blanks is not a comment and reaches the
    // keyword check, which ends the run.
    if (tokenizer.line().rfind("//", 0) == 0) continue;
    const std::string keyword = tokenizer.token(0);
    if (keyword == "#CEVALFUNC") {
      if (count < 2) continue;
      auto function = chunk_function(tokenizer.token(1));
      if (!function) continue;
      auto& holder = Chunk_evaluation_holder::instance();
      holder.set_function(std::move(function));
      // A function given without a threshold is still installed, but it does not count toward the
      // result.
      if (count >= 3) {
        holder.set_threshold(threshold_value(tokenizer.token(2)));
        chunk_set = true;
      }
    } else if (keyword == "#GEVALFUNC") {
      if (count < 2) continue;
      auto function = make_good_pair_function(tokenizer.token(1));
      if (!function) continue;
      auto& holder = Good_pair_evaluation_holder::instance();
      holder.set_function(std::move(function));
      if (count >= 3) {
        holder.set_threshold(threshold_value(tokenizer.token(2)));
        good_pair_set = true;
      }
    } else {
      fatal("Wrong murex.ini: " + tokenizer.line());
    }
  }
  // A directory opens but cannot be read: it is not a murex.ini without lines.
  if (in.bad()) fatal("Error: Unable to read murex.ini");
  return chunk_set && good_pair_set;
}

}  // namespace murex
