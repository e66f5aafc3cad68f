// The main cycle: refresh the readouts, poll the keyboard, decode the key,
// and let one simulation step run whenever the wall clock enters a new
// quarter second (or, in fast run, as soon as the pace allows).
#include <cmath>
#include <string>

#include "commands/commands.h"
#include "dynamics/dynamics.h"
#include "panel/panel.h"
#include "platform/math/float_flags.h"
#include "session/main_cycle.h"
#include "session/startup.h"
#include "state/program_end.h"

namespace bathysim {

bool stepGate(Simulator& sim) {
  SimState& s = sim.state;
  Terminal& t = sim.term;
  t.setColor(7);
  const double tick = std::floor(t.clockSeconds() * 4.0);
  if (tick == s.last_tick) return false;
  s.last_tick = static_cast<float>(std::floor(t.clockSeconds() * 4.0));
  return true;
}

bool pacedStepDue(Simulator& sim) {
  if (!(sim.fast_run_pace > 0)) return true;
  const double interval = 1.0 / sim.fast_run_pace;
  const double now = sim.term.steadySeconds();
  // At the start, and after falling behind (a slow step), the next step
  // runs at once; missed steps are not made up in a burst.
  if (sim.next_paced_step < 0 || sim.next_paced_step < now - interval) sim.next_paced_step = now;
  if (now < sim.next_paced_step) {
    sim.term.waitUntil(sim.next_paced_step);
    return false;
  }
  sim.next_paced_step += interval;
  return true;
}

void mainCycle(Simulator& sim) {
  SimState& s = sim.state;
  for (;;) {
    refreshReadouts(sim);
    if (sim.stop_after_steps >= 0 && sim.steps_completed >= sim.stop_after_steps) {
      throw ProgramEnd{0};
    }
    // `key` holds the last key taken since the previous step, so a step sees
    // the same whether the quarter second turned in the very pass that took
    // the key (a key script) or in a later, empty one (a person typing).
    s.key.clear();
    for (;;) {
      std::string key = sim.term.pollKey();
      bool taken = !key.empty();
      if (taken) s.key = std::move(key);
      if (s.fast_run == 1 && taken) {
        // The key that stops fast run is swallowed.
        s.fast_run = 0;
        s.key.clear();
        taken = false;
        sim.next_paced_step = -1;
        sim.term.setStatus("");
      }
      if (s.fast_run == 1) {
        // Between paced steps the keyboard is polled again, so a key ends
        // the fast run at once.
        if (pacedStepDue(sim)) break;
        continue;
      }
      if (taken) handleKeyboard(sim);
      if (stepGate(sim)) break;
      sim.term.idle();
    }
    // The flags say afterwards whether the step may have made an infinity
    // or a NaN (the session looks then).
    clearNonFiniteFlags();
    simulationStep(sim);
    ++sim.steps_completed;
    if (sim.after_step) sim.after_step(sim);
  }
}

int runProgram(Simulator& sim) {
  try {
    startUp(sim);
    if (sim.after_start) sim.after_start(sim);
    mainCycle(sim);
  } catch (const ProgramEnd& end) {
    return end.status;
  } catch (const InputEnded&) {
    return 0;
  }
  return 0;
}

}  // namespace bathysim
