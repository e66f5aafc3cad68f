// Simulator: one running simulator, owning its state record and handing it,
// with the Terminal, to every routine. Several simulators can run side by
// side (tests do), since nothing lives in globals.
//
// The state layer (src/state) is the ground every subsystem stands on; it
// uses the platform layer alone.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/files/file_store.h"
#include "platform/files/output_files.h"
#include "platform/math/numeric.h"
#include "platform/terminal.h"
#include "state/sim_state.h"

namespace bathysim {

// The window's and the page's fast run are paced so that a person can stop
// it near a chosen moment: 400 steps a second is 100 times real time.
inline constexpr double kDefaultFastRunPace = 400;

// What a command left the program waiting for; the session takes it up
// with the next key (the pause) or the next line typed (the save's name).
enum class Awaiting { kNothing, kKey, kSaveName };

struct Simulator {
  Simulator(Terminal& terminal, FileStore store) : term(terminal), files(std::move(store)) {}

  SimState state;
  Terminal& term;
  // Where scenario and seafloor files are looked up and saves are written.
  FileStore files;

  // Steps completed since start-up (the headless clock and the runner read it).
  int64_t steps_completed = 0;
  // Called once start-up is done, right before the main cycle begins.
  std::function<void(const Simulator&)> after_start;
  // Stop after the panel refresh that follows this many steps (< 0: never).
  int64_t stop_after_steps = -1;
  // Called right after every simulation step, before the panel refresh.
  std::function<void(const Simulator&)> after_step;

  // The pace of the fast run in steps per second of wall time; 0 runs the
  // steps back to back (the headless runner). The window and the page pace
  // it, so that a person can stop it near a chosen moment.
  double fast_run_pace = 0;
  // When the next paced fast-run step may run, in the terminal's steady
  // seconds (< 0: no paced fast run under way).
  double next_paced_step = -1;

  // What start-up does with a scenario or seafloor file that cannot be
  // read: unset, the failure ends the run (the headless runner); set, it
  // is handed the message, the message is shown on the screen and
  // "input file:" is asked again (the window and the page).
  std::function<void(const std::string& message)> on_unreadable_scenario;

  // Told, once each, what was read or reached that the run goes on with
  // though it is hardly what was meant: items left over in a file, a line
  // out of shape, a traced field turned infinite or NaN. Never on the panel.
  std::function<void(const std::string& message)> on_warning;
  // Whether a traced field has turned infinite or NaN (told once).
  bool non_finite_told = false;

  // The vehicle's own noise, computed for every contact from the same speed
  // and sea state within a step: its two powers, remembered.
  RememberedPow own_noise_speed_power;
  RememberedPow own_noise_sea_power;

  // The files the program reads or writes besides the scenario's (the key
  // script, the recording, the trace, ...): a save never replaces one.
  std::vector<RoleFile> own_files;

  // Set by the pause and the save command, cleared by the session once the
  // key or the line has come.
  Awaiting awaiting = Awaiting::kNothing;
  // Steps completed when the last pause began (-1: none yet): a pause
  // leaves no mark in the state record, and the dive's events list it.
  int64_t last_pause_steps = -1;

  // Message shown at the save prompt in place of the prompt after a failed
  // or refused save, until the next save ("" when none).
  std::string save_message;
  // Whether a refused or failed save's message stands on the prompt row
  // where "output file:" was: the Esc that answers it clears it and ends
  // nothing.
  bool prompt_row_message_shown = false;
};

// Hands `message` to the simulator's warnings; "" says nothing.
inline void warn(const Simulator& sim, const std::string& message) {
  if (!message.empty() && sim.on_warning) sim.on_warning(message);
}

}  // namespace bathysim
