// The rules of a dive's events, each read from the state after a step and
// the state before it.
#include "state/dive_events.h"

#include <algorithm>
#include <cmath>

namespace bathysim {

namespace {

// Finds a dive's events by comparing each state with the one before: feed reduces a state to the
// facts in Previous and reports what changed. Finders for successive stretches of a dive are put
// together with join. A surfacing that depends on depths before its stretch waits in carry_ until
// join or settle decides it. The names are indexed by DiveEventKind, so both must keep the same
// order.
constexpr const char* kKindNames[kDiveEventKinds] = {
    "fast_start", "fast_end", "hard_contact", "leak", "save", "surface", "detect", "pause"};

constexpr int kHardContactSlot = 0;
constexpr int kSurfaceSlot = 1;
// Slots 0 and 1 are taken, so contact 3 thins in slot 5.
constexpr int detectSlot(int contact) { return 2 + contact; }

// The deeper of two depths; a NaN (a gap in a trace) is no depth.
double deeper(double a, double b) { return std::fmax(a, b); }

}  // namespace

const char* diveEventKindName(DiveEventKind kind) { return kKindNames[static_cast<int>(kind)]; }

std::optional<DiveEventKind> diveEventKindNamed(std::string_view name) {
  for (int k = 0; k < kDiveEventKinds; ++k) {
    if (name == kKindNames[k]) return static_cast<DiveEventKind>(k);
  }
  return std::nullopt;
}

std::array<int64_t, 2 + kContactSlots> DiveEventFinder::unthinned() {
  std::array<int64_t, 2 + kContactSlots> stretches{};
  // Stretch numbers start at 0 for step 1, so -1 matches none and the first event of a slot
  // passes.
  stretches.fill(-1);
  return stretches;
}

// In contact with the bottom and put back where it was, although it was
// moving over the ground: the bottom undid the step's move.
bool DiveEventFinder::hardContact(const SimState& s) {
  return s.on_bottom == 1.0f && s.north == s.previous_north && s.east == s.previous_east &&
         s.vertical_speed == 0.0f &&
         std::fabs(static_cast<double>(s.horizontal_speed)) > kMovingOverGroundMs;
}

DiveEventFinder::Previous DiveEventFinder::previousOf(const SimState& s) {
  Previous p;
  p.fast = s.fast_run == 1;
  p.hard = hardContact(s);
  p.depth = s.depth;
  for (int k = 0; k < kLeakSlots; ++k) p.leaking[k] = s.leak_rate[k] > 0.0f;
  for (int i = kFirstContact; i <= kLastContact; ++i) p.detected[i] = s.contact_detected[i] == 1;
  p.save_name = s.save_name;
  return p;
}

void DiveEventFinder::feed(const Simulator& sim) {
  // A pause noted at count 41 is reported with step 42. The test for >= 0 keeps the starting -1
  // from matching when no step is completed.
  feed(sim.state, sim.steps_completed,
       sim.last_pause_steps >= 0 && sim.last_pause_steps == sim.steps_completed - 1);
}

void DiveEventFinder::resumeAfter(const SimState& before, int64_t step) {
  (void)step;
  previous_ = previousOf(before);
  have_previous_ = true;
  carry_ = Carry{};
  carry_.deepest = before.depth;
  // With no history behind it, the first surfacing found from here is left open for join or
  // settle.
  carry_.reaches_back = false;
}

bool DiveEventFinder::thinnedIn(int slot, int64_t step) {
  if (thin_steps_ <= 0) return true;
  // With thin_steps_ 100, steps 1 to 100 give stretch 0 and step 101 gives 1. A true answer also
  // uses up the slot's stretch, so callers ask last, after their other conditions hold.
  const int64_t stretch = (step - 1) / thin_steps_;
  if (thinned_stretch_[slot] == stretch) return false;
  thinned_stretch_[slot] = stretch;
  return true;
}

void DiveEventFinder::add(DiveEventKind kind, int64_t step, int detail, std::string name) {
  events_.push_back(DiveEvent{kind, step, detail, std::move(name)});
}

void DiveEventFinder::feed(const SimState& s, int64_t step, bool paused) {
  Previous now = previousOf(s);
  // The first state is compared with itself, so conditions already present in it are not reported
  // as changes.
  if (!have_previous_) {
    previous_ = now;
    have_previous_ = true;
    carry_.deepest = now.depth;
  }
  const Previous& before = previous_;

  if (now.fast && !before.fast) add(DiveEventKind::kFastStart, step);
  if (!now.fast && before.fast) add(DiveEventKind::kFastEnd, step);
  if (now.hard && !before.hard) {
    ++hard_contacts_;
    if (thinnedIn(kHardContactSlot, step)) add(DiveEventKind::kHardContact, step);
  }
  for (int k = 0; k < kLeakSlots; ++k) {
    if (now.leaking[k] && !before.leaking[k]) add(DiveEventKind::kLeak, step, k);
  }
  // The save's "=" may have been followed by another key in its step.
  const bool took_key = !s.key.empty();
  // Keeping the older name leaves a change seen without a key pending; it counts at the next step
  // that has one.
  if (!took_key) now.save_name = before.save_name;
  if (!s.save_name.empty() && (s.key == "=" || (took_key && s.save_name != before.save_name)))
    add(DiveEventKind::kSave, step, 0, s.save_name);

  // Coming up through the surface line counts when the hull had been at
  // least kSurfacingFromM deep since it last came up: a hull rocking at the
  // surface crosses the line again and again.
  if (now.depth <= kSurfaceLineM && before.depth > kSurfaceLineM) {
    // Whether this surfacing counts depends on earlier depths not known here, so its step and
    // deepest point are kept instead of an event.
    if (!carry_.reaches_back && !carry_.surfaced) {
      carry_.open_step = step;
      carry_.open_deepest = carry_.deepest;
    } else if (carry_.deepest >= kSurfacingFromM && thinnedIn(kSurfaceSlot, step)) {
      add(DiveEventKind::kSurface, step);
    }
    carry_.surfaced = true;
    carry_.deepest = now.depth;
  } else {
    carry_.deepest = deeper(carry_.deepest, now.depth);
  }

  for (int i = kFirstContact; i <= kLastContact; ++i) {
    if (now.detected[i] && !before.detected[i] && thinnedIn(detectSlot(i), step))
      add(DiveEventKind::kDetect, step, i);
  }
  if (paused) add(DiveEventKind::kPause, step);
  // This must stay last, since before refers to previous_.
  previous_ = now;
}

// Returns a verdict only when next has an open surfacing and into knows enough history. If into
// reached 30 and next 12 before surfacing, 30 is tested against kSurfacingFromM. Otherwise the
// open surfacing moves into into with the deeper value.
std::optional<bool> DiveEventFinder::joinCarry(Carry& into, const Carry& next) {
  std::optional<bool> decided;
  const bool into_reaches_back = into.reaches_back || into.surfaced;
  if (next.open_step) {
    const double deepest = deeper(into.deepest, next.open_deepest);
    if (into_reaches_back) {
      decided = deepest >= kSurfacingFromM;
    } else {
      into.open_step = next.open_step;
      into.open_deepest = deepest;
    }
  }
  // A surfacing in next restarted its depth count, so depths from into no longer matter.
  if (next.surfaced) {
    into.deepest = next.deepest;
  } else {
    into.deepest = deeper(into.deepest, next.deepest);
  }
  into.surfaced = into.surfaced || next.surfaced;
  return decided;
}

void DiveEventFinder::insertSurfacing(int64_t step) {
  // Keeps events ordered by step and, within a step, by kind, the order in which feed adds them.
  const auto at = std::find_if(events_.begin(), events_.end(), [step](const DiveEvent& e) {
    return e.step > step || (e.step == step && e.kind > DiveEventKind::kSurface);
  });
  events_.insert(at, DiveEvent{DiveEventKind::kSurface, step, 0, {}});
}

void DiveEventFinder::join(const DiveEventFinder& next) {
  const std::optional<bool> counts = joinCarry(carry_, next.carry_);
  // next must cover the steps that follow this finder's. Its events go in first, because a
  // surfacing now decided belongs among them.
  events_.insert(events_.end(), next.events_.begin(), next.events_.end());
  if (counts.value_or(false)) insertSurfacing(*next.carry_.open_step);
  hard_contacts_ += next.hard_contacts_;
  previous_ = next.previous_;
  have_previous_ = have_previous_ || next.have_previous_;
  thinned_stretch_ = next.thinned_stretch_;
}

void DiveEventFinder::settle() { settleOpenSurfacing(settleOpen(carry_)); }

void DiveEventFinder::settleOpenSurfacing(bool counts) {
  if (!carry_.open_step) return;
  if (counts) insertSurfacing(*carry_.open_step);
  // Clearing the open step keeps a second settle from inserting the event again.
  carry_.open_step.reset();
}

}  // namespace bathysim
