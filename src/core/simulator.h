// Simulator: one running simulator, owning its state record and handing it,
// with the Terminal, to every routine. Several simulators can run side by
// side (tests do), since nothing lives in globals.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/sim_state.h"
#include "terminal/terminal.h"
#include "terminal/text_files.h"

namespace bathysim {

struct Simulator {
  Simulator(Terminal& terminal, FileStore store) : term(terminal), files(std::move(store)) {}

  SimState state;
  Terminal& term;
  // Where scenario and seafloor files are looked up and saves are written.
  FileStore files;

  // Steps completed since start-up (the headless clock and the runner read it).
  int64_t steps_completed = 0;
  // Stop after the panel refresh that follows this many steps (< 0: never).
  int64_t stop_after_steps = -1;
  // Called right after every simulation step, before the panel refresh.
  std::function<void(const Simulator&)> after_step;

  // Message shown at the save prompt in place of the prompt after a failed
  // or refused save, until the next save ("" when none).
  std::string save_message;
};

}  // namespace bathysim
