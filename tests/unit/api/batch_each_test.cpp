// A caller's own work on each simulator of a batch (bathysim_batch_each):
// every simulator's job runs once, on any pool, and may press, step and
// reset its own simulator as a lone one would; a failure names its
// simulator and the others' statuses are kept.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "bathysim/bathysim.h"

namespace {

struct Work {
  bathysim_batch* batch = nullptr;
  std::vector<std::atomic<int>> calls;
  std::vector<double> depths;
  int failing = -1;
  explicit Work(size_t n) : calls(n), depths(n) {}
};

// Simulator i: a reset to the default scenario for the odd ones, then i
// presses of "5" (flood the fore tank) and 40 steps; `failing` presses no key.
bathysim_status job(void* context, int i) {
  Work& work = *static_cast<Work*>(context);
  ++work.calls[static_cast<size_t>(i)];
  if (i % 2 == 1) {
    bathysim_options options;
    bathysim_options_init(&options);
    options.scenario = "setup";
    if (bathysim_status status = bathysim_batch_reset(work.batch, i, &options); status < 0) return status;
  }
  bathysim_sim* sim = bathysim_batch_sim(work.batch, i);
  if (i == work.failing) return bathysim_press(sim, "no such key");
  for (int k = 0; k < i; ++k) bathysim_press(sim, "5");
  const bathysim_status status = bathysim_step(sim, 40);
  work.depths[static_cast<size_t>(i)] = *static_cast<const float*>(
      bathysim_field_data(sim, bathysim_field_index("depth")));
  return status;
}

double loneDepth(int presses) {
  bathysim_sim* sim = nullptr;
  EXPECT_EQ(bathysim_create(nullptr, &sim), BATHYSIM_OK);
  for (int k = 0; k < presses; ++k) bathysim_press(sim, "5");
  EXPECT_EQ(bathysim_step(sim, 40), BATHYSIM_OK);
  const double depth = *static_cast<const float*>(bathysim_field_data(sim, bathysim_field_index("depth")));
  bathysim_destroy(sim);
  return depth;
}

TEST(BatchEach, EveryJobOnceOnItsOwnSimulatorOnAnyPool) {
  constexpr int n = 5;
  for (int threads : {1, 2, 5}) {
    bathysim_batch* batch = nullptr;
    ASSERT_EQ(bathysim_batch_create(nullptr, n, threads, &batch), BATHYSIM_OK);
    Work work(n);
    work.batch = batch;
    std::vector<bathysim_status> statuses(n, BATHYSIM_ERROR_RUN);
    ASSERT_EQ(bathysim_batch_each(batch, job, &work, statuses.data()), BATHYSIM_OK) << bathysim_last_error();
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(work.calls[static_cast<size_t>(i)].load(), 1) << threads << " threads, simulator " << i;
      EXPECT_EQ(statuses[static_cast<size_t>(i)], BATHYSIM_OK);
      EXPECT_EQ(work.depths[static_cast<size_t>(i)], loneDepth(i)) << threads << " threads, simulator " << i;
    }
    // Simulator 3 fails: the call says which, the others ran.
    Work failing(n);
    failing.batch = batch;
    failing.failing = 3;
    EXPECT_EQ(bathysim_batch_each(batch, job, &failing, statuses.data()), BATHYSIM_ERROR_KEY);
    EXPECT_NE(std::string(bathysim_last_error()).find("simulator 3: not a key"), std::string::npos)
        << bathysim_last_error();
    EXPECT_EQ(statuses[2], BATHYSIM_OK);
    EXPECT_EQ(statuses[4], BATHYSIM_OK);
    EXPECT_EQ(bathysim_batch_each(nullptr, job, &work, nullptr), BATHYSIM_ERROR_ARGUMENT);
    bathysim_batch_destroy(batch);
  }
}

}  // namespace
