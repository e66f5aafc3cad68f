// How a run ends: the quit command and the end of a scripted run throw
// ProgramEnd; a failure that the program cannot recover from (an unreadable
// scenario or seafloor file, a missing font) throws RunFailure, whose message
// the program prints on standard error before it exits with status 1.
#pragma once

#include <stdexcept>
#include <string>

namespace bathysim {

struct ProgramEnd {
  int status = 0;
};

class RunFailure : public std::runtime_error {
 public:
  explicit RunFailure(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace bathysim
