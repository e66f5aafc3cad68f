// The debrief's timeline: the scout's snapshots, the seeks, the take-over.
#include "session/debrief_timeline.h"

#include <algorithm>

#include "platform/device_failure.h"

namespace bathysim {

namespace {

// Replays a recording in two sessions given the same keys and answer, one on show and one scouting
// ahead. The scout fills the depths, the marks and the snapshots; seeking moves the session on
// show, from one of those snapshots when that saves steps. Both sides share last_step_, which
// drops to the step reached when either replay stops early. The take-over moves the session on
// show out, so nothing that reads it may be called afterwards.
SessionOptions timelineOptions(SessionOptions options, const Recording& recording) {
  options.clock = SessionClock::kVirtual;
  options.keys = recording.keys;
  options.typed_first = recording.answer;
  options.replay.reset();
  options.hold_at_refresh = true;
  options.end_when_keys_run_out = false;
  options.stop_after_steps = -1;
  options.on_unreadable_scenario = nullptr;
  return options;
}

// The scout keeps nothing but its digest: no files, no program callbacks.
SessionOptions scoutOptions(const SessionOptions& shown) {
  // Built from the files alone rather than copied whole, so an option added later reaches the
  // scout only if it is copied here too.
  SessionOptions options(shown.files);
  options.clock = shown.clock;
  options.keys = shown.keys;
  options.typed_first = shown.typed_first;
  options.hold_at_refresh = true;
  options.end_when_keys_run_out = false;
  options.inputs = shown.inputs;
  return options;
}

}  // namespace

DebriefTimeline::DebriefTimeline(TerminalBackend& platform, const SessionOptions& options,
                                 const Recording& recording)
    : DebriefTimeline(platform, options, recording, Limits{}) {}

// The marks' thinning follows the recording's length: 64000 steps give one mark per 100 steps, and
// anything under 640 steps is held at 1.
DebriefTimeline::DebriefTimeline(TerminalBackend& platform, const SessionOptions& options,
                                 const Recording& recording, Limits limits)
    : limits_(limits),
      keys_(recording.keys),
      scenario_(recording.scenario),
      last_step_(recording.end_steps),
      spacing_(std::max<int64_t>(1, limits.first_spacing)),
      marks_(std::max<int64_t>(1, recording.end_steps / kProfileColumns)) {
  SessionOptions shown = timelineOptions(options, recording);
  SessionOptions scouting = scoutOptions(shown);
  // The recording's saves are the dive's, not the person's: each session
  // keeps them in a folder of its own until the take-over.
  shown.files.keepSavesAside(SavesAside::make("bathysim-debrief"));
  scouting.files.keepSavesAside(SavesAside::make("bathysim-debrief"));
  // The callback holds `this`, so the timeline must stay at its address while the scout runs. The
  // depth after step k lands in depths_[k - 1].
  scouting.after_step = [this](const Simulator& sim) {
    depths_.push_back(sim.state.depth);
    marks_.afterStep(sim);
  };
  shown_ = std::make_unique<Session>(platform, shown);
  scout_ = std::make_unique<Session>(scout_platform_, std::move(scouting));
  // Start-up, held at step 0: the first snapshot.
  runTo(*shown_, 0, Session::kNoDeadline);
  runTo(*scout_, 0, Session::kNoDeadline);
  if (!shown_->started() || !scout_->started()) throw RunFailure("the recording's dive could not start");
  snapshots_.push_back({scout_->snapshot(), {}});
  if (last_step_ == 0) scouted_ = true;
}

bool DebriefTimeline::runTo(Session& session, int64_t step, double deadline) {
  // A session that has not started already counts 0 steps, so started() is what makes the
  // constructor's runs to step 0 advance at all.
  while (session.steps() < step || !session.started()) {
    const Advance done = session.advance(step, deadline);
    if (done.state != Advance::State::kStepped) return false;
    if (deadline != Session::kNoDeadline && session.steps() < step) return false;
  }
  return true;
}

// The binary search needs the snapshots in step order, which scout() keeps by appending as it goes
// forward. With snapshots at 0, 1000 and 2000, step 1500 gives the one at 1000.
const DebriefTimeline::Kept* DebriefTimeline::nearestAtOrBefore(int64_t step) const {
  auto after = std::upper_bound(snapshots_.begin(), snapshots_.end(), step,
                                [](int64_t at, const Kept& kept) { return at < kept.shot.steps_completed; });
  return after == snapshots_.begin() ? nullptr : &*(after - 1);
}

void DebriefTimeline::seek(int64_t step) {
  step = std::clamp<int64_t>(step, 0, last_step_);
  if (step == shown()) return;
  const Kept* nearest = nearestAtOrBefore(step);
  // Going back needs a snapshot; going forward uses one only if it lies ahead of the step on show.
  // From step 2500 with one every 1000, step 2700 just runs on, while step 3200 restores 3000
  // first.
  if (nearest != nullptr && (step < shown() || nearest->shot.steps_completed > shown())) {
    shown_->restore(nearest->shot);
    // The dive's saves as they stood then: a later one read back is read
    // as it was when the dive got there.
    shown_->simulator().files.savesAside()->replaceContents(nearest->saves);
  }
  if (!runTo(*shown_, step, Session::kNoDeadline)) last_step_ = shown();
}

bool DebriefTimeline::playToward(int64_t step, double deadline) {
  step = std::clamp<int64_t>(step, 0, last_step_);
  // Going back ignores the deadline: seek() runs until it arrives or the replay stops.
  if (step <= shown()) {
    seek(step);
    return true;
  }
  const Advance done = shown_->advance(step, deadline);
  // An advance cut short by the deadline still reports kStepped, so running out of time does not
  // shorten the recording.
  if (done.state != Advance::State::kStepped) last_step_ = shown();
  return shown() >= step;
}

bool DebriefTimeline::scout(double seconds) {
  if (scouted_) return false;
  const double deadline = scout_platform_.steadySeconds() + seconds;
  for (;;) {
    // The next multiple of the spacing, capped at the end: from step 1500 with spacing 1000 it is
    // 2000, or 1800 if the recording ends there. It is worked out anew on each pass because keep()
    // may have doubled the spacing.
    const int64_t next = std::min(last_step_, (scout_->steps() / spacing_ + 1) * spacing_);
    const Advance done = scout_->advance(next, deadline);
    if (done.state != Advance::State::kStepped) {
      // The replay stops short: a pause with no key left, or the end.
      last_step_ = scout_->steps();
      scouted_ = true;
      return false;
    }
    if (scout_->steps() < next) return true;  // the slice is over
    // An end that is no multiple of the spacing gets no snapshot.
    if (next % spacing_ == 0) keep({scout_->snapshot(), scout_->simulator().files.savesAside()->contents()});
    if (next >= last_step_) {
      scouted_ = true;
      return false;
    }
    if (scout_platform_.steadySeconds() >= deadline) return true;
  }
}

// With the default limits the 65th snapshot, at step 64000, doubles the spacing to 2000 and leaves
// 33, from step 0 to step 64000.
void DebriefTimeline::keep(Kept shot) {
  snapshots_.push_back(std::move(shot));
  if (snapshots_.size() <= limits_.most_snapshots) return;
  // Twice the spacing: every other one goes (step 0's stays).
  spacing_ *= 2;
  std::vector<Kept> kept;
  for (Kept& kept_shot : snapshots_) {
    if (kept_shot.shot.steps_completed % spacing_ == 0) kept.push_back(std::move(kept_shot));
  }
  snapshots_ = std::move(kept);
}

size_t DebriefTimeline::snapshotBytes() const {
  size_t total = 0;
  for (const Kept& kept : snapshots_) {
    total += kept.shot.bytes();
    for (const auto& [name, content] : kept.saves) total += name.size() + content.size();
  }
  return total;
}

std::unique_ptr<Session> DebriefTimeline::takeOver(std::optional<Session::TakeOverRecording> record) {
  if (record) {
    record->scenario = scenario_.value_or("");
    record->keys_before.clear();
    for (const ScriptedKey& key : keys_) {
      // A key at the step on show itself is left out, as the operator acts from there: at step 300
      // the keys of steps up to 299 are kept.
      if (key.step < shown()) record->keys_before.push_back(key);
    }
  }
  shown_->takeOver(std::move(record));
  return std::move(shown_);
}

}  // namespace bathysim
