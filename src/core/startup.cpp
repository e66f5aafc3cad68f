// The start-up sequence: glyph tables, drawing priorities, the scenario
// prompt, the two files, the random seed and the start values, then the
// static panel.
#include "core/startup.h"

#include "dynamics/dynamics.h"
#include "panel/panel.h"
#include "scenario/scenario_files.h"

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

void startUp(Simulator& sim) {
  SimState& s = sim.state;
  Terminal& t = sim.term;
  fillGlyphTables(s);
  setColourRanks(s);
  t.locate(3, 10);
  std::string answer = t.readLine("input file:");
  if (answer.empty()) answer = "setup";
  s.scenario_name = answer.substr(0, 8);
  readScenario(sim);
  t.seedRandom(static_cast<double>(s.random_seed));
  s.left_pod_dir = 1;
  s.centre_pod_dir = 1;
  s.right_pod_dir = 1;
  t.clearScreen();
  readSeafloor(sim);
  setStartValues(s);
  drawStaticPanel(sim);
}

}  // namespace bathysim
