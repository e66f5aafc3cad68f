// SessionSnapshot: the whole of a session between two calls, as a value the
// caller owns: the state record, the terminal's contents (frame, text grid,
// colour, cursor, random generator, the cells' caches), the simulator's own
// members, the session's mode (a prompt and its line, a pause, the fast
// run's pacing), the keys still to come and the replay's clock. Restoring a
// snapshot taken after step K and running on to step N gives the same state
// records, trace lines and frames as running straight to N.
//
// The program's settings (the fast run's pace, the step to stop after, the
// files it names) stay those of the session restored into. The files are
// not part of it: the trace goes on appending after a restore (a trace
// written meanwhile is the caller's to cut at step K), a recording starts
// again at the snapshot's place (written anew up to the keys it held then),
// and the saves already made stay. The sound is the program's (StepSound copies
// as a whole) and is kept beside it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

#include "platform/keys/key_schedule.h"
#include "platform/line_editor.h"
#include "platform/math/numeric.h"
#include "platform/terminal.h"
#include "state/sim_state.h"
#include "state/simulator.h"

namespace bathysim {

struct SessionSnapshot {
  // The simulator.
  SimState state;
  TerminalContents terminal;
  int64_t steps_completed = 0;
  double next_paced_step = -1;
  bool non_finite_told = false;
  RememberedPow own_noise_speed_power;
  RememberedPow own_noise_sea_power;
  Awaiting awaiting = Awaiting::kNothing;
  int64_t last_pause_steps = -1;
  std::string save_message;

  // The session.
  bool virtual_clock = true;
  int phase = 0;
  LineEditor editor;
  bool started = false;
  bool waiting_for_key = false;
  KeySchedule schedule;
  std::deque<std::string> live_keys;
  std::string far_fetched;
  bool replaying = false;
  int64_t replay_end_steps = 0;
  double replay_step_interval = 0.25;
  std::string status_text;
  double replay_reading = 0;
  int64_t replay_step_seen = -1;
  double replay_step_seen_at = 0;
  // The key lines the recording held (a restore writes it anew up to them).
  size_t recorded_keys = 0;

  // The bytes it takes, its own and those it holds elsewhere.
  size_t bytes() const;
};

}  // namespace bathysim
