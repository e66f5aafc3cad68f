// DebriefTimeline: a recording laid out as steps to go to. Two sessions
// made alike run the recording on the virtual clock, each advance holding
// at the panel refresh that follows its last step (what the runner shows
// when stopped there): the session on show, and a scout that runs the
// whole recording ahead in slices, keeping a snapshot every so many steps
// (thinned as it goes, so that they stay few) and the dive's digest
// (the depth after every step and the dive's marks, debrief_marks.h).
//
// The recording's saves are kept aside, a folder for each session
// (platform/files/saves_aside.h), never among the person's files; a snapshot
// keeps them as they stood. After the take-over the operator's saves go to
// the files as usual.
//
// Going to a step puts back the nearest snapshot at or before it when that
// is nearer than the step on show, and runs on from there. Taking over
// hands the session on show to the operator at the step shown, its
// recording (when wanted) the recording's keys before that step, then the
// operator's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/backend.h"
#include "session/debrief_marks.h"
#include "session/session.h"
#include "session/session_snapshot.h"

namespace bathysim {

class DebriefTimeline {
 public:
  // The marks of a repeating kind are kept to one in this share of the
  // recording (a column of the page's profile).
  static constexpr int64_t kProfileColumns = 640;

  struct Limits {
    int64_t first_spacing = 1000;  // steps between snapshots at first
    size_t most_snapshots = 64;    // beyond this the spacing doubles
  };

  // `options` name the files and the program's callbacks (those of the
  // session on show); the recording's keys and answer are set here. The
  // session on show runs on `platform`, the scout on a backend of its own.
  // Both start up at once; a recording that cannot start (its scenario
  // cannot be read) throws RunFailure.
  DebriefTimeline(TerminalBackend& platform, const SessionOptions& options, const Recording& recording);
  DebriefTimeline(TerminalBackend& platform, const SessionOptions& options, const Recording& recording,
                  Limits limits);

  // The step on show, and the last one can go to (the recording's end, or
  // the step where its replay stopped short: a pause with no key left, the
  // program's end).
  int64_t shown() const { return shown_->steps(); }
  int64_t lastStep() const { return last_step_; }

  // Shows `step` (held within 0 and lastStep()).
  void seek(int64_t step);
  // Runs the session on show on toward `step` until the platform's steady
  // clock passes `deadline`; true once it is there.
  bool playToward(int64_t step, double deadline);

  // The scout's next slice, for about `seconds`; false once it has run the
  // whole recording.
  bool scout(double seconds);
  bool scouted() const { return scouted_; }
  // The steps the scout has run: its digest covers them.
  int64_t scoutedSteps() const { return scout_->steps(); }

  // The depth after each step from step 1 on, and the dive's marks.
  const std::vector<float>& depths() const { return depths_; }
  const std::vector<DebriefMark>& marks() const { return marks_.marks(); }

  size_t snapshotCount() const { return snapshots_.size(); }
  size_t snapshotBytes() const;
  int64_t snapshotSpacing() const { return spacing_; }

  Session& session() { return *shown_; }

  // The operator takes over at the step on show (Session::takeOver), its
  // recording holding the recording's keys before that step; the session
  // is handed over and the timeline is done.
  std::unique_ptr<Session> takeOver(std::optional<Session::TakeOverRecording> record);

 private:
  // Runs `session` on to `step`; false when it cannot get there.
  // A snapshot of the scout and the dive's saves as they stood then.
  struct Kept {
    SessionSnapshot shot;
    SavesAside::Contents saves;
  };

  static bool runTo(Session& session, int64_t step, double deadline);
  const Kept* nearestAtOrBefore(int64_t step) const;
  void keep(Kept shot);

  Limits limits_;
  std::vector<ScriptedKey> keys_;
  std::optional<std::string> scenario_;
  int64_t last_step_ = 0;
  TerminalBackend scout_platform_;
  std::unique_ptr<Session> shown_;
  std::unique_ptr<Session> scout_;
  std::vector<Kept> snapshots_;  // by step, the first at step 0
  int64_t spacing_ = 1000;
  bool scouted_ = false;
  std::vector<float> depths_;
  DebriefMarks marks_;
};

}  // namespace bathysim
