// Taking a session's snapshot and putting one back: every member that a
// later call reads, copied as it is.
#include "session/session_snapshot.h"

#include "session/session.h"

namespace bathysim {

namespace {

// Heap bytes of a string beyond the object itself (none for a short one).
size_t heldBy(const std::string& text) { return text.capacity() > sizeof(std::string) ? text.capacity() : 0; }

}  // namespace

size_t SessionSnapshot::bytes() const {
  size_t total = sizeof(*this);
  total += terminal.formatted_.capacity() * sizeof(TerminalContents::FormattedNumber);
  for (const auto& number : terminal.formatted_) total += heldBy(number.picture) + heldBy(number.text);
  total += schedule.size() * sizeof(ScriptedKey);
  total += live_keys.size() * sizeof(std::string);
  total += heldBy(save_message) + heldBy(far_fetched) + heldBy(status_text) + heldBy(editor.typed());
  return total;
}

SessionSnapshot Session::snapshot() const {
  SessionSnapshot shot;
  shot.state = sim_.state;
  shot.terminal = term_.contents();
  shot.steps_completed = sim_.steps_completed;
  shot.next_paced_step = sim_.next_paced_step;
  shot.non_finite_told = sim_.non_finite_told;
  shot.own_noise_speed_power = sim_.own_noise_speed_power;
  shot.own_noise_sea_power = sim_.own_noise_sea_power;
  shot.awaiting = sim_.awaiting;
  shot.save_message = sim_.save_message;

  shot.virtual_clock = virtual_clock_;
  shot.phase = static_cast<int>(phase_);
  shot.editor = editor_;
  shot.started = started_;
  shot.waiting_for_key = waiting_for_key_;
  shot.schedule = schedule_;
  shot.live_keys = live_keys_;
  shot.far_fetched = far_fetched_;
  shot.replaying = replaying_;
  shot.replay_end_steps = replay_end_steps_;
  shot.replay_step_interval = replay_step_interval_;
  shot.status_text = status_text_;
  shot.replay_reading = replay_reading_;
  shot.replay_step_seen = replay_step_seen_;
  shot.replay_step_seen_at = replay_step_seen_at_;
  return shot;
}

std::string Session::restore(const SessionSnapshot& shot) {
  if (phase_ == Phase::kEnded) return "the run has ended";
  if (shot.phase == static_cast<int>(Phase::kEnded)) return "the snapshot is of a run that had ended";
  if (shot.virtual_clock != virtual_clock_) return "the snapshot is of a run on the other clock";
  // Start-up opens the trace and starts the recording once: a session and
  // a snapshot on either side of it cannot be matched.
  if (shot.started != started_) {
    return started_ ? "the snapshot was taken before start-up was done"
                    : "the snapshot was taken after start-up, and this run has not started";
  }
  sim_.state = shot.state;
  term_.restoreContents(shot.terminal);
  sim_.steps_completed = shot.steps_completed;
  sim_.next_paced_step = shot.next_paced_step;
  sim_.non_finite_told = shot.non_finite_told;
  sim_.own_noise_speed_power = shot.own_noise_speed_power;
  sim_.own_noise_sea_power = shot.own_noise_sea_power;
  sim_.awaiting = shot.awaiting;
  sim_.save_message = shot.save_message;

  phase_ = static_cast<Phase>(shot.phase);
  editor_ = shot.editor;
  waiting_for_key_ = shot.waiting_for_key;
  schedule_ = shot.schedule;
  live_keys_ = shot.live_keys;
  far_fetched_ = shot.far_fetched;
  replaying_ = shot.replaying;
  replay_end_steps_ = shot.replay_end_steps;
  replay_step_interval_ = shot.replay_step_interval;
  replay_reading_ = shot.replay_reading;
  replay_step_seen_ = shot.replay_step_seen;
  replay_step_seen_at_ = shot.replay_step_seen_at;
  // The status shown is the snapshot's (a replay says so in front of it).
  setStatus(shot.status_text);
  return "";
}

}  // namespace bathysim
