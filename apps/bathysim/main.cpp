// bathysim: the interactive simulator in its window.
//
// No arguments: open the window, ask for the scenario and run until the
// operator quits (status 0). "--pace N": fast-run steps per second of wall
// time (default 400, 0 back to back). "--help": usage and key card on
// standard output. A scenario that cannot be read is shown in the window
// (and on standard error) and the prompt asked again; a failure the program
// cannot recover from (a missing font, no display) is reported on standard
// error with status 1.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "core/program_end.h"
#include "core/simulator.h"
#include "core/startup.h"
#include "commands/key_card.h"
#include "help_text.h"
#include "terminal/font.h"
#include "terminal/sdl_backend.h"
#include "terminal/terminal.h"
#include "terminal/text_files.h"

namespace {

void print(std::FILE* out, std::string_view text) { std::fwrite(text.data(), 1, text.size(), out); }

// A window's fast run is paced so that a person can stop it near a
// chosen moment: 400 steps a second is 100 times real time.
constexpr double kDefaultPace = 400;

// The pace given to --pace: a number of steps per second, 0 or more.
std::optional<double> parsePace(const char* text) {
  errno = 0;
  char* end = nullptr;
  const double pace = std::strtod(text, &end);
  if (end == text || *end != '\0' || errno != 0 || !std::isfinite(pace) || pace < 0) return std::nullopt;
  return pace;
}

int run(const char* argv0, double pace) {
  using namespace bathysim;
  std::optional<SdlBackend> backend;
  // The window goes away before any message, so the message is the last
  // thing the operator sees.
  const auto fail = [&backend](const char* message) {
    if (backend) backend->close();
    std::fprintf(stderr, "bathysim: %s\n", message);
    return 1;
  };
  try {
    const Font font = Font::loadSystemFont();
    backend.emplace();
    Terminal term(*backend, font);
    Simulator sim(term, FileStore::forProgram(argv0));
    sim.fast_run_pace = pace;
    sim.on_unreadable_scenario = [](const std::string& message) {
      std::fprintf(stderr, "bathysim: %s\n", message.c_str());
    };
    const int status = runProgram(sim);
    backend->close();
    return status;
  } catch (const RunFailure& failure) {
    return fail(failure.what());
  } catch (const std::exception& failure) {
    return fail(failure.what());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  double pace = kDefaultPace;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help") {
      print(stdout, bathysim::kHelpText);
      print(stdout, bathysim::keyCardText());
      return 0;
    }
    std::optional<double> given;
    if (arg == "--pace" && i + 1 < argc) given = parsePace(argv[++i]);
    if (!given) {
      if (arg == "--pace")
        std::fprintf(stderr, "bathysim: --pace takes a number of steps per second, 0 or more\n");
      else
        std::fprintf(stderr, "bathysim: unknown option %s\n", argv[i]);
      print(stderr, bathysim::kUsageLine);
      return 2;
    }
    pace = *given;
  }
  return run(argc > 0 ? argv[0] : "bathysim", pace);
}
