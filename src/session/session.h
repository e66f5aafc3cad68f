// Session: one run of the simulator that its program steps. Every program
// owns its loop (the window's event wait, the page's timers, the runner's
// and the library's step counts) and calls the session: it feeds it keys
// and asks it to advance, and the session says what it did: stepped (how
// many), waiting for a key, waiting until a time, or ended with a status.
// Nothing in it waits. The prompts ("input file:", "output file:"), the
// line editor, the pause and the fast run's pacing are modes it is in
// between two calls; start-up, the main cycle (refresh, poll, decode, gate,
// step), the recording, the replay and the trace run inside it exactly in
// the order they always ran.
//
// Two clocks drive the quarter-second gate:
//   - the virtual clock (the runner, the library, the page's virtual run):
//     the keys come from a schedule, each once its step has been reached,
//     and with k steps completed the clock reads k quarter seconds while
//     keys for step k wait and k + 1 once none do (held at k once the steps
//     asked for are done), so every key of step k is handled before step
//     k + 1;
//   - the wall clock (the window, the page): the platform's time of day, the
//     operator's keys as they come; a recording may be replayed first on the
//     virtual clock paced by the steady clock, until a key takes over.
// The session layer sits on every other layer of src/; only the programs
// use it.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/backend.h"
#include "platform/files/file_store.h"
#include "platform/files/output_files.h"
#include "platform/image/font.h"
#include "platform/keys/key_schedule.h"
#include "platform/line_editor.h"
#include "platform/terminal.h"
#include "session/recording_reader.h"
#include "state/simulator.h"

namespace bathysim {

class SessionRecorder;
class TraceFile;
struct SessionSnapshot;

enum class SessionClock { kVirtual, kWall };

struct SessionOptions {
  explicit SessionOptions(FileStore store) : files(std::move(store)) {}

  // Where scenarios are looked up and saves are written.
  FileStore files;
  SessionClock clock = SessionClock::kVirtual;
  // The keys of a run on the virtual clock, at their steps.
  std::vector<ScriptedKey> keys;
  // Keys typed at the start-up prompt before any other (the scenario's name
  // and Enter, as promptAnswer gives them): first in the schedule, or, on
  // the wall clock, as if the operator had typed them.
  std::vector<std::string> typed_first;
  // On the virtual clock, a wait for a key (a prompt, a pause) with no key
  // left ends the run (the runner), or the session says it waits (the
  // library, which may press more).
  bool end_when_keys_run_out = true;

  // Fast-run steps per second of wall time (0: back to back).
  double fast_run_pace = 0;
  // Stop after the panel refresh that follows this many steps (< 0: when
  // the program ends).
  int64_t stop_after_steps = -1;
  // On the virtual clock, an advance whose steps are done returns right
  // after the panel refresh that follows its last step, before that step's
  // keys are taken: the panel is then what a run stopped there shows (a
  // debrief's step on show). Unset, the keys due then are handled first.
  bool hold_at_refresh = false;

  // On the wall clock: a recording to play first (its answer at "input
  // file:" first), `replay_speed` times as fast as it was made, until the
  // operator's first key takes over (the key does nothing else, but ends a
  // fast run as any key does) or the recording ends.
  std::optional<Recording> replay;
  double replay_speed = 1;
  // The replay is watched from this step on: up to it the steps run at once
  // (a fast run too), unpaced, as the runner runs them.
  int64_t replay_at_step = 0;

  // The recording of the session, written as it goes ("": none); one that
  // cannot be created fails the run before anything shows; it is made once
  // start-up has read the scenario. A line that cannot be written later
  // stops the recording: the prompt row says so and `on_recording_failure`
  // is told the reason.
  std::string record_file;
  std::function<void(const std::string& reason)> on_recording_failure;
  // Where the recording's lines go instead of a file, from its scenario
  // line on (a program keeping it elsewhere; the tests). After a restore
  // that goes back, the lines come again from the scenario line on.
  std::function<std::string(std::string_view line)> record_sink;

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

  // Called once start-up is done, before the first step (a dive begins).
  std::function<void(const Simulator& sim)> after_start;
  // Called right after every step, once the trace has its line.
  std::function<void(const Simulator& sim)> after_step;
  // Called after every panel refresh that follows a step, before the keys
  // are polled: the frame is then what a screenshot after as many steps shows.
  std::function<void(const Simulator& sim)> after_refresh;
  // Called once the run has ended normally, with the last frame on show; a
  // RunFailure thrown here passes out of the call that ended the run.
  std::function<void(const Simulator& sim)> after_run;
};

// What one call of Session::advance did.
struct Advance {
  enum class State {
    kStepped,        // ran the steps it could within the limits asked
    kWaitingForKey,  // a prompt or a pause, and no key is there
    kWaitingUntil,   // nothing to do before `until` (steady seconds) or a key
    kEnded,          // the program ended with `status`
  };
  State state = State::kStepped;
  int64_t steps = 0;  // steps completed during the call
  double until = 0;
  int status = 0;
};

class Session {
 public:
  static constexpr int64_t kNoStepLimit = std::numeric_limits<int64_t>::max();
  static constexpr double kNoDeadline = std::numeric_limits<double>::infinity();

  // Loads the font, checks every output the run will write (RunFailure
  // naming it when one cannot be, or is an input), builds the terminal on
  // `platform` (a window opens on it) and the simulator, and puts up the
  // start-up prompt. The files themselves are made once start-up has read
  // the scenario and its seafloor.
  Session(TerminalBackend& platform, SessionOptions options);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // A key pressed: on the wall clock the operator's (handled at the next
  // poll; a full keyboard buffer drops it), on the virtual clock one to
  // handle at the present step, after those already due.
  void press(std::string key);

