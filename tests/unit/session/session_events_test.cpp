// A dive's events found from a session's after_step: the pauses, which the
// state record does not show, keys that are not commands, and a save whose
// "=" another key followed in its step.
#include <gtest/gtest.h>

#include <string>

#include "session/session.h"
#include "state/dive_events.h"
#include "support/test_support.h"

namespace bathysim {
namespace {

TEST(SessionEvents, APauseIsFoundAndAnXThatIsNoCommandIsNot) {
  DiveEventFinder finder;
  testing::ScriptedRun run(
      {
          {2, "x"}, {2, "\x1b"},             // a pause, ended by Esc
          {4, "="}, {4, "x"}, {4, "\r"},     // "x" typed as the save's name
          {6, " "}, {7, "x"},                // "x" ending a fast run
          {9, "x"}, {9, "x"},                // a pause ended by "x"
          {11, "="}, {11, "y"}, {11, "\r"}, {11, "5"},  // a save, then a pump key in its step
      },
      testing::seaStore(), [&](SessionOptions& o) {
        o.typed_first = {"\r"};
        o.stop_after_steps = 13;
        o.after_step = [&](const Simulator& sim) { finder.feed(sim); };
      });
  EXPECT_EQ(run.run(), 0);
  std::string listed;
  for (const DiveEvent& e : finder.events()) listed += std::to_string(e.step) + ":" + e.kindName() + e.name + " ";
  EXPECT_EQ(listed, "3:pause 5:savex 7:fast_start 8:fast_end 10:pause 12:savey ");
}

}  // namespace
}  // namespace bathysim
