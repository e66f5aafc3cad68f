// bathysim: the interactive simulator in its window.
//
// Without options: open the window, ask for the scenario and run until the
// operator quits (status 0). "--pace N": fast-run steps per second of wall
// time (default 400, 0 back to back). "--record FILE.keys" writes the
// session as a key script as it goes, "--trace FILE.jsonl" the state after
// every step. "--replay FILE.keys [--speed X]" plays a recording in the
// window, X times as fast as it was made, until a key takes over; "--at N"
// watches it from step N on, the steps before run at once. "--mute"
// and "--volume 0..100" set the sound. "--help": usage and key card on standard output,
// "--version": the version. "--user-folder": the files are read and saved in
// the user's own folder (user_folder.h) instead of the current one. A scenario
// that cannot be read is shown in the window (and on standard error) and
// the prompt asked again; a failure the program cannot recover from (a
// missing font, no display, a recording that cannot be created) is reported
// on standard error with status 1, a bad option with status 2.
#include <cstdint>
#include <cstdio>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backends/sdl/sdl_backend.h"
#include "commands/key_card.h"
#include "help_text.h"
#include "options.h"
#include "user_folder.h"
#include "window_sound.h"
#include "platform/device_failure.h"
#include "platform/files/file_store.h"
#include "platform/printable_text.h"
#include "platform/version.h"
#include "session/recording_reader.h"
#include "session/session.h"
#include "window_loop.h"

namespace {

using namespace bathysim;

void print(std::FILE* out, std::string_view text) { std::fwrite(text.data(), 1, text.size(), out); }

Recording readRecording(const std::string& path) {
  try {
    std::string problem;
    const std::optional<std::string> content = readInputFile(path, kRecordingInput, &problem);
    if (!content) throw RunFailure(path + ": " + problem);
    return parseRecording(*content, path);
  } catch (const std::bad_alloc&) {
    throw RunFailure(path + ": out of memory reading the recording");
  }
}

int run(const WindowOptions& options, const char* argv0) {
  std::optional<SdlBackend> backend;
  // The window goes away before any message, so the message is the last
  // thing the operator sees.
  const auto fail = [&backend](const char* message) {
    if (backend) backend->close();
    std::fprintf(stderr, "bathysim: %s\n", printableText(message).c_str());
    return 1;
  };
  try {
    // The user's folder is made only once there is a display to dive on.
    if (options.user_folder) {
      backend.emplace();
      if (const std::string problem = enterUserFolder(); !problem.empty()) return fail(problem.c_str());
    }
    SessionOptions session(FileStore::forProgram(argv0));
    session.clock = SessionClock::kWall;
    session.fast_run_pace = options.pace;
    session.record_file = options.record_file;
    session.trace_file = options.trace_file;
    session.trace_flush_size = size_t{1} << 16;
    // A replay plays its recording in the window until the operator takes over.
    if (!options.replay_file.empty()) {
      session.replay = readRecording(options.replay_file);
      if (const std::string name = session.replay->scenario.value_or(""); holdsControlCharacter(name)) {
        throw RunFailure(options.replay_file + ": the scenario name \"" + name + "\" holds a control character");
      }
      session.inputs.push_back({"the recording to replay", options.replay_file});
    }
    const std::string replay_warning =
        session.replay ? missingScenarioWarning(*session.replay, options.replay_file) : std::string();
    if (!replay_warning.empty()) std::fprintf(stderr, "bathysim: warning: %s\n", printableText(replay_warning).c_str());
    session.on_trace_failure = [&options](const std::string& reason) {
      std::fprintf(stderr, "bathysim: %s: trace off (%s)\n", options.trace_file.c_str(), reason.c_str());
    };
    session.replay_speed = options.speed;
    session.replay_at_step = options.at_step;
    session.on_unreadable_scenario = [](const std::string& message) {
      std::fprintf(stderr, "bathysim: %s\n", printableText(message).c_str());
    };
    // The recording answered the prompt: its keys are never typed at another
    // one. It is refused, as the runner refuses it.
    if (session.replay) {
      session.on_unreadable_scenario = [&options](const std::string& message) {
        throw RunFailure(options.replay_file + ": cannot replay: " + message);
      };
    }
    // A warning is in the title for a few seconds as well (the session).
    session.on_warning = [](const std::string& message) {
      std::fprintf(stderr, "bathysim: warning: %s\n", printableText(message).c_str());
    };
    // The window opens once the session's files are made (SdlBackend opens
    // it when the terminal is attached), so that one that cannot be is
    // reported at once.
    if (!backend) backend.emplace();
    WindowSound sound(options.mute, options.volume);
    // The steps a replay runs up to its first watched step at once are not heard.
    session.after_step = [&sound, &options](const Simulator& done) {
      sound.afterStep(done.state, done.steps_completed > options.at_step);
    };
    Session run(*backend, std::move(session));
    if (!replay_warning.empty()) run.simulator().term.notify(replay_warning);
    const int status = runWindowLoop(*backend, run);
    sound.close();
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
  const std::optional<WindowOptions> options = parseWindowOptions(argc, argv);
  if (!options) {
    print(stderr, kUsageLine);
    return 2;
  }
  if (options->help) {
    print(stdout, kHelpText);
    print(stdout, keyCardText());
    return 0;
  }
  if (options->version) {
    print(stdout, versionText("bathysim"));
    return 0;
  }
  return run(*options, argc > 0 ? argv[0] : "bathysim");
}
