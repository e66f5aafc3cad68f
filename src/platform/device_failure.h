// What the device layer throws. RunFailure: a device or a file cannot be
// used (a missing font, a window that will not open, an unreadable file or
// key script); its message names what and why, and the program prints it on
// standard error and exits with status 1. InputEnded: no key can ever come
// again (the key script ran out, the window was closed); the run then ends
// normally, as if the operator had quit.
#pragma once

#include <stdexcept>
#include <string>

namespace bathysim {

class RunFailure : public std::runtime_error {
 public:
  explicit RunFailure(const std::string& message) : std::runtime_error(message) {}
};

struct InputEnded {};

}  // namespace bathysim
