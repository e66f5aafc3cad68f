// bathysim-run: the headless runner. It runs the simulator's own start-up,
// main cycle, commands and step against a scripted keyboard and a virtual
// clock, and writes the state trace, the text grid and screenshots.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "backends/headless/headless_backend.h"
#include "options.h"
#include "platform/device_failure.h"
#include "platform/files/file_store.h"
#include "platform/printable_text.h"
#include "platform/keys/key_script.h"
#include "platform/version.h"
#include "progress.h"
#include "run_files.h"
#include "platform/files/output_files.h"
#include "sound_file.h"
#include "session/recording_reader.h"
#include "session/session.h"

namespace {

// Whether standard error goes to a person's terminal. Under node the C
// library's isatty says yes for every standard stream, so node is asked.
bool stderrIsTerminal() {
#ifdef __EMSCRIPTEN__
  return EM_ASM_INT({ return process.stderr.isTTY ? 1 : 0; }) == 1;
#else
  return isatty(STDERR_FILENO) == 1;
#endif
}

using namespace bathysim;

// The keys of a key script or a recording; memory that runs out while they
// are read or taken apart is said as such.
template <typename Parse>
auto readKeys(const std::string& path, const InputKind& kind, Parse parse) {
  try {
    std::string problem;
    std::optional<std::string> content = readInputFile(path, kind, &problem);
    if (!content) throw RunFailure(path + ": " + problem);
    return parse(*content, path);
  } catch (const std::bad_alloc&) {
    throw RunFailure(path + ": out of memory reading the " + std::string(kind.name));
  }
}

// What a run takes from its options and its key script or recording.
struct RunPlan {
  std::vector<ScriptedKey> keys;
  std::string scenario;
  int64_t steps = 0;
};

RunPlan planRun(const RunOptions& options) {
  RunPlan plan;
  std::optional<std::string> recorded_scenario;
  std::optional<int64_t> steps = options.steps;
  if (!options.replay_file.empty()) {
    Recording recording = readKeys(options.replay_file, kRecordingInput, parseRecording);
    plan.keys = std::move(recording.keys);
    recorded_scenario = recording.scenario;
    if (!options.scenario) {
      const std::string warning = missingScenarioWarning(recording, options.replay_file);
      if (!warning.empty()) std::cerr << "bathysim-run: warning: " << printableText(warning) << "\n";
    }
    if (!steps) steps = recording.end_steps;
  } else if (!options.keys_file.empty()) {
    plan.keys = readKeys(options.keys_file, kKeyScriptInput, parseKeyScript);
  }
  plan.scenario = options.scenario.value_or(recorded_scenario.value_or(""));
  // Typed at the prompt, an Esc in the name would end the run unsaid.
  if (holdsControlCharacter(plan.scenario)) {
    throw RunFailure((options.scenario ? std::string("--scenario") : options.replay_file) + ": the scenario name \"" +
                     printableText(plan.scenario) + "\" holds a control character");
  }
  plan.steps = *steps;
  return plan;
}

int run(const RunOptions& options, const char* argv0) {
  const std::string dir = options.dir.value_or(".");
  if (const std::string why = folderTypeProblem(dir); !why.empty()) {
    throw RunFailure("--dir " + dir + ": " + why);
  }
  RunPlan plan = planRun(options);
  SoundFile sound(options.audio_file, plan.steps);
  if (!options.frames_dir.empty()) {
    if (const std::string why = outputFolderProblem(options.frames_dir); !why.empty()) {
      throw RunFailure("--frames " + options.frames_dir + ": " + why);
    }
    std::filesystem::create_directories(options.frames_dir);
  }
  HeadlessBackend backend;
  SessionOptions session(FileStore::forProgram(argv0, dir));
  session.keys = std::move(plan.keys);
  session.typed_first = promptAnswer(plan.scenario);
  session.stop_after_steps = plan.steps;
  session.trace_file = options.trace_file;
  session.on_warning = [](const std::string& message) {
    std::cerr << "bathysim-run: warning: " << printableText(message) << "\n" << std::flush;
  };
  if (!options.replay_file.empty()) {
    session.on_unreadable_scenario = [&options](const std::string& message) {
      throw RunFailure(options.replay_file + ": cannot replay: " + message);
    };
  }
  session.inputs = runnerInputs(options);
  session.outputs = runnerOutputs(options);
  // A trace that cannot be written ends the run at that step, with the
  // other outputs as far as they got, and status 1.
  Simulator* running = nullptr;
  bool trace_failed = false;
  session.on_trace_failure = [&](const std::string& reason) {
    trace_failed = true;
    std::cerr << "bathysim-run: "
              << printableText(traceFailureMessage(options.trace_file, reason, running->steps_completed))
              << "\n";
    running->stop_after_steps = running->steps_completed;
  };
  // A long run shows how far it is on a terminal, and nowhere else.
  std::optional<RunProgress> progress;
  if (stderrIsTerminal()) progress.emplace(plan.steps);
  const auto started = std::chrono::steady_clock::now();
  session.after_step = [&](const Simulator& done) {
    if (progress) {
      const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - started;
      std::cerr << progress->update(done.steps_completed, wall.count()) << std::flush;
    }
    sound.addStep(done.state);
  };
  // A frame of --frames is the panel once refreshed after its step, as the
  // screenshot after as many steps.
  session.after_refresh = [&](const Simulator& done) {
    if (options.every > 0 && done.steps_completed % options.every == 0) {
      char name[32];
      std::snprintf(name, sizeof name, "step_%06lld.png",
                    static_cast<long long>(done.steps_completed));
      writeScreenshot(done.term.frame(), (std::filesystem::path(options.frames_dir) / name).string());
    }
  };
  session.after_run = [&](const Simulator& done) {
    if (progress) std::cerr << progress->finish() << std::flush;
    // Each output is written though one before it failed; the failures are
    // said together, in order.
    std::string failures;
    const auto attempt = [&failures](const auto& write) {
      try {
        write();
      } catch (const RunFailure& failure) {
        failures += (failures.empty() ? "" : "\nbathysim-run: ") + std::string(failure.what());
      }
    };
    attempt([&] { sound.write(); });
    attempt([&] {
      if (!options.screenshot_file.empty()) writeScreenshot(done.term.frame(), options.screenshot_file);
    });
    attempt([&] {
      if (!options.text_file.empty()) writeTextGrid(done.term.frame(), options.text_file);
    });
    if (!failures.empty()) throw RunFailure(failures);
  };
  Session run(backend, std::move(session));
  running = &run.simulator();
  // A block of steps at a time: under WebAssembly a function keeps the code
  // it was entered with for as long as it runs, so a session's cycle that
  // ran the whole dive in one call would stay in the engine's first, quick
  // translation and never reach its optimised one. Stopping at a step
  // limit changes nothing of the run (a key due then is handled before the
  // next step, as without it).
  constexpr int64_t kStepsPerAdvance = 4096;
  Advance done;
  do {
    done = run.advance(run.simulator().steps_completed + kStepsPerAdvance);
  } while (done.state != Advance::State::kEnded);
  return trace_failed ? 1 : done.status;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const RunOptions options = parseRunOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (options.help) {
      std::cout << runnerHelp();
      return 0;
    }
    if (options.version) {
      std::cout << versionText("bathysim-run");
      return 0;
    }
    return run(options, argv[0]);
  } catch (const UsageError& error) {
    std::cerr << "bathysim-run: " << printableText(error.what()) << "\n" << runnerUsage()
              << "(bathysim-run --help explains every option)\n";
    return 2;
  } catch (const RunFailure& failure) {
    std::cerr << "bathysim-run: " << printableText(failure.what()) << "\n";
    return 1;
  } catch (const std::bad_alloc&) {
    std::cerr << "bathysim-run: out of memory\n";
    return 1;
  } catch (const std::exception& error) {
    std::cerr << "bathysim-run: " << printableText(error.what()) << "\n";
    return 1;
  }
}
