// The progress line of a long headless run.
#include <gtest/gtest.h>

#include "progress.h"

namespace bathysim {
namespace {

TEST(RunProgress, SilentForTheFirstSecondThenAboutFiveTimesASecond) {
  RunProgress progress(40000);
  EXPECT_EQ(progress.update(5000, 0.5), "");
  EXPECT_EQ(progress.update(9999, 0.999), "");
  EXPECT_EQ(progress.finish(), "");  // a short run leaves nothing behind
  EXPECT_EQ(progress.update(10000, 1.0), "\rstep 10000 of 40000, 10000 steps/s, 3 s left\x1b[K");
  EXPECT_EQ(progress.update(11000, 1.1), "");
  EXPECT_NE(progress.update(12000, 1.2), "");
  EXPECT_EQ(progress.finish(), "\r\x1b[K");
}

TEST(RunProgress, LineGivesStepsRateAndTimeLeft) {
  const struct {
    int64_t done, total;
    double seconds;
    const char* text;
  } cases[] = {
      {2500, 400000, 2.0, "step 2500 of 400000, 1250 steps/s, 5 min 18 s left"},
      {1000, 9000000, 1.0, "step 1000 of 9000000, 1000 steps/s, 2 h 29 min left"},
      {400, 400, 1.5, "step 400 of 400, 267 steps/s, 0 s left"},
      {0, 100, 1.0, "step 0 of 100, 0 steps/s"},  // stuck in the start-up: no estimate
  };
  for (const auto& c : cases) EXPECT_EQ(RunProgress::line(c.done, c.total, c.seconds), c.text);
}

}  // namespace
}  // namespace bathysim
