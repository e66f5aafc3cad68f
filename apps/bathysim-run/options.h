// The headless runner's command line: its options, their parsing and the
// text of --help.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace bathysim {

struct RunOptions {
  bool help = false;
  bool version = false;
  std::optional<int64_t> steps;
  std::optional<std::string> dir;
  std::optional<std::string> scenario;
  std::string keys_file;
  std::string replay_file;
  std::string trace_file;
  std::string screenshot_file;
  std::string text_file;
  std::string frames_dir;
  std::string audio_file;
  int64_t every = 0;
};

// A command line the runner cannot take; the message says what is wrong.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The options of `args` (the arguments after the program name); throws
// UsageError.
RunOptions parseRunOptions(const std::vector<std::string>& args);

// The synopsis lines, shown after a usage error.
std::string runnerUsage();
// The whole of --help: options, exit status, the key-script format and
// every key name a script may use.
std::string runnerHelp();

}  // namespace bathysim
