// One run of the simulator, wired the same way for every program: the font,
// then the checks of the files the session writes (so that one that cannot
// be made, or that is one of its inputs, is reported before anything shows
// or is written), the replay over the backend, the terminal, the simulator
// and its hooks. The files themselves are made once start-up has read the
// scenario and its seafloor, and are checked against those two first.
#include "session/run_session.h"

#include <filesystem>
#include <string_view>
#include <utility>
#include <vector>

#include "backends/replay/replay_backend.h"
#include "commands/save_command.h"
#include "platform/device_failure.h"
#include "platform/files/output_files.h"
#include "platform/image/font.h"
#include "platform/math/float_flags.h"
#include "scenario/scenario_extremes.h"
#include "platform/terminal.h"
#include "platform/version.h"
#include "session/main_cycle.h"
#include "session/recording_writer.h"
#include "session/trace_file.h"
#include "session/trace_writer.h"

namespace bathysim {

namespace {

// "" when every traced field is finite; otherwise the step, the first field
// and the far-fetched scenario values that led there.
std::string nonFiniteWarning(const SimState& s, int64_t step, const std::string& far_fetched) {
  const NonFiniteFields found = nonFiniteFields(s);
  if (found.count == 0) return "";
  std::string message = "step " + std::to_string(step) + ": " + found.first + " is " + found.first_value;
  if (found.count > 1) {
    message += " (and " + std::to_string(found.count - 1) + (found.count == 2 ? " more field)" : " more fields)");
  }
  if (!far_fetched.empty()) message += "; the scenario's " + far_fetched;
  return message;
}

std::vector<RoleFile> sessionOutputs(const SessionOptions& options) {
  std::vector<RoleFile> outputs;
  if (!options.record_file.empty()) outputs.push_back({"the recording", options.record_file});
  if (!options.trace_file.empty()) outputs.push_back({"the trace", options.trace_file});
  outputs.insert(outputs.end(), options.outputs.begin(), options.outputs.end());
  return outputs;
}

// Before anything is written: every output can be written and none is an
// input named on the command line.
void checkOutputs(const SessionOptions& options, const std::vector<RoleFile>& outputs) {
  for (const RoleFile& out : outputs) {
    const std::string problem = outputProblem(out.path);
    if (!problem.empty()) throw RunFailure(out.path.string() + ": cannot write " + out.role + " (" + problem + ")");
  }
  const std::string clash = outputClash(options.inputs, outputs);
  if (!clash.empty()) throw RunFailure(clash);
  std::vector<std::filesystem::path> folders{options.files.workDir()};
  for (const RoleFile& out : outputs) {
    if (!isStreamTarget(out.path)) folders.push_back(folderOf(out.path));
  }
  removeStaleTemporariesIn(folders);
}

// Once start-up has read them: no output is the scenario or its seafloor.
void checkOutputsAgainstScenario(const Simulator& sim, const SessionOptions& options,
                                 const std::vector<RoleFile>& outputs) {
  std::vector<RoleFile> inputs = options.inputs;
  if (const auto scenario = sim.files.find(sim.state.scenario_name + ".sub")) {
    inputs.push_back({"the scenario", *scenario});
  }
  if (const auto seafloor = sim.files.find(sim.state.seafloor_name + ".sub")) {
    inputs.push_back({"the seafloor", *seafloor});
  }
  const std::string clash = outputClash(inputs, outputs);
  if (!clash.empty()) throw RunFailure(clash);
}

}  // namespace

int runSession(TerminalBackend& backend, SessionOptions options) {
  const Font font = Font::loadSystemFont();
  const std::vector<RoleFile> outputs = sessionOutputs(options);
  checkOutputs(options, outputs);
  // The files are made once start-up has read its own.
  RecordingSink recording;
  TraceFile trace(options.trace_file, options.trace_flush_size);

  std::optional<ReplayBackend> replay;
  if (options.replay) {
    replay.emplace(backend, std::move(options.replay->keys), nullptr, options.replay->end_steps,
                   options.replay_speed);
    replay->typeFirst(options.replay->answer);
  }
  TerminalBackend& keyboard = replay ? static_cast<TerminalBackend&>(*replay) : backend;
  Terminal term(keyboard, font);
  Simulator sim(term, std::move(options.files));
  sim.own_files = options.inputs;
  sim.own_files.insert(sim.own_files.end(), outputs.begin(), outputs.end());
  keyboard.followSteps(&sim.steps_completed);
  sim.fast_run_pace = options.fast_run_pace;
  sim.stop_after_steps = options.stop_after_steps;
  sim.on_unreadable_scenario = std::move(options.on_unreadable_scenario);
  // A warning passes through where the status is shown (the window's
  // title), and on to the program.
  sim.on_warning = [&sim, &options](const std::string& message) {
    sim.term.notify(message);
    if (options.on_warning) options.on_warning(message);
  };

  std::optional<SessionRecorder> recorder;
  if (!options.record_file.empty()) {
    recorder.emplace(
        sim, [&recording](std::string_view line) { return recording(line); },
        [&sim, &options](const std::string& reason) {
          showOnPromptRow(sim, "recording off: " + reason);
          if (options.on_recording_failure) options.on_recording_failure(reason);
        });
    term.setKeyListener(&*recorder);
  }
  const auto traceFailed = [&sim, &options](const std::string& reason) {
    showOnPromptRow(sim, "trace off: " + reason);
    if (options.on_trace_failure) options.on_trace_failure(reason);
  };
  // The scenario's far-fetched values, kept for the warning of a field
  // turned infinite or NaN.
  std::string far_fetched;
  sim.after_start = [&](const Simulator& started) {
    checkOutputsAgainstScenario(started, options, outputs);
    far_fetched = farFetchedScenarioValues(started.state);
    if (recorder) {
      recording = openRecordingFile(options.record_file, "bathysim " + std::string(kVersion));
      recorder->sessionStarted();
    }
    trace.open();
    if (options.after_start) options.after_start(started);
  };
  sim.after_step = [&](const Simulator& done) {
    // The flags were cleared right before the step: only a step that may
    // have made an infinity or a NaN is looked through.
    if (!sim.non_finite_told && nonFiniteFlagsRaised()) {
      const std::string message = nonFiniteWarning(done.state, done.steps_completed, far_fetched);
      if (!message.empty()) {
        sim.non_finite_told = true;
        warn(sim, message);
      }
    }
    if (trace.enabled()) {
      const std::string reason = trace.add(done.state, done.steps_completed);
      if (!reason.empty()) traceFailed(reason);
    }
    if (options.after_step) options.after_step(done);
  };
  if (options.on_ready) options.on_ready(sim);

  const int status = runProgram(sim);
  term.setKeyListener(nullptr);
  if (recorder && recording) recorder->sessionEnded();
  if (const std::string reason = trace.close(); !reason.empty()) traceFailed(reason);
  if (options.after_run) options.after_run(sim);
  return status;
}

}  // namespace bathysim
