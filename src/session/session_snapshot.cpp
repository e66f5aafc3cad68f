// Taking a session's snapshot and putting one back: every member that a
// later call reads, copied as it is.
#include "session/session_snapshot.h"

#include "session/session.h"

#include "session/recording_writer.h"

namespace bathysim {

namespace {

// Heap bytes of a string beyond the object itself (none for a short one).
size_t heldBy(const std::string& text) { return text.capacity() > sizeof(std::string) ? text.capacity() : 0; }

}  // namespace

size_t SessionSnapshot::bytes() const {
  size_t total = sizeof(*this);
  total += schedule.size() * sizeof(ScriptedKey);
  total += live_keys.size() * sizeof(std::string);
  total += heldBy(save_message) + heldBy(far_fetched) + heldBy(status_text) + heldBy(editor.typed());
  // The screen's pixels are kept on the heap (a thread's stack is small).
  total += terminal.frame_.pixels.capacity();
  return total;
}

template <typename SessionType, typename Snapshot, typename Copy>
void Session::pairWithSnapshot(SessionType& session, Snapshot& shot, Copy copy) {
  auto& sim = session.sim_;
  copy(sim.state, shot.state);
  copy(sim.steps_completed, shot.steps_completed);
  copy(sim.next_paced_step, shot.next_paced_step);
  copy(sim.non_finite_told, shot.non_finite_told);
  copy(sim.own_noise_speed_power, shot.own_noise_speed_power);
  copy(sim.own_noise_sea_power, shot.own_noise_sea_power);
  copy(sim.awaiting, shot.awaiting);
  copy(sim.last_pause_steps, shot.last_pause_steps);
  copy(sim.save_message, shot.save_message);
  copy(session.editor_, shot.editor);
  copy(session.waiting_for_key_, shot.waiting_for_key);
  copy(session.schedule_, shot.schedule);
  copy(session.live_keys_, shot.live_keys);
  copy(session.far_fetched_, shot.far_fetched);
  copy(session.replaying_, shot.replaying);
  copy(session.replay_end_steps_, shot.replay_end_steps);
  copy(session.replay_step_interval_, shot.replay_step_interval);
  copy(session.replay_reading_, shot.replay_reading);
  copy(session.replay_step_seen_, shot.replay_step_seen);
  copy(session.replay_step_seen_at_, shot.replay_step_seen_at);
}

SessionSnapshot Session::snapshot() const {
  SessionSnapshot shot;
  pairWithSnapshot(*this, shot, [](const auto& mine, auto& saved) { saved = mine; });
  shot.terminal = term_.contents();
  shot.virtual_clock = virtual_clock_;
  shot.phase = static_cast<int>(phase_);
  shot.started = started_;
  shot.status_text = status_text_;
  if (recorder_) shot.recorded_keys = recorder_->keysWritten();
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
  pairWithSnapshot(*this, shot, [](auto& mine, const auto& saved) { mine = saved; });
  term_.restoreContents(shot.terminal);
  phase_ = static_cast<Phase>(shot.phase);
  // The status shown is the snapshot's (a replay says so in front of it).
  setStatus(shot.status_text);
  if (recorder_ && recording_) recorder_->rewind(shot.recorded_keys, [this] { return restartRecording(); });
  return "";
}

}  // namespace bathysim
