// runSession: one whole run of the simulator on a backend, wired the same
// way for every program (the window, the page, the page's virtual run, the
// headless runner): the recording, the replay, the trace, the hooks around
// start-up and every step. Each program keeps only its options and its way
// of reporting. The session layer sits on every other layer of src/ (of the
// backends, the headless and the replay one); only the programs use it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend.h"
#include "platform/files/file_store.h"
#include "platform/files/output_files.h"
#include "session/recording_reader.h"
#include "state/simulator.h"

namespace bathysim {

struct SessionOptions {
  explicit SessionOptions(FileStore store) : files(std::move(store)) {}

  // Where scenarios are looked up and saves are written.
  FileStore files;
  // Fast-run steps per second of wall time (0: back to back).
  double fast_run_pace = 0;
  // Stop after this many steps (< 0: when the program ends).
  int64_t stop_after_steps = -1;

  // A recording to play over the backend (its answer at "input file:"
  // first), `replay_speed` times as fast as it was made, until a key takes
  // over.
  std::optional<Recording> replay;
  double replay_speed = 1;

  // The recording of the session, written as it goes ("": none); one that
  // cannot be created fails the run before anything shows; it is made once
  // start-up has read the scenario. A line that
  // cannot be written later stops the recording: the prompt row says so and
  // `on_recording_failure` is told the reason.
  std::string record_file;
  std::function<void(const std::string& reason)> on_recording_failure;

  // The state trace, one line after every step, into this file ("": none).
  // A piece that cannot be written stops the trace and removes the file (no
  // partial trace is left under its name): the prompt row says
  // "trace off: REASON" and `on_trace_failure` is told the reason.
  std::string trace_file;
  size_t trace_flush_size = size_t{1} << 20;
  std::function<void(const std::string& reason)> on_trace_failure;

  // The program's other inputs (a key script, a recording) and outputs (a
  // screenshot, ...). No output may be an input, the scenario or its
  // seafloor, or another output: checked, with the recording and the trace,
  // before anything is written (the scenario's files once start-up has read
  // them); a clash fails the run (RunFailure) naming both.
  std::vector<RoleFile> inputs;
  std::vector<RoleFile> outputs;

  // Unset, an unreadable scenario or seafloor ends the run (RunFailure);
  // set, it is handed the message, the message is shown on the screen and
  // "input file:" is asked again.
  std::function<void(const std::string& message)> on_unreadable_scenario;

  // Told what the run goes on with though it is hardly what was meant, once
  // each: a scenario or seafloor file with items left over or a line out of
  // shape, the first step after which a traced field is infinite or NaN.
  // The warning is also shown where the status is (the window's title).
  std::function<void(const std::string& message)> on_warning;

  // Called once the simulator exists, before start-up (the page keeps its
  // terminal for the screenshot button).
  std::function<void(Simulator& sim)> on_ready;
  // Called once start-up is done, before the first step (a dive begins).
  std::function<void(const Simulator& sim)> after_start;
  // Called right after every step, once the trace has its line.
  std::function<void(const Simulator& sim)> after_step;
  // Called once the run has ended normally, with the last frame on show.
  std::function<void(const Simulator& sim)> after_run;
};

// Runs start-up and the main cycle on `backend` until the program ends and
// returns its exit status. A failure the run cannot recover from (a file it
// cannot create, an unreadable scenario with no one to take it) is thrown
// as RunFailure, after the files written so far are closed.
int runSession(TerminalBackend& backend, SessionOptions options);

}  // namespace bathysim
