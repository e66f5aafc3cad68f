// Speed of the Terminal's busiest operations: formatted numbers, text,
// lines (with far ends), flood fill and the random generator.
#include <benchmark/benchmark.h>

#include "platform/backend.h"
#include "platform/image/font.h"
#include "platform/number_format.h"
#include "platform/terminal.h"

namespace bathysim {
namespace {

class QuietBackend : public TerminalBackend {};

// Members are built in declaration order, so backend and font exist before term is constructed
// from them and outlive it.
struct Bench {
  QuietBackend backend;
  Font font;
  Terminal term{backend, font};
};

void BM_FormatPicture(benchmark::State& state) {
  double v = -1234.5678;
  for (auto _ : state) {
    benchmark::DoNotOptimize(formatPicture("####.##", v));
    // Changes the digits on each pass; from -1234.5678 the value turns positive after 3337
    // additions.
    v += 0.37;
  }
}
BENCHMARK(BM_FormatPicture);

void BM_PrintUsingReadoutRow(benchmark::State& state) {
  Bench b;
  for (auto _ : state) {
    // Puts the cursor back each pass, so every print lands on the same cells instead of moving on.
    b.term.locate(1, 67);
    b.term.printUsing("####.##", 12.34);
  }
}
BENCHMARK(BM_PrintUsingReadoutRow);

void BM_DrawLineFarEnds(benchmark::State& state) {
  Bench b;
  for (auto _ : state) b.term.drawLine(-1e9, -1e9 + 240, 1e9, 1e9 + 240, 9);  // crosses the screen
}
BENCHMARK(BM_DrawLineFarEnds);

void BM_FloodFillWholeScreen(benchmark::State& state) {
  Bench b;
  int colour = 1;
  for (auto _ : state) {
    b.term.floodFill(320, 240, colour, 15);
    // Swaps 1 and 2 (3 - 1 = 2, 3 - 2 = 1), so no fill repeats the colour just laid down.
    colour = 3 - colour;
  }
}
BENCHMARK(BM_FloodFillWholeScreen);

void BM_Random01(benchmark::State& state) {
  Bench b;
  for (auto _ : state) benchmark::DoNotOptimize(b.term.random01());
}
BENCHMARK(BM_Random01);

}  // namespace
}  // namespace bathysim
