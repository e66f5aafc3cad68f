// Speed of one whole simulation step with every sensor on (passive, active,
// fathometer, proximity at full power), the seafloor view shown and a ping
// every step; and of the contact and sonar phase alone. The sea is generated
// here: a rolling seafloor with a ridge and an island, two acoustic regions,
// and fifteen contacts of every kind around the vehicle.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "backends/headless/headless_backend.h"
#include "dynamics/dynamics.h"
#include "environment/environment.h"
#include "panel/panel.h"
#include "platform/image/font.h"
#include "scenario/scenario_files.h"
#include "session/startup.h"
#include "state/simulator.h"

namespace {

using namespace bathysim;

std::string generatedSeafloor() {
  std::string text = "50\r\n";
  char line[64];
  for (int n = 0; n <= 100; ++n) {
    for (int e = 0; e <= 100; ++e) {
      double depth = 450 + 250 * std::sin(e * 0.15) * std::cos(n * 0.11);
      if (std::abs(e - n) < 5) depth -= 200;                      // a ridge
      const bool island = std::hypot(e - 75.0, n - 25.0) < 6;    // land
      if (island) depth = -20;
      const int regions = island ? 4 : (e < 60 ? 3 : 1);
      std::snprintf(line, sizeof line, "%d,%d\r\n", static_cast<int>(depth), regions);
      text += line;
    }
  }
  return text;
}

std::string generatedScenario() {
  return " 1957 ,benchsea, 50 , 50 , .5 , 150 , 3 \r\n"
         " 26000 , 26000 , 815000 , 0 , 3 , 80 , 400 \r\n"
         " 100000 , 50000 , 100000 , 3 , 0 \r\n"
         " .000087 , 52 , 53 , 4 , 120 , 1 \r\n"
         " .000087 , 45 , 47 , 2 , 300 , 2.5 \r\n"
         " .000088 , 55 , 45 , 1.5 , 200 , 1.570796 \r\n"
         " .000088 , 40 , 60 , 5 , 90 , 4 \r\n"
         " .00007 , 50.3 , 50.2 , 0 , 400 , 0 \r\n"
         " .00007 , 48 , 52 , 0 , 450 , 0 \r\n"
         " .0002 , 60 , 58 , 0 , 80 , 0 \r\n"
         " .0005 , 35 , 40 , 0 , 300 , 0 \r\n"
         " .001 , 65 , 30 , 0 , 40 , 0 \r\n"
         " .0003 , 52 , 38 , 0 , 800 , 0 \r\n"
         " .0001 , 44 , 66 , 0 , 150 , 0 \r\n"
         "-1 , 50.5 , 50.5 , 0 , 150 , 0 \r\n"
         "-1 , 47 , 53 , 0 , 200 , 0 \r\n"
         " .002 , 58 , 42 , 0 , 10 , 0 \r\n"
         " .000087 , 30 , 70 , 8 , 50 , 3 \r\n"
         " 0 , 0 , 0 \r\n";
}

const Font& benchFont() {
  static const Font font = Font::loadSystemFont();
  return font;
}

// One simulator in the generated sea with all sensors on.
struct BenchSea {
  BenchSea()
      : term(backend, benchFont()), sim(term, FileStore()) {
    SimState& s = sim.state;
    parseScenario(generatedScenario(), "bench.sub", s);
    parseSeafloor(generatedSeafloor(), "benchsea.sub", s);
    term.seedRandom(static_cast<double>(s.random_seed));
    fillGlyphTables(s);
    setStartValues(s);
    drawStaticPanel(sim);
    s.passive_sonar_on = 1;
    s.active_sonar_on = 1;
    s.fathometer_on = 1;
    s.proximity_power = 1;
    s.plot_interval = 1;
    s.selected_contact = 1;
    drawSeafloorView(sim);
    s.seafloor_view_on = 1;
    start = s;
  }
  // Back to the starting situation every so often, so that a long run
  // keeps measuring the same sea rather than a vehicle lost off the grid.
  void restartEvery(int steps) {
    if (++since_start >= steps) {
      sim.state = start;
      since_start = 0;
    }
  }
  HeadlessBackend backend;
  Terminal term;
  Simulator sim;
  SimState start;
  int since_start = 0;
};

void BM_SimulationStepAllSensors(benchmark::State& state) {
  BenchSea sea;
  for (auto _ : state) {
    simulationStep(sea.sim);
    sea.restartEvery(4000);
  }
  state.SetItemsProcessed(state.iterations());  // items per second = steps per second
}
BENCHMARK(BM_SimulationStepAllSensors);

void BM_ContactPhaseWithPing(benchmark::State& state) {
  BenchSea sea;
  sea.start.ping_counter = 40;  // a due ping with the time tick
  sea.start.ping_due = 1;
  sea.sim.state = sea.start;
  for (auto _ : state) {
    contactAndSonarPhase(sea.sim);
    sea.restartEvery(4000);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ContactPhaseWithPing);

}  // namespace
