#pragma once
// The one error type of murex-report: what is wrong, and where (a file and,
// when it is about one line, its 1-based number), shaped as every located
// error (text/located_error.h). The program prints it as
// "murex-report: error: <file>:<line>: <what>" and ends with status 1.

#include <cstddef>
#include <string>

#include "text/located_error.h"

namespace murex::report {

class Report_error : public Located_error {
 public:
  Report_error(const std::string& file, std::size_t line, const std::string& what)
      : Located_error(file, line, what) {}
  Report_error(const std::string& file, const std::string& what) : Located_error(file, 0, what) {}
};

}  // namespace murex::report
