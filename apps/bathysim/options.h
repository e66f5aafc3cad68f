// The window program's command line.
#pragma once

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "state/simulator.h"

namespace bathysim {

struct WindowOptions {
  bool help = false;
  bool version = false;        // --version: the version alone
  bool user_folder = false;    // --user-folder: work in the user's own data folder
  double pace = kDefaultFastRunPace;  // --pace: fast-run steps per second, 0 back to back
  std::string record_file;     // --record: the session as a key script
  std::string trace_file;      // --trace: the state after every step
  std::string replay_file;     // --replay: a recording to watch
  double speed = 1;            // --speed: times real time while replaying
  int64_t at_step = 0;         // --at: the replay watched from this step on
  bool mute = false;           // --mute: no sound
  int volume = 100;            // --volume: 0..100
};

// The pace given to --pace: a number of steps per second, 0 or more.
inline std::optional<double> parsePace(const char* text) {
  errno = 0;
  char* end = nullptr;
  const double pace = std::strtod(text, &end);
  if (end == text || *end != '\0' || errno != 0 || !std::isfinite(pace) || pace < 0) return std::nullopt;
  return pace;
}

// The options, or nothing (after a message on standard error) when they are
// not valid.
inline std::optional<WindowOptions> parseWindowOptions(int argc, char** argv) {
  WindowOptions options;
  std::vector<std::string_view> given;
  for (int i = 1; i < argc; ++i) {
    const std::string_view option = argv[i];
    // A second value would silently take the place of the first.
    if (option.size() > 2 && option.substr(0, 2) == "--") {
      if (std::find(given.begin(), given.end(), option) != given.end()) {
        std::fprintf(stderr, "bathysim: %s is given twice\n", argv[i]);
        return std::nullopt;
      }
      given.push_back(option);
    }
    if (option == "--help") {
      options.help = true;
      continue;
    }
    if (option == "--version") {
      options.version = true;
      continue;
    }
    if (option == "--user-folder") {
      options.user_folder = true;
      continue;
    }
    if (option == "--pace") {
      const std::optional<double> pace = i + 1 < argc ? parsePace(argv[++i]) : std::nullopt;
      if (!pace) {
        std::fprintf(stderr, "bathysim: --pace takes a number of steps per second, 0 or more\n");
        return std::nullopt;
      }
      options.pace = *pace;
      continue;
    }
    if (option == "--speed") {
      const std::optional<double> speed = i + 1 < argc ? parsePace(argv[++i]) : std::nullopt;
      if (!speed || !(*speed > 0)) {
        std::fprintf(stderr, "bathysim: --speed takes a number above 0 (times real time)\n");
        return std::nullopt;
      }
      options.speed = *speed;
      continue;
    }
    if (option == "--at") {
      const std::optional<double> at = i + 1 < argc ? parsePace(argv[++i]) : std::nullopt;
      if (!at || *at != std::floor(*at) || *at >= 9.0e18) {
        std::fprintf(stderr, "bathysim: --at takes a step number, 0 or more\n");
        return std::nullopt;
      }
      options.at_step = static_cast<int64_t>(*at);
      continue;
    }
    if (option == "--mute") {
      options.mute = true;
      continue;
    }
    if (option == "--volume") {
      const std::optional<double> volume = i + 1 < argc ? parsePace(argv[++i]) : std::nullopt;
      if (!volume || *volume > 100 || *volume != std::floor(*volume)) {
        std::fprintf(stderr, "bathysim: --volume takes a whole number 0..100\n");
        return std::nullopt;
      }
      options.volume = static_cast<int>(*volume);
      continue;
    }
    std::string* file = nullptr;
    if (option == "--record") file = &options.record_file;
    else if (option == "--trace") file = &options.trace_file;
    else if (option == "--replay") file = &options.replay_file;
    if (file == nullptr) {
      std::fprintf(stderr, "bathysim: unknown option %s\n", argv[i]);
      return std::nullopt;
    }
    if (i + 1 >= argc || std::string_view(argv[i + 1]).empty()) {
      std::fprintf(stderr, "bathysim: %s needs a file name\n", argv[i]);
      return std::nullopt;
    }
    *file = argv[++i];
  }
  // The options that only say how to watch a replay.
  for (const std::string_view replay_only : {"--speed", "--at"}) {
    const bool is_given = std::find(given.begin(), given.end(), replay_only) != given.end();
    if (is_given && options.replay_file.empty()) {
      std::fprintf(stderr, "bathysim: %.*s goes with --replay\n",
                   static_cast<int>(replay_only.size()), replay_only.data());
      return std::nullopt;
    }
  }
  return options;
}

}  // namespace bathysim
