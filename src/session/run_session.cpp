// One run of the simulator, wired the same way for every program: the font,
// then the files the session writes (so that one that cannot be made is
// reported before anything shows), the replay over the backend, the
// terminal, the simulator and its hooks.
#include "session/run_session.h"

#include <utility>

#include "backends/replay/replay_backend.h"
#include "commands/save_command.h"
#include "platform/image/font.h"
#include "platform/math/float_flags.h"
#include "scenario/scenario_extremes.h"
#include "platform/terminal.h"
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

}  // namespace

int runSession(TerminalBackend& backend, SessionOptions options) {
  const Font font = Font::loadSystemFont();
  RecordingSink recording;
  if (!options.record_file.empty()) {
    recording = openRecordingFile(options.record_file, "bathysim " BATHYSIM_VERSION);
  }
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
  if (recording) {
    recorder.emplace(sim, std::move(recording),
                     [&sim, &options](const std::string& reason) {
                       showOnPromptRow(sim, "recording off: " + reason);
                       if (options.on_recording_failure) options.on_recording_failure(reason);
                     });
    term.setKeyListener(&*recorder);
  }
  // The scenario's far-fetched values, kept for the warning of a field
  // turned infinite or NaN.
  std::string far_fetched;
  sim.after_start = [&recorder, &options, &far_fetched](const Simulator& started) {
    far_fetched = farFetchedScenarioValues(started.state);
    if (recorder) recorder->sessionStarted();
    if (options.after_start) options.after_start(started);
  };
  sim.after_step = [&sim, &trace, &options, &far_fetched](const Simulator& done) {
    // The flags were cleared right before the step: only a step that may
    // have made an infinity or a NaN is looked through.
    if (!sim.non_finite_told && nonFiniteFlagsRaised()) {
      const std::string message = nonFiniteWarning(done.state, done.steps_completed, far_fetched);
      if (!message.empty()) {
        sim.non_finite_told = true;
        warn(sim, message);
      }
    }
    if (trace.enabled()) trace.add(done.state, done.steps_completed);
    if (options.after_step) options.after_step(done);
  };
  if (options.on_ready) options.on_ready(sim);

  const int status = runProgram(sim);
  term.setKeyListener(nullptr);
  if (recorder) recorder->sessionEnded();
  trace.close();
  if (options.after_run) options.after_run(sim);
  return status;
}

}  // namespace bathysim
