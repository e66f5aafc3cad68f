// The page's debrief of a recording: the timeline (session/debrief_timeline.h)
// on the page's timers. Each turn plays on toward the step the wall clock
// has reached at the speed chosen (4 steps a second times it), lets the
// scout run ahead for a few milliseconds while it has not run the whole
// recording, hands the canvas the frame and tells the page where it is.
// The page's slider seeks, its buttons play, pause and take over.
#pragma once

#include <emscripten.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "backends/web/web_backend.h"
#include "page_loop.h"
#include "platform/math/numeric.h"
#include "session/debrief_timeline.h"

namespace bathysim {

// The step on show, the last step, whether it plays and how fast, and the
// steps the scout has run (the profile drawn so far).
EM_JS(void, page_debrief_state, (double shown, double last, int playing, double speed, double scouted), {
  if (Module.bathysimDebriefState) Module.bathysimDebriefState(shown, last, playing !== 0, speed, scouted);
});

class PageDebrief {
 public:
  static constexpr double kStepsPerSecond = 4;

  PageDebrief(WebBackend& canvas, std::unique_ptr<DebriefTimeline> timeline)
      : canvas_(canvas), timeline_(std::move(timeline)) {}

  DebriefTimeline& timeline() { return *timeline_; }
  bool playing() const { return playing_; }
  // Whether the steps running now are played (not those of a seek).
  bool playingSteps() const { return playing_steps_; }

  // Plays from the step on show (from the start when it is the last) at
  // `speed` times the recording's own pace.
  void play(double speed) {
    speed_ = std::clamp(speed, 1.0, 100.0);
    if (timeline_->shown() >= timeline_->lastStep()) timeline_->seek(0);
    playing_ = timeline_->shown() < timeline_->lastStep();
    play_from_step_ = timeline_->shown();
    play_from_time_ = canvas_.steadySeconds();
    turn();
  }
  void pause() {
    playing_ = false;
    turn();
  }
  // Shows `step`; a play goes on from there.
  void seek(double step) {
    timeline_->seek(truncatedInt64(std::clamp(step, 0.0, static_cast<double>(timeline_->lastStep()))));
    play_from_step_ = timeline_->shown();
    play_from_time_ = canvas_.steadySeconds();
    show();
    turn();
  }

  // The session on show, handed to the operator at the step shown.
  std::unique_ptr<Session> takeOver(std::optional<Session::TakeOverRecording> record) {
    playing_ = false;
    return timeline_->takeOver(std::move(record));
  }

  void turn() {
    constexpr double kTurnSeconds = 0.010;
    constexpr double kScoutSeconds = 0.008;
    const double now = canvas_.steadySeconds();
    if (playing_) {
      const auto due = play_from_step_ + static_cast<int64_t>((now - play_from_time_) * kStepsPerSecond * speed_);
      playing_steps_ = true;
      timeline_->playToward(std::min(due, timeline_->lastStep()), now + kTurnSeconds);
      playing_steps_ = false;
      if (timeline_->shown() >= timeline_->lastStep()) playing_ = false;
    }
    const bool scouting = timeline_->scout(kScoutSeconds);
    show();
    if (scouting) {
      page_next_turn(0);
    } else if (playing_) {
      // The next step's time, at least the browser's shortest wait.
      const double next = play_from_time_ + static_cast<double>(timeline_->shown() + 1 - play_from_step_) /
                                                (kStepsPerSecond * speed_);
      page_next_turn(std::max(0.0, (next - canvas_.steadySeconds()) * 1000.0));
    }
  }

 private:
  void show() {
    canvas_.showIfChanged();
    page_debrief_state(static_cast<double>(timeline_->shown()), static_cast<double>(timeline_->lastStep()),
                       playing_ ? 1 : 0, speed_, static_cast<double>(timeline_->scoutedSteps()));
  }

  WebBackend& canvas_;
  std::unique_ptr<DebriefTimeline> timeline_;
  bool playing_ = false;
  bool playing_steps_ = false;
  double speed_ = 1;
  int64_t play_from_step_ = 0;
  double play_from_time_ = 0;
};

}  // namespace bathysim
