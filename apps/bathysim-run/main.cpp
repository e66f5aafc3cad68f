// bathysim-run: the headless runner. It runs the simulator's own start-up,
// main cycle, commands and step against a scripted keyboard and a virtual
// clock, and writes the state trace, the text grid and screenshots.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "backends/headless/headless_backend.h"
#include "options.h"
#include "platform/files/file_store.h"
#include "platform/image/png_writer.h"
#include "platform/image/text_grid.h"
#include "platform/keys/key_script.h"
#include "progress.h"
#include "sound_file.h"
#include "session/main_cycle.h"
#include "session/recording_reader.h"
#include "session/startup.h"
#include "session/trace_file.h"
#include "state/program_end.h"
#include "state/simulator.h"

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

std::string readKeyScriptFile(const std::string& path) {
  std::optional<std::string> content = readFileContent(path);
  if (!content) throw RunFailure(path + ": cannot open the key script");
  return std::move(*content);
}

void writeFrame(const FrameBuffer& frame, const std::string& path) {
  const std::string problem = writePng(frame, path);
  if (!problem.empty()) throw RunFailure(path + ": " + problem);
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
    Recording recording = parseRecording(readKeyScriptFile(options.replay_file), options.replay_file);
    plan.keys = std::move(recording.keys);
    recorded_scenario = recording.scenario;
    if (!steps) steps = recording.end_steps;
  } else if (!options.keys_file.empty()) {
    plan.keys = parseKeyScript(readKeyScriptFile(options.keys_file), options.keys_file);
  }
  plan.scenario = options.scenario.value_or(recorded_scenario.value_or(""));
  plan.steps = *steps;
  return plan;
}

int run(const RunOptions& options, const char* argv0) {
  const std::string dir = options.dir.value_or(".");
  if (!std::filesystem::is_directory(dir)) {
    throw RunFailure("--dir " + dir + ": no such folder");
  }
  RunPlan plan = planRun(options);
  const Font font = Font::loadSystemFont();
  TraceFile trace(options.trace_file);
  SoundFile sound(options.audio_file);
  if (!options.frames_dir.empty()) std::filesystem::create_directories(options.frames_dir);

  int64_t steps_completed = 0;
  HeadlessBackend backend(std::move(plan.keys), &steps_completed);
  backend.typeFirst(promptAnswer(plan.scenario));

  Terminal term(backend, font);
  Simulator sim(term, FileStore::forProgram(argv0, dir));
  sim.stop_after_steps = plan.steps;
  // A long run shows how far it is on a terminal, and nowhere else.
  std::optional<RunProgress> progress;
  if (stderrIsTerminal()) progress.emplace(plan.steps);
  const auto started = std::chrono::steady_clock::now();
  sim.after_step = [&](const Simulator& done) {
    steps_completed = done.steps_completed;
    if (progress) {
      const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - started;
      std::cerr << progress->update(done.steps_completed, wall.count()) << std::flush;
    }
    if (trace.enabled()) trace.add(done.state, done.steps_completed);
    sound.addStep(done.state);
    if (options.every > 0 && done.steps_completed % options.every == 0) {
      char name[32];
      std::snprintf(name, sizeof name, "step_%06lld.png",
                    static_cast<long long>(done.steps_completed));
      writeFrame(done.term.frame(), (std::filesystem::path(options.frames_dir) / name).string());
    }
  };

  const int status = runProgram(sim);
  if (progress) std::cerr << progress->finish() << std::flush;
  trace.close();
  sound.write();
  if (!options.screenshot_file.empty()) writeFrame(term.frame(), options.screenshot_file);
  if (!options.text_file.empty()) {
    std::ofstream out(options.text_file, std::ios::binary | std::ios::trunc);
    out << textGridUtf8(term.frame());
    if (!out) throw RunFailure(options.text_file + ": cannot write the text grid");
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const RunOptions options = parseRunOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (options.help) {
      std::cout << runnerHelp();
      return 0;
    }
    return run(options, argv[0]);
  } catch (const UsageError& error) {
    std::cerr << "bathysim-run: " << error.what() << "\n" << runnerUsage()
              << "(bathysim-run --help explains every option)\n";
    return 2;
  } catch (const RunFailure& failure) {
    std::cerr << "bathysim-run: " << failure.what() << "\n";
    return 1;
  } catch (const std::exception& error) {
    std::cerr << "bathysim-run: " << error.what() << "\n";
    return 1;
  }
}
