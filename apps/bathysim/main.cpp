// bathysim: the interactive simulator in its window.
//
// No arguments: open the window, ask for the scenario and run until the
// operator quits (status 0). "--help": usage and key card on standard output.
// A failure the program cannot recover from (a missing font, an unreadable
// scenario, no display) is reported on standard error with status 1.
#include <cstdio>
#include <exception>
#include <optional>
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

int run(const char* argv0) {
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
  if (argc == 2 && std::string_view(argv[1]) == "--help") {
    print(stdout, bathysim::kHelpText);
    print(stdout, bathysim::keyCardText());
    return 0;
  }
  if (argc > 1) {
    std::fprintf(stderr, "bathysim: takes no arguments but --help\n");
    print(stderr, bathysim::kUsageLine);
    return 2;
  }
  return run(argc > 0 ? argv[0] : "bathysim");
}
