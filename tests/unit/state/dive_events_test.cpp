// The dive's events over small runs of states: each kind from the change
// that makes it, never twice for one start, the thinning, a dive taken up
// in the middle (the state before it), and pieces joined in order.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "state/dive_events.h"

namespace bathysim {
namespace {

using Change = std::function<void(SimState&)>;

// A hull at 100 m, moving, nothing going on.
SimState calm() {
  // The depth lets a later rise count as a surfacing, and the horizontal speed lets hard() make a
  // contact without setting a speed itself.
  SimState s;
  s.depth = 100.0f;
  s.north = 50.0f;
  s.east = 50.0f;
  s.horizontal_speed = 1.0f;
  return s;
}

// Equal previous and present positions mean the hull did not get anywhere in this step, although
// its horizontal speed is still set. Together with touching the bottom and no vertical speed, that
// makes a hard contact.
void hard(SimState& s) {
  s.on_bottom = 1.0f;
  s.previous_north = s.north;
  s.previous_east = s.east;
  s.vertical_speed = 0.0f;
}

// The states after steps 1, 2, ...: each the one before with its change.
std::vector<SimState> run(const std::vector<Change>& changes) {
  // Changes add up: a depth, leak or save name set in one step stays until a later change sets it
  // again.
  std::vector<SimState> states;
  SimState s = calm();
  for (const Change& change : changes) {
    // A key belongs to a single step, so it is cleared before each change; the save name is not.
    s.key.clear();
    // Sets the hull moving again before each change. After hard() on_bottom stays 1, so this
    // difference in position is what ends a contact: with hard, hard, same, hard from step 2, the
    // contact ends at step 4 and a new one begins at step 5.
    s.previous_north = s.north - 0.01f;
    change(s);
    states.push_back(s);
  }
  return states;
}

std::string listed(const std::vector<DiveEvent>& events) {
  std::string text;
  for (const DiveEvent& e : events) {
    text += std::to_string(e.step) + ":" + e.kindName();
    // A detail of 0 is left out except for leaks, which are numbered from 0: the first leak must
    // read "2:leak 0" and not "2:leak".
    if (e.detail != 0 || e.kind == DiveEventKind::kLeak) text += " " + std::to_string(e.detail);
    if (!e.name.empty()) text += " " + e.name;
    text += "\n";
  }
  return text;
}

// The state at index i is the one after step i + 1, so listed steps count from 1. The paused list
// may be shorter than the states; steps beyond its end count as not paused.
std::string found(const std::vector<SimState>& states, int64_t thin_steps = 0, const std::vector<bool>& paused = {}) {
  DiveEventFinder finder(thin_steps);
  for (size_t i = 0; i < states.size(); ++i) {
    finder.feed(states[i], static_cast<int64_t>(i + 1), i < paused.size() && paused[i]);
  }
  return listed(finder.events());
}

// Changes nothing itself, but run() still clears the key and moves the previous position, so a
// step with it can end a hard contact.
const Change same = [](SimState&) {};

TEST(DiveEvents, EachKindFromTheChangeThatMakesIt) {
  struct Case {
    const char* what;
    std::vector<Change> changes;
    std::string expected;
  };
  // The first state only sets what later ones are compared with, so most cases open with an
  // unchanged step and their first event falls on step 2. Events of one step are expected in a
  // fixed order, such as contact 1 before contact 15. For surfacings, going back down to 3 m is
  // not enough for another one, while 5 m is.
  const std::vector<Case> cases = {
      {"a fast run, begun and ended",
       {same, [](SimState& s) { s.fast_run = 1; }, same, [](SimState& s) { s.fast_run = 0; }},
       "2:fast_start\n4:fast_end\n"},
      {"a hard contact, counted once while it lasts",
       {same, hard, hard, same, hard}, "2:hard_contact\n5:hard_contact\n"},
      {"touching without moving over the ground is no hard contact",
       {same, [](SimState& s) { hard(s); s.horizontal_speed = 0.04f; }}, ""},
      {"touching with the vehicle still sinking is no hard contact",
       {same, [](SimState& s) { hard(s); s.vertical_speed = 0.1f; }}, ""},
      {"leaks 0 and 7 begin, one ends and begins again",
       {same, [](SimState& s) { s.leak_rate[0] = 0.2f; s.leak_rate[7] = 0.1f; },
        [](SimState& s) { s.leak_rate[7] = 0.0f; }, [](SimState& s) { s.leak_rate[7] = 0.3f; }},
       "2:leak 0\n2:leak 7\n4:leak 7\n"},
      {"a save, and an answered-away save prompt",
       {same, [](SimState& s) { s.key = "="; s.save_name = "wreck"; }, same,
        [](SimState& s) { s.key = "="; s.save_name.clear(); }},
       "2:save wreck\n"},
      {"a save whose \"=\" another key followed in its step, and keys after it",
       {same, [](SimState& s) { s.key = "5"; s.save_name = "wreck"; }, [](SimState& s) { s.key = "5"; }, same,
        [](SimState& s) { s.key = "x"; s.save_name = "vent"; }, [](SimState& s) { s.key = "6"; }},
       "2:save wreck\n5:save vent\n"},
      {"a contact detected, lost and detected again",
       {same, [](SimState& s) { s.contact_detected[15] = 1; }, [](SimState& s) { s.contact_detected[15] = 0; },
        [](SimState& s) { s.contact_detected[15] = 1; s.contact_detected[1] = 1; }},
       "2:detect 15\n4:detect 1\n4:detect 15\n"},
      {"a surfacing from depth, then rocking at the surface",
       {same, [](SimState& s) { s.depth = 0.5f; }, [](SimState& s) { s.depth = 3.0f; },
        [](SimState& s) { s.depth = 0.2f; }},
       "2:surface\n"},
      {"rocking first does not hide a surfacing after going down again",
       {[](SimState& s) { s.depth = 0.4f; }, [](SimState& s) { s.depth = 0.6f; }, [](SimState& s) { s.depth = 0.3f; },
        [](SimState& s) { s.depth = 5.0f; }, [](SimState& s) { s.depth = 0.0f; }},
       "5:surface\n"},
      {"the first state begins nothing though all is under way",
       {[](SimState& s) { s.fast_run = 1; hard(s); s.leak_rate[3] = 1.0f; s.contact_detected[2] = 1; }, same},
       ""},
  };
  for (const Case& c : cases) EXPECT_EQ(found(run(c.changes)), c.expected) << c.what;
}

TEST(DiveEvents, APauseIsListedAtTheStepAfterIt) {
  // The flag goes in with the second state, so the pause is listed at step 2, the first step made
  // after it.
  EXPECT_EQ(found(run({same, same, same}), 0, {false, true, false}), "2:pause\n");
}

TEST(DiveEvents, ThinningKeepsTheFirstOfEachStretchOfTheKindsThatRepeat) {
  // Stretches of 3 steps: 1-3, 4-6, 7-9. The hull bumps along the bottom
  // every other step, contact 4 flickers and a leak begins twice; the leak
  // is not thinned, and neither are the counts.
  std::vector<Change> changes;
  for (int step = 1; step <= 9; ++step) {
    // The step is captured by value because the changes run only later, in run(), when the loop is
    // over.
    changes.push_back([step](SimState& s) {
      if (step % 2 == 0) hard(s);
      // Zero on odd steps, so each even step is a new detection and not the same one lasting.
      s.contact_detected[4] = static_cast<int16_t>(step % 2 == 0);
      s.leak_rate[1] = step == 2 || step == 4 ? 1.0f : 0.0f;
    });
  }
  // Contacts with the bottom begin at steps 2, 4, 6 and 8. Step 6 lies in the stretch 4-6, which
  // already has the one at step 4, so it is dropped; step 8 is the first in 7-9 and stays. The
  // detections go the same way.
  EXPECT_EQ(found(run(changes), 3),
            "2:hard_contact\n2:leak 1\n2:detect 4\n4:hard_contact\n4:leak 1\n4:detect 4\n8:hard_contact\n8:detect 4\n");
  DiveEventFinder all;
  const std::vector<SimState> states = run(changes);
  for (size_t i = 0; i < states.size(); ++i) all.feed(states[i], static_cast<int64_t>(i + 1));
  // The four are steps 2, 4, 6 and 8, including the one at step 6 that the thinned list leaves
  // out.
  EXPECT_EQ(all.hardContacts(), 4);
}

// Pieces of one dive found apart and joined give what one finder fed the
// whole dive finds, whatever the cut: the state before each piece carries
// the fast run, the contacts and the leaks over, the carry the depths since
// the last surfacing.
TEST(DiveEvents, PiecesJoinedInOrderGiveTheWholeDive) {
  const std::vector<SimState> dive = run({
      same, [](SimState& s) { s.fast_run = 1; },                                        // 1-2
      [](SimState& s) { s.depth = 20.0f; s.key = "5"; s.save_name = "wreck"; },         // 3: a save
      [](SimState& s) { s.depth = 1.0f; }, [](SimState& s) { s.depth = 0.1f; },        // 4-5: surfaces
      [](SimState& s) { s.depth = 2.0f; s.fast_run = 0; },                              // 6
      [](SimState& s) { hard(s); s.key = "6"; },                                        // 7
      [](SimState& s) { s.depth = 0.3f; },                                              // 8: only rocking
      [](SimState& s) { s.depth = 6.0f; s.contact_detected[9] = 1; },                   // 9
      [](SimState& s) { s.depth = 0.2f; },                                              // 10: surfaces
  });
  DiveEventFinder whole;
  for (size_t i = 0; i < dive.size(); ++i) whole.feed(dive[i], static_cast<int64_t>(i + 1));
  const std::string expected = listed(whole.events());
  // The list is spelled out so that the pieces are compared with known events, not just with
  // another result of the same finder. Step 8 is missing because the hull had only been down to 2
  // m since surfacing at step 5.
  ASSERT_EQ(expected, "2:fast_start\n3:save wreck\n5:surface\n6:fast_end\n7:hard_contact\n9:detect 9\n10:surface\n");

  // The cut after step 4 parts the 20 m depth of step 3 from the surfacing at step 5: the second
  // piece sees only 1 m before it, so the join has to supply the greater depth. The third entry
  // makes every piece a single step.
  const std::vector<std::vector<size_t>> cuts = {{4}, {5, 7}, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {8, 9}, {3, 9}};
  for (const std::vector<size_t>& cut : cuts) {
    std::vector<size_t> bounds{0};
    // The cuts become half-open ranges of indexes: {5, 7} gives the bounds 0, 5, 7, 10, and so the
    // steps 1-5, 6-7 and 8-10.
    bounds.insert(bounds.end(), cut.begin(), cut.end());
    bounds.push_back(dive.size());
    DiveEventFinder joined;
    for (size_t p = 0; p + 1 < bounds.size(); ++p) {
      DiveEventFinder piece;
      // A bound is also the number of steps already done, so the state before the piece is at
      // index bound - 1 and its step number is the bound itself. The first piece has no state
      // before it and starts as the whole dive does.
      if (bounds[p] > 0) piece.resumeAfter(dive[bounds[p] - 1], static_cast<int64_t>(bounds[p]));
      for (size_t i = bounds[p]; i < bounds[p + 1]; ++i) piece.feed(dive[i], static_cast<int64_t>(i + 1));
      if (p == 0) {
        // The first piece is taken over as it is; the later ones are joined to it in step order.
        joined = piece;
      } else {
        joined.join(piece);
      }
    }
    // Called once, after the last join and before the events are read.
    joined.settle();
    EXPECT_EQ(listed(joined.events()), expected) << "cut after step " << cut.front();
    // The contact at step 7 must count once, also where a cut falls right before or after it.
    EXPECT_EQ(joined.hardContacts(), 1);
  }
}

TEST(DiveEvents, KindsGoByTheNamesTheReportAndThePageUse) {
  EXPECT_EQ(diveEventKindNamed("detect"), DiveEventKind::kDetect);
  EXPECT_EQ(diveEventKindNamed("flood"), std::nullopt);
  // Turning each number into a name and back also shows that no two kinds share a name, since the
  // second would come back as the first.
  for (int k = 0; k < kDiveEventKinds; ++k) {
    EXPECT_EQ(diveEventKindNamed(diveEventKindName(static_cast<DiveEventKind>(k))), static_cast<DiveEventKind>(k));
  }
}

}  // namespace
}  // namespace bathysim
