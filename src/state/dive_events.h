// DiveEventFinder: the moments of a dive worth marking, found from the state
// record after every step: a fast run begun or ended, a hard contact with the
// bottom, a new leak, a save, a surfacing, a contact first detected, a pause.
// The report finds a dive's events with it (over the columns of a trace) and
// so does the page (fed from a session's after_step), so both mark the same.
//
// Feeding it:
//   DiveEventFinder finder(thin_steps);
//   options.after_step = [&](const Simulator& sim) { finder.feed(sim); };
//   ... finder.events() (in step order) ...
// A finder sees one straight pass: a session restored to an earlier step
// and run on again would feed those steps twice, so a program that seeks
// keeps the finder of its first pass (or starts a new one from step 1).
// A piece of a dive (a chunk of a trace read on its own) is fed after
// resumeAfter(the state of the step before it); pieces found apart and
// joined in order with join() give the events of the whole dive.
//
// An event's step is the step whose state first shows it: the trace line,
// and the panel shown after that many steps. A save and a pause are at the
// step that followed the key ("=", "x"). A save shows as `key` "=" with the
// name, or, when another key came after the save's in the same step, as a
// name other than the one the last state that took a key held: the name is
// read only from the states that took a key, from the first state fed and
// from the state a piece resumes after.
//
// Interface notes for those who feed it: stable since its first commit;
// any change is noted here. Since then: settleOpenSurfacing() added; the
// save's name is read from the states that took a key and from the first
// state of a pass or a piece (a feeder may leave it out of the others).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "state/sim_state.h"
#include "state/simulator.h"

namespace bathysim {

// The kinds, in the order the events of one step are listed.
enum class DiveEventKind {
  kFastStart,    // "fast_start": the fast run began
  kFastEnd,      // "fast_end": the fast run ended
  kHardContact,  // "hard_contact": the bottom stopped a moving hull
  kLeak,         // "leak": leak `detail` (0..8) began to take water
  kSave,         // "save": the scenario was saved as `name`
  kSurface,      // "surface": the hull came up to the surface from below the waves
  kDetect,       // "detect": contact `detail` (1..15) detected
  kPause,        // "pause": the dive was paused
};
inline constexpr int kDiveEventKinds = 8;

// The kind's name as the report and the page name it ("fast_start", ...).
const char* diveEventKindName(DiveEventKind kind);
// The kind of a name, or none.
std::optional<DiveEventKind> diveEventKindNamed(std::string_view name);

struct DiveEvent {
  DiveEventKind kind = DiveEventKind::kFastStart;
  int64_t step = 0;
  int detail = 0;    // the leak (0..8) or the contact (1..15); 0 otherwise
  std::string name;  // the save's name; "" otherwise

  const char* kindName() const { return diveEventKindName(kind); }
  bool operator==(const DiveEvent&) const = default;
};

// The rules' limits.
inline constexpr double kSurfaceLineM = 0.5;         // at or above it the hull is at the surface
inline constexpr double kSurfacingFromM = 5.0;       // a surfacing comes up from at least this deep
inline constexpr double kMovingOverGroundMs = 0.05;  // a hull faster than this is moving

class DiveEventFinder {
 public:
  // `thin_steps` > 0: events that can come every few steps (a hull bumping
  // along the bottom, a contact flickering on the active sonar, a hull
  // rocking at the surface) keep only their first in each stretch of
  // `thin_steps` steps (steps 1..thin_steps, then the next ...); 0 keeps all.
  explicit DiveEventFinder(int64_t thin_steps = 0) : thin_steps_(thin_steps) {}

  // The simulator right after a step (a session's after_step): its state,
  // its step count, and whether a pause began right before that step.
  void feed(const Simulator& sim);
  // The state after step `step`; `paused`: a pause began right before it
  // (a trace cannot say: its `key` then holds the key that ended the pause).
  // The first state fed, with nothing before it, begins nothing: it is
  // taken as its own state before.
  void feed(const SimState& state, int64_t step, bool paused = false);

  // Takes up a dive in the middle: `before` is the state after step `step`,
  // the one before the next fed; nothing is found in it. Whether the next
  // surfacing comes up from deep enough is then left open (see Carry).
  void resumeAfter(const SimState& before, int64_t step);

  // What a piece of a dive leaves to the pieces around it: how deep the
  // hull went since its last surfacing, and its first surfacing while
  // whether that came up from deep enough depends on the piece before.
  struct Carry {
    double deepest = 0;                // since the last surfacing, or since the piece began
    bool reaches_back = true;          // `deepest` goes back to a surfacing or to the dive's start
    bool surfaced = false;             // a surfacing (counted or not) came in the piece
    std::optional<int64_t> open_step;  // the undecided first surfacing
    double open_deepest = 0;           // the deepest point before it within the piece
  };
  const Carry& carry() const { return carry_; }
  // Joins the carry of the piece that follows onto `into` (the pieces before
  // it): true or false when the next piece's open surfacing is decided by
  // it (it counts or not), none when it stays open (`into` then holds it).
  static std::optional<bool> joinCarry(Carry& into, const Carry& next);
  // Whether a surfacing still open at the end counts: within what was seen,
  // it came up from deep enough.
  static bool settleOpen(const Carry& carry) { return carry.open_deepest >= kSurfacingFromM; }

  // Appends the events of the piece that followed this one (a finder fed
  // after resumeAfter from this one's last state), settling its open
  // surfacing when this one knows the depths before it.
  void join(const DiveEventFinder& next);
  // Settles a surfacing left open, as settleOpen.
  void settle();
  // Settles it as told: it counts (it goes among the events) or not.
  void settleOpenSurfacing(bool counts);

  // The events found so far, in step order (the kinds' order within a step).
  const std::vector<DiveEvent>& events() const { return events_; }
  // Every hard contact begun, those thinned away too.
  int64_t hardContacts() const { return hard_contacts_; }

 private:
  // What the rules read of the state before.
  struct Previous {
    bool fast = false;
    bool hard = false;
    double depth = 0;
    std::array<bool, kLeakSlots> leaking{};
    std::array<bool, kContactSlots> detected{};
    std::string save_name;  // as of the last state that took a key
  };
  static Previous previousOf(const SimState& s);
  static bool hardContact(const SimState& s);

  // Whether a thinned event of the kind and detail may come at `step` (and
  // if so, takes its stretch).
  bool thinnedIn(int slot, int64_t step);
  void add(DiveEventKind kind, int64_t step, int detail = 0, std::string name = {});
  // Puts a surfacing decided late among the events, in step order.
  void insertSurfacing(int64_t step);

  int64_t thin_steps_ = 0;
  bool have_previous_ = false;
  Previous previous_;
  std::vector<DiveEvent> events_;
  int64_t hard_contacts_ = 0;
  // Per thinned kind and detail (hard contact, surface, detect 1..15): the
  // last stretch that had one, or -1.
  std::array<int64_t, 2 + kContactSlots> thinned_stretch_ = unthinned();
  static std::array<int64_t, 2 + kContactSlots> unthinned();

  Carry carry_;
};

}  // namespace bathysim
