// One run of the simulator, wired the same way for every program: the font,
// then the files the session writes (so that one that cannot be made is
// reported before anything shows), the replay over the backend, the
// terminal, the simulator and its hooks.
#include "session/run_session.h"

#include <utility>

#include "backends/replay/replay_backend.h"
#include "commands/save_command.h"
#include "platform/image/font.h"
#include "platform/terminal.h"
#include "platform/version.h"
#include "session/main_cycle.h"
#include "session/recording_writer.h"
#include "session/trace_file.h"

namespace bathysim {

int runSession(TerminalBackend& backend, SessionOptions options) {
  const Font font = Font::loadSystemFont();
  RecordingSink recording;
  if (!options.record_file.empty()) {
    recording = openRecordingFile(options.record_file, "bathysim " + std::string(kVersion));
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

  std::optional<SessionRecorder> recorder;
  if (recording) {
    recorder.emplace(sim, std::move(recording),
                     [&sim, &options](const std::string& reason) {
                       showOnPromptRow(sim, "recording off: " + reason);
                       if (options.on_recording_failure) options.on_recording_failure(reason);
                     });
    term.setKeyListener(&*recorder);
  }
  sim.after_start = [&recorder, &options](const Simulator& started) {
    if (recorder) recorder->sessionStarted();
    if (options.after_start) options.after_start(started);
  };
  sim.after_step = [&trace, &options](const Simulator& done) {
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
