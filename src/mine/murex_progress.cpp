/*
 * Turns murex's output lines into a phase and a count of finished chunking steps, and counts the
 * patterns in good_pair.out text.
 */
#include "mine/murex_progress.h"

namespace murex::mine {

void Murex_progress::line(const std::string& text) {
  if (text.rfind("Read data", 0) == 0) {
    phase_ = Phase::counting;
  } else if (text == "start") {
    phase_ = Phase::searching;
  } else if (text.rfind("Chunk ", 0) == 0 && text.size() >= 3 && text.compare(text.size() - 3, 3, "end") == 0) {
    ++iterations_;
  } else if (text == "Done.") {
    phase_ = Phase::done;
  }
}

std::size_t patterns_in_good_pairs(const std::string& text) {
  std::size_t count = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (text.compare(start, 12, "evaluation= ") == 0) ++count;
    start = end + 1;
  }
  return count;
}

}  // namespace murex::mine
