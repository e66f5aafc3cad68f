// The session's cycle, turned inside out: each call of advance picks the run
// up where the last one left it (at the start-up prompt, between two polls,
// in a pause, at the save prompt) and goes on until it would have to wait.
// The refresh, the poll, the decoding, the gate and the step follow each
// other exactly as in a cycle that waits.
#include "session/session.h"

#include <cmath>
#include <filesystem>
#include <string_view>
#include <utility>

#include "commands/commands.h"
#include "commands/save_command.h"
#include "dynamics/dynamics.h"
#include "panel/panel.h"
#include "platform/device_failure.h"
#include "platform/files/file_names.h"
#include "platform/math/float_flags.h"
#include "platform/version.h"
#include "scenario/scenario_extremes.h"
#include "session/recording_writer.h"
#include "session/startup.h"
#include "session/trace_file.h"
#include "session/trace_writer.h"
#include "state/program_end.h"

namespace bathysim {

namespace {

// Keys not yet taken beyond this many are dropped, as a PC keyboard buffer does.
constexpr size_t kKeyBufferSize = 256;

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
std::vector<RoleFile> checkedOutputs(const SessionOptions& options) {
  std::vector<RoleFile> outputs = sessionOutputs(options);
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
  return outputs;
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

Session::Session(TerminalBackend& platform, SessionOptions options)
    : platform_(platform),
      options_(std::move(options)),
      device_(*this, platform),
      font_(Font::loadSystemFont()),
      outputs_(checkedOutputs(options_)),
      term_(device_, font_),
      sim_(term_, options_.files),
      trace_(std::make_unique<TraceFile>(options_.trace_file, options_.trace_flush_size)),
      virtual_clock_(options_.clock == SessionClock::kVirtual) {
  sim_.own_files = options_.inputs;
  sim_.own_files.insert(sim_.own_files.end(), outputs_.begin(), outputs_.end());
  sim_.fast_run_pace = options_.fast_run_pace;
  sim_.stop_after_steps = options_.stop_after_steps;
  sim_.on_unreadable_scenario = options_.on_unreadable_scenario;
  // A warning passes through where the status is shown (the window's
  // title), and on to the program.
  sim_.on_warning = [this](const std::string& message) {
    term_.notify(message);
    if (options_.on_warning) options_.on_warning(message);
  };
  if (virtual_clock_) {
    schedule_.add(std::move(options_.keys));
    schedule_.typeFirst(options_.typed_first);
  } else if (options_.replay) {
    // The recording's keys, its answer at "input file:" first.
    replaying_ = true;
    schedule_.add(std::move(options_.replay->keys));
    schedule_.typeFirst(options_.replay->answer);
    replay_end_steps_ = options_.replay->end_steps;
    replay_step_interval_ = 0.25 / options_.replay_speed;
    platform_.setStatus("replay");
    // The recording's saves land in the working folder as they did when it
    // was made, but never over a file of the operator's that they would change.
    sim_.files.keepSavesAside(SavesAside::make("bathysim-replay"), true, [this](const std::string& name) {
      sim_.on_warning(diskFileName(name) + ": kept as it was; the replay's save of it is not written there");
    });
  } else {
    for (const std::string& key : options_.typed_first) live_keys_.push_back(key);
  }
  if (!options_.record_file.empty() || options_.record_sink) {
    makeRecorder();
  }
  beginStartUp(sim_);
  editor_.begin(term_, kScenarioPrompt);
}

Session::~Session() = default;

void Session::makeRecorder() {
  recorder_ = std::make_unique<SessionRecorder>(
      sim_, [this](std::string_view line) { return recording_(line); },
      [this](const std::string& reason) {
        showOnPromptRow(sim_, "recording off: " + reason);
        if (options_.on_recording_failure) options_.on_recording_failure(reason);
      });
}

std::string Session::restartRecording() {
  // A sink is handed the lines again; a file is made anew under its name.
  if (recording_path_.empty()) return "";
  try {
    recording_ = openRecordingFile(recording_path_, "bathysim " + std::string(kVersion));
  } catch (const RunFailure& failure) {
    return failure.what();
  }
  return "";
}

void Session::takeOver(std::optional<TakeOverRecording> record) {
  if (!virtual_clock_ || phase_ == Phase::kEnded) return;
  // The recording's file first: when it cannot be made nothing changes.
  if (record && !record->file.empty()) {
    recording_ = openRecordingFile(record->file, "bathysim " + std::string(kVersion));
    recording_path_ = record->file;
    // A save never replaces the recording.
    sim_.own_files.push_back({"the recording", record->file});
  } else if (record) {
    recording_ = std::move(record->sink);
    recording_path_.clear();
  }
  virtual_clock_ = false;
  sim_.files.savesToWorkFolder();
  schedule_.clear();
  live_keys_.clear();
  step_limit_ = kNoStepLimit;
  if (!record) return;
  makeRecorder();
  recorder_->startFrom(record->scenario, record->keys_before);
}

void Session::press(std::string key) {
  if (virtual_clock_) {
    schedule_.press(std::move(key), sim_.steps_completed);
  } else if (live_keys_.size() < kKeyBufferSize) {
    live_keys_.push_back(std::move(key));
  }
}

// --- the keys ---

std::optional<std::string> Session::pollKey() {
  if (virtual_clock_) return schedule_.takeDue(sim_.steps_completed);
  if (replaying_) {
    if (!live_keys_.empty()) {
      // The operator's key takes over; it does nothing else, but ends a fast
      // run as any key does (and is recorded as the key that ended it).
      std::string key = std::move(live_keys_.front());
      live_keys_.pop_front();
      if (sim_.state.fast_run == 1) {
        // Swallowed as the key that stops a fast run always is: a step
        // before the next key sees no key, as the replay of the recording will.
        sim_.state.fast_run = 0;
        sim_.state.key.clear();
        sim_.next_paced_step = -1;
        status_text_.clear();
        if (recorder_) recorder_->keyTaken(key);
      }
      handOver("taken over");
      return std::nullopt;
    }
    checkReplayEnd();
    if (!replaying_) return std::nullopt;
    return schedule_.takeDue(sim_.steps_completed);
  }
  if (live_keys_.empty()) return std::nullopt;
  std::string key = std::move(live_keys_.front());
  live_keys_.pop_front();
  return key;
}

std::optional<std::string> Session::waitKey() {
  if (virtual_clock_) return schedule_.takeNext();
  if (replaying_) {
    // In a pause or at a prompt the recording's next key comes at once,
    // whatever its step, as on the virtual clock.
    if (!live_keys_.empty()) {
      live_keys_.pop_front();
      handOver("taken over");
    } else if (!schedule_.empty()) {
      return schedule_.takeNext();
    } else {
      handOver("end of the replay");
    }
  }
  if (live_keys_.empty()) return std::nullopt;
  std::string key = std::move(live_keys_.front());
  live_keys_.pop_front();
  return key;
}

// --- the replay ---

void Session::checkReplayEnd() {
  if (replaying_ && schedule_.empty() && sim_.steps_completed >= replay_end_steps_) {
    handOver("end of the replay");
  }
}

void Session::handOver(const char* why) {
  replaying_ = false;
  sim_.files.savesToWorkFolder();
  schedule_.clear();
  platform_.setStatus(status_text_);
  platform_.notify(why);
}

void Session::setStatus(const std::string& text) {
  status_text_ = text;
  if (!replaying_) {
    platform_.setStatus(text);
    return;
  }
  platform_.setStatus(text.empty() ? std::string("replay") : "replay, " + text);
}

double Session::nextReplayStepAt(double now) {
  if (sim_.steps_completed != replay_step_seen_) {
    replay_step_seen_ = sim_.steps_completed;
    replay_step_seen_at_ = now;
  }
  return replay_step_seen_at_ + replay_step_interval_;
}

// --- the clock and the gate ---

double Session::clockNow() {
  const int64_t k = sim_.steps_completed;
  if (virtual_clock_) {
    // With the steps asked for done, the quarter second does not turn: the
    // keys handled then wait for the next step asked for.
    const bool hold = schedule_.due(k) || k >= step_limit_;
    return static_cast<double>(hold ? k : k + 1) * 0.25;
  }
  if (replaying_) {
    // The virtual clock, paced: until the next step is due it repeats its
    // last reading, which the gate has seen already.
    const bool key_due = schedule_.due(k);
    const double now = platform_.steadySeconds();
    if (key_due || catchingUp() || now >= nextReplayStepAt(now)) {
      replay_reading_ = static_cast<double>(key_due ? k : k + 1) * 0.25;
    }
    return replay_reading_;
  }
  return platform_.clockSeconds();
}

bool Session::stepGate() {
  SimState& s = sim_.state;
  term_.setColor(7);
  const float reading = Terminal::clockReading(clockNow());
  const double tick = std::floor(reading * 4.0);
  if (tick == s.last_tick) return false;
  s.last_tick = static_cast<float>(tick);
  return true;
}

bool Session::pacedStepDue(double now) {
  if (!(sim_.fast_run_pace > 0)) return true;
  const double interval = 1.0 / sim_.fast_run_pace;
  // At the start, and after falling behind (a slow step), the next step
  // runs at once; missed steps are not made up in a burst.
  if (sim_.next_paced_step < 0 || sim_.next_paced_step < now - interval) sim_.next_paced_step = now;
  if (now < sim_.next_paced_step) return false;
  sim_.next_paced_step += interval;
  return true;
}

// --- the cycle ---

Advance Session::waitForKey(int64_t from) {
  if (virtual_clock_ && options_.end_when_keys_run_out) {
    // No key can ever come: the run ends as if all its steps had completed.
    finish(0);
    return Advance{Advance::State::kEnded, sim_.steps_completed - from, 0, status_};
  }
  waiting_for_key_ = true;
  return Advance{Advance::State::kWaitingForKey, sim_.steps_completed - from, 0, 0};
}

Advance Session::advance(int64_t step_limit, double deadline) {
  if (phase_ == Phase::kEnded) return Advance{Advance::State::kEnded, 0, 0, status_};
  step_limit_ = step_limit;
  waiting_for_key_ = false;
  return mainCycle(deadline);
}

// startUp's prompt, then refresh, poll, decode, gate, step, until a wait.
Advance Session::mainCycle(double deadline) {
  const int64_t from = sim_.steps_completed;
  SimState& s = sim_.state;
  try {
    for (;;) {
      switch (phase_) {
        case Phase::kStartPrompt:
        case Phase::kSavePrompt: {
          std::optional<std::string> key = waitKey();
          if (!key) return waitForKey(from);
          const LineEditor::Result result = editor_.feed(term_, *key);
          if (result == LineEditor::Result::kEditing) break;
          if (recorder_) recorder_->lineRead(editor_.typed(), *key);
          const bool entered = result == LineEditor::Result::kEntered;
          if (phase_ == Phase::kSavePrompt) {
            sim_.awaiting = Awaiting::kNothing;
            saveScenarioAs(sim_, entered ? editor_.answer() : std::string());
            phase_ = Phase::kGate;
            break;
          }
          if (!openScenario(sim_, entered ? std::optional<std::string>(editor_.answer()) : std::nullopt)) {
            editor_.begin(term_, kScenarioPrompt);
            break;
          }
          finishStartUp(sim_);
          afterStart();
          phase_ = Phase::kCycleTop;
          break;
        }
        case Phase::kPaused: {
          std::optional<std::string> key = waitKey();
          if (!key) return waitForKey(from);
          // That key is kept in `key` but does nothing else.
          if (recorder_) recorder_->keyTaken(*key);
          s.key = std::move(*key);
          sim_.awaiting = Awaiting::kNothing;
          setStatus("");
          phase_ = Phase::kGate;
          break;
        }
        case Phase::kCycleTop:
          refreshReadouts(sim_);
          if (sim_.steps_completed > 0 && options_.after_refresh) options_.after_refresh(sim_);
          if (sim_.stop_after_steps >= 0 && sim_.steps_completed >= sim_.stop_after_steps) {
            throw ProgramEnd{0};
          }
          // `key` holds the last key taken since the previous step, so a
          // step sees the same whether the quarter second turned in the very
          // pass that took the key (a key script) or in a later, empty one
          // (a person typing).
          s.key.clear();
          phase_ = Phase::kPolling;
          if (options_.hold_at_refresh && virtual_clock_ && sim_.steps_completed >= step_limit_) {
            return Advance{Advance::State::kStepped, sim_.steps_completed - from, 0, 0};
          }
          break;
        case Phase::kPolling: {
          if (sim_.steps_completed > from && deadline != kNoDeadline && platform_.steadySeconds() >= deadline) {
            return Advance{Advance::State::kStepped, sim_.steps_completed - from, 0, 0};
          }
          std::optional<std::string> key = pollKey();
          if (!key && virtual_clock_ && sim_.steps_completed >= step_limit_) {
            return Advance{Advance::State::kStepped, sim_.steps_completed - from, 0, 0};
          }
          bool taken = key.has_value() && !key->empty();
          if (taken) {
            if (recorder_) recorder_->keyTaken(*key);
            s.key = std::move(*key);
          }
          if (s.fast_run == 1 && taken) {
            // The key that stops fast run is swallowed.
            s.fast_run = 0;
            s.key.clear();
            taken = false;
            sim_.next_paced_step = -1;
            setStatus("");
          }
          if (s.fast_run == 1) {
            const double now = sim_.fast_run_pace > 0 ? platform_.steadySeconds() : 0;
            if (catchingUp() || pacedStepDue(now)) {
              phase_ = Phase::kGate;
              goto step;
            }
            // Between paced steps the keyboard is polled again, so a key
            // ends the fast run at once.
            if (!live_keys_.empty()) break;
            return Advance{Advance::State::kWaitingUntil, sim_.steps_completed - from, sim_.next_paced_step, 0};
          }
          if (taken) {
            handleKeyboard(sim_);
            if (sim_.awaiting == Awaiting::kKey) {
              phase_ = Phase::kPaused;
              break;
            }
            if (sim_.awaiting == Awaiting::kSaveName) {
              editor_.begin(term_, kSavePrompt);
              phase_ = Phase::kSavePrompt;
              break;
            }
          }
          phase_ = Phase::kGate;
          break;
        }
        case Phase::kGate: {
          if (stepGate()) goto step;
          phase_ = Phase::kPolling;
          // Nothing to do until the clock enters the next quarter second or
          // a key arrives.
          if (virtual_clock_ || !live_keys_.empty()) break;
          if (replaying_) {
            if (schedule_.due(sim_.steps_completed) || catchingUp()) break;
            const double now = platform_.steadySeconds();
            return Advance{Advance::State::kWaitingUntil, sim_.steps_completed - from, nextReplayStepAt(now), 0};
          }
          const double now = platform_.clockSeconds();
          const double until_next_quarter = (std::floor(now * 4.0) + 1.0) / 4.0 - now;
          const double wait = until_next_quarter < 0 ? 0 : until_next_quarter > 0.25 ? 0.25 : until_next_quarter;
          return Advance{Advance::State::kWaitingUntil, sim_.steps_completed - from,
                         platform_.steadySeconds() + wait, 0};
        }
        case Phase::kEnded:
          return Advance{Advance::State::kEnded, sim_.steps_completed - from, 0, status_};
      }
      continue;
    step:
      // The flags say afterwards whether the step may have made an infinity
      // or a NaN (looked at after it).
      clearNonFiniteFlags();
      simulationStep(sim_);
      ++sim_.steps_completed;
      afterStep();
      phase_ = Phase::kCycleTop;
    }
  } catch (const ProgramEnd& end) {
    finish(end.status);
    return Advance{Advance::State::kEnded, sim_.steps_completed - from, 0, status_};
  }
}

void Session::close() {
  if (phase_ != Phase::kEnded) finish(0);
}

// --- around start-up and every step ---

void Session::afterStart() {
  checkOutputsAgainstScenario(sim_, options_, outputs_);
  // The scenario's far-fetched values, kept for the warning of a field
  // turned infinite or NaN.
  far_fetched_ = farFetchedScenarioValues(sim_.state);
  if (recorder_) {
    recording_ = options_.record_sink ? options_.record_sink
                                      : openRecordingFile(options_.record_file, "bathysim " + std::string(kVersion));
    if (!options_.record_sink) recording_path_ = options_.record_file;
    recorder_->sessionStarted();
  }
  trace_->open();
  started_ = true;
  if (options_.after_start) options_.after_start(sim_);
}

void Session::afterStep() {
  // The flags were cleared right before the step: only a step that may
  // have made an infinity or a NaN is looked through.
  if (!sim_.non_finite_told && nonFiniteFlagsRaised() && hasNonFiniteField(sim_.state)) {
    const std::string message = nonFiniteWarning(sim_.state, sim_.steps_completed, far_fetched_);
    if (!message.empty()) {
      sim_.non_finite_told = true;
      warn(sim_, message);
    }
  }
  if (trace_->enabled()) {
    const std::string reason = trace_->add(sim_.state, sim_.steps_completed);
    if (!reason.empty()) traceFailed(reason);
  }
  if (options_.after_step) options_.after_step(sim_);
}

void Session::traceFailed(const std::string& reason) {
  showOnPromptRow(sim_, "trace off: " + reason);
  if (options_.on_trace_failure) options_.on_trace_failure(reason);
}

void Session::finish(int status) {
  phase_ = Phase::kEnded;
  status_ = status;
  waiting_for_key_ = false;
  if (recorder_ && recording_) recorder_->sessionEnded();
  if (const std::string reason = trace_->close(); !reason.empty()) traceFailed(reason);
  if (options_.after_run) options_.after_run(sim_);
}

}  // namespace bathysim
