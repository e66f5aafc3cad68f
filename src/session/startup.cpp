// The start-up sequence: glyph tables, drawing priorities, the scenario
// prompt, the two files, the random seed and the start values, then the
// static panel.
#include "session/startup.h"

#include <optional>
#include <string_view>

#include "dynamics/dynamics.h"
#include "panel/panel.h"
#include "scenario/scenario_files.h"
#include "state/program_end.h"

namespace bathysim {

namespace {

void setColourRanks(SimState& s) {
  s.colour_rank.fill(0);
  s.colour_rank[8] = 2;
  s.colour_rank[1] = 1;
  s.colour_rank[9] = 3;
  s.colour_rank[3] = 4;
  s.colour_rank[11] = 5;
  s.colour_rank[7] = 6;
  s.colour_rank[15] = 7;
}

// The reason the last answer could not be opened, shown below the prompt
// in words that fit between column 10 and the right edge.
void showUnreadable(Terminal& t, std::string_view message) {
  constexpr int kColumn = 10;
  constexpr size_t kWidth = 80 - kColumn;
  t.clearScreen();
  t.setColor(12);
  int row = 5;
  while (!message.empty() && row <= 28) {
    size_t cut = message.size();
    if (cut > kWidth) {
      cut = message.rfind(' ', kWidth);
      if (cut == std::string_view::npos || cut == 0) cut = kWidth;
    }
    t.locate(row++, kColumn);
    t.printText(message.substr(0, cut));
    message.remove_prefix(cut);
    while (!message.empty() && message.front() == ' ') message.remove_prefix(1);
  }
  t.setColor(7);
}

}  // namespace

void setStartValues(SimState& s) {
  s.left_pod_dir = 1;
  s.centre_pod_dir = 1;
  s.right_pod_dir = 1;
  s.map_zoom = 6;
  s.hull_mass = 5366000;
  s.weight_count = 20;
  s.auto_trim = 1;
  s.pi = 3.141593f;
  s.cursor_bearing = 0;
  s.plot_interval = 1;
  s.battery_charge = 999000;
  s.battery_temperature = 25;
  s.heading_mark = headingMark(s.heading);
  setColourRanks(s);
}

void beginStartUp(Simulator& sim) {
  SimState& s = sim.state;
  fillGlyphTables(s);
  setColourRanks(s);
  sim.term.locate(3, 10);
}

bool openScenario(Simulator& sim, const std::optional<std::string>& answer) {
  SimState& s = sim.state;
  Terminal& t = sim.term;
  if (!answer) endProgram(sim);
  s.scenario_name = answer->empty() ? std::string("setup") : answer->substr(0, 8);
  try {
    readScenario(sim);
    t.seedRandom(static_cast<double>(s.random_seed));
    s.left_pod_dir = 1;
    s.centre_pod_dir = 1;
    s.right_pod_dir = 1;
    t.clearScreen();
    readSeafloor(sim);
    return true;
  } catch (const RunFailure& failure) {
    if (!sim.on_unreadable_scenario) throw;
    sim.on_unreadable_scenario(failure.what());
    showUnreadable(t, failure.what());
  }
  // What the failed attempt read is forgotten before the prompt is asked again.
  s = SimState();
  beginStartUp(sim);
  return false;
}

void finishStartUp(Simulator& sim) {
  setStartValues(sim.state);
  drawStaticPanel(sim);
}

}  // namespace bathysim