  // Runs start-up and the main cycle until it must wait, the program ends,
  // `step_limit` steps have completed in all (the virtual clock then holds:
  // keys pressed meanwhile are handled before the next step), or, after a
  // step, the steady clock has passed `deadline` (a program's frame budget).
  // A RunFailure (a file that cannot be made, an unreadable scenario with
  // no one to take it) passes out; the session is then of no further use.
  Advance advance(int64_t step_limit = kNoStepLimit, double deadline = kNoDeadline);

  // Ends the run as the end of all input does (the window closed, the
  // library's close): status 0, the recording's end line, the trace closed.
  void close();

  // The whole session as it stands (session/session_snapshot.h), and one
  // put back: "" or why it cannot be (the session has ended, or the
  // snapshot is of another clock, or from the other side of start-up).
  // A session may take a snapshot of another made with the same options.
  // A recording going on starts again at the snapshot's place: it is
  // written anew up to the keys taken then.
  SessionSnapshot snapshot() const;
  std::string restore(const SessionSnapshot& snapshot);

  // On the virtual clock, between two calls: the operator takes over at the
  // present step. The keys still to come are dropped and the session goes
  // on on the wall clock, the operator's keys as they come. With `record`
  // (a file, or a sink when `record.file` is empty), the dive is recorded
  // from here as a new recording that holds `keys_before` (the keys taken
  // so far, at their steps) under the scenario line of `scenario`; a file
  // that cannot be made throws RunFailure.
  struct TakeOverRecording {
    std::string file;
    std::function<std::string(std::string_view line)> sink;
    std::string scenario;
    std::vector<ScriptedKey> keys_before;
  };
  void takeOver(std::optional<TakeOverRecording> record = std::nullopt);

  bool started() const { return started_; }
  bool ended() const { return phase_ == Phase::kEnded; }
  int status() const { return status_; }
  bool waitingForKey() const { return waiting_for_key_; }
  bool replaying() const { return replaying_; }
  int64_t steps() const { return sim_.steps_completed; }
  Simulator& simulator() { return sim_; }
  const Simulator& simulator() const { return sim_; }

 private:
  // The terminal's backend: the platform's, but the program's status goes
  // through the session (a replay says so in front of it).
  class Device : public TerminalBackend {
   public:
    Device(Session& session, TerminalBackend& platform) : session_(session), platform_(platform) {}
    void attach(const FrameBuffer& frame) override { platform_.attach(frame); }
    double clockSeconds() override { return platform_.clockSeconds(); }
    double steadySeconds() override { return platform_.steadySeconds(); }
    void setStatus(std::string_view text) override { session_.setStatus(std::string(text)); }
    void notify(std::string_view text) override { platform_.notify(text); }

   private:
    Session& session_;
    TerminalBackend& platform_;
  };

  enum class Phase { kStartPrompt, kCycleTop, kPolling, kGate, kPaused, kSavePrompt, kEnded };

  // Start-up's prompt and the main cycle from where the last call left them.
  Advance mainCycle(double deadline);
  // The keys: a poll between steps, and the wait of a prompt or a pause.
  std::optional<std::string> pollKey();
  std::optional<std::string> waitKey();
  // The raw clock the quarter-second gate reads, in seconds.
  double clockNow();
  bool stepGate();
  // In fast run: whether the pace lets the next step run now.
  bool pacedStepDue(double now);
  // The replay: when the step after the present one is due, its end.
  double nextReplayStepAt(double now);
  void checkReplayEnd();
  // Whether the replay is still running up to the step it is watched from.
  bool catchingUp() const { return replaying_ && sim_.steps_completed < options_.replay_at_step; }
  void handOver(const char* why);
  void setStatus(const std::string& text);
  void makeRecorder();
  // The recording begun again after a restore that went back: "" or why not.
  std::string restartRecording();

  void afterStart();
  void afterStep();
  void finish(int status);
  void traceFailed(const std::string& reason);
  // What an advance says when the program must wait for a key.
  Advance waitForKey(int64_t from);
  // Every member a snapshot keeps beside its place in the snapshot, handed
  // to `copy` (one list for taking a snapshot and for putting one back).
  template <typename SessionType, typename Snapshot, typename Copy>
  static void pairWithSnapshot(SessionType& session, Snapshot& shot, Copy copy);

  TerminalBackend& platform_;
  SessionOptions options_;
  Device device_;
  Font font_;
  std::vector<RoleFile> outputs_;
  Terminal term_;
  Simulator sim_;
  std::unique_ptr<TraceFile> trace_;
  std::unique_ptr<SessionRecorder> recorder_;
  std::function<std::string(std::string_view line)> recording_;
  std::string recording_path_;  // the recording's file ("": a sink)
  std::string far_fetched_;

  Phase phase_ = Phase::kStartPrompt;
  LineEditor editor_;
  bool started_ = false;
  bool waiting_for_key_ = false;
  int status_ = 0;
  int64_t step_limit_ = kNoStepLimit;

  bool virtual_clock_ = true;
  KeySchedule schedule_;
  std::deque<std::string> live_keys_;

  // The replay on the wall clock.
  bool replaying_ = false;
  int64_t replay_end_steps_ = 0;
  double replay_step_interval_ = 0.25;
  std::string status_text_;
  double replay_reading_ = 0;  // the replay clock's last reading (start-up's tick is 0)
  int64_t replay_step_seen_ = -1;
  double replay_step_seen_at_ = 0;
};

}  // namespace bathysim
