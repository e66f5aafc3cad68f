// Benchmarks of the map window: the whole map, a centred map and the
// seafloor view over a sloped seafloor with a detected contact.
#include <benchmark/benchmark.h>

#include <vector>

#include "backends/headless/headless_backend.h"
#include "environment/environment.h"
#include "panel/map/map_view.h"
#include "platform/image/font.h"

namespace bathysim {
namespace {

// A simulator on the headless backend over a seafloor that runs through
// every depth band: shallow in the south-west, 1000 m in the north-east.
struct MapBench {
  MapBench()
      : font(Font::loadSystemFont()),
        backend(),
        term(backend, font),
        sim(term, FileStore()) {
    SimState& s = sim.state;
    for (int n = 0; n <= 100; ++n)
      for (int e = 0; e <= 100; ++e) s.depth_grid[gridIndex(e, n)] = static_cast<int16_t>(-20 + 6 * n + 4 * e);
    s.grid_scale = 100;
    s.north = 50;
    s.east = 50;
    s.heading = 0.3f;
    s.depth = 400;
    s.map_zoom = 6;
    s.fathometer_on = 1;
    s.proximity_power = 0.6f;
  }
  int64_t sim_steps = 0;
  Font font;
  HeadlessBackend backend;
  Terminal term;
  Simulator sim;
};

void BM_WholeMap(benchmark::State& state) {
  MapBench bench;
  for (auto _ : state) drawMap(bench.sim);
}
BENCHMARK(BM_WholeMap)->Unit(benchmark::kMillisecond);

void BM_CentredMap(benchmark::State& state) {
  MapBench bench;
  bench.sim.state.map_centred = 1;
  bench.sim.state.map_centre_north = 50;
  bench.sim.state.map_centre_east = 50;
  bench.sim.state.map_zoom = static_cast<float>(state.range(0));
  for (auto _ : state) drawMap(bench.sim);
}
BENCHMARK(BM_CentredMap)->Arg(1)->Arg(6)->Arg(50)->Unit(benchmark::kMillisecond);

void BM_SeafloorView(benchmark::State& state) {
  MapBench bench;
  SimState& s = bench.sim.state;
  s.contact_detected[1] = 1;
  s.contact_colour[1] = 14;
  s.contact_view[1][0] = 3;
  s.contact_relative_bearing[1] = 0.2f;
  s.contact_depth[1] = 460;
  for (auto _ : state) drawSeafloorView(bench.sim);
}
BENCHMARK(BM_SeafloorView)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bathysim
