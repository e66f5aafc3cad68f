// The schedule of keys at steps: the order keys come out in, however
// presses, scripted keys and prompt answers mix, and however long it runs.
#include <gtest/gtest.h>

#include <cstdint>
#include <list>
#include <random>
#include <string>

#include "platform/keys/key_schedule.h"

namespace bathysim {
namespace {

// The rules in their plainest form: one list in the order keys come out.
class PlainSchedule {
 public:
  void add(const std::vector<ScriptedKey>& keys) { keys_.insert(keys_.end(), keys.begin(), keys.end()); }
  void typeFirst(const std::vector<std::string>& keys) {
    auto at = keys_.begin();
    for (const std::string& key : keys) keys_.insert(at, ScriptedKey{0, key});
  }
  void press(const std::string& key, int64_t now) {
    auto at = keys_.begin();
    while (at != keys_.end() && at->step <= now) ++at;
    keys_.insert(at, ScriptedKey{now, key});
  }
  std::optional<std::string> takeDue(int64_t steps) {
    if (keys_.empty() || keys_.front().step > steps) return std::nullopt;
    return takeNext();
  }
  std::optional<std::string> takeNext() {
    if (keys_.empty()) return std::nullopt;
    std::string key = keys_.front().key;
    keys_.pop_front();
    return key;
  }
  size_t size() const { return keys_.size(); }

 private:
  std::list<ScriptedKey> keys_;
};

TEST(KeySchedule, GivesKeysInTheOrderOfTheirSteps) {
  KeySchedule schedule({{0, "a"}, {3, "b"}, {3, "c"}, {9, "d"}});
  schedule.typeFirst({"x", "y"});
  EXPECT_EQ(schedule.takeDue(0), "x");
  EXPECT_EQ(schedule.takeDue(0), "y");
  schedule.press("p", 0);  // after the keys due at step 0, before those of step 3
  EXPECT_EQ(schedule.takeDue(0), "a");
  EXPECT_EQ(schedule.takeDue(0), "p");
  EXPECT_EQ(schedule.takeDue(2), std::nullopt);
  schedule.press("q", 3);  // after both keys of step 3
  EXPECT_EQ(schedule.takeDue(3), "b");
  EXPECT_EQ(schedule.takeDue(3), "c");
  EXPECT_EQ(schedule.takeDue(3), "q");
  EXPECT_EQ(schedule.size(), 1u);
  EXPECT_EQ(schedule.takeNext(), "d");  // a wait takes the next whatever its step
  EXPECT_TRUE(schedule.empty());
  EXPECT_EQ(schedule.takeNext(), std::nullopt);
}

// Long runs of presses and takings, ahead of scripted keys far off and with
// none left, as a learner's or a script's run makes them: the same keys in
// the same order as the plain list.
TEST(KeySchedule, LongMixedRunsKeepTheOrder) {
  std::mt19937 random(7);
  KeySchedule schedule;
  PlainSchedule plain;
  int64_t step = 0;
  int named = 0;
  for (int round = 0; round < 20000; ++round) {
    const unsigned what = random() % 16;
    const std::string key = "k" + std::to_string(named++);
    if (what < 7) {
      schedule.press(key, step);
      plain.press(key, step);
    } else if (what == 7) {
      const std::vector<ScriptedKey> later{{step + 50 + static_cast<int64_t>(random() % 500), key}, {step + 900, key + "'"}};
      schedule.add(later);
      plain.add(later);
    } else if (what == 8 && random() % 64 == 0) {
      schedule.typeFirst({key, key + "'"});
      plain.typeFirst({key, key + "'"});
    } else if (what == 9) {
      ASSERT_EQ(schedule.takeNext(), plain.takeNext());
    } else {
      ASSERT_EQ(schedule.takeDue(step), plain.takeDue(step));
      step += random() % 3;
    }
    ASSERT_EQ(schedule.size(), plain.size());
  }
  while (!schedule.empty()) ASSERT_EQ(schedule.takeNext(), plain.takeNext());
  EXPECT_EQ(plain.size(), 0u);
}

}  // namespace
}  // namespace bathysim
