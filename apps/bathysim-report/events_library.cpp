// The report's way to the simulator's own finder of a dive's events
// (state/dive_events.h): a small C library, loaded with ctypes, that is
// handed a piece of a trace as columns and gives back its events. The
// report thereby needs neither the Python module nor one Python version,
// and the sanitized build of the tests can load it (it is built without
// the sanitizers, from the finder's own source).
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/numeric.h"
#include "state/dive_events.h"

using bathysim::DiveEvent;
using bathysim::DiveEventFinder;
using bathysim::SimState;

extern "C" {

// A piece of a trace, row after row: one number per row in each column, 9
// per row in `leak_rate` (leaks 0..8) and 15 in `contact_detected`
// (contacts 1..15). Only the rows holding a key, and the first row, are
// listed with their key and save name: row `keyed_row[i]`'s texts run from `key_offsets[i]` to
// `key_offsets[i + 1]` in `key_text` (UTF-8), and so on for the names.
struct ReportColumns {
  int64_t rows;
  const double* step;
  const double* fast_run;
  const double* depth;
  const double* on_bottom;
  const double* north;
  const double* previous_north;
  const double* east;
  const double* previous_east;
  const double* vertical_speed;
  const double* horizontal_speed;
  const double* leak_rate;
  const double* contact_detected;
  int64_t keyed;
  const int64_t* keyed_row;
  const char* key_text;
  const int64_t* key_offsets;
  const char* name_text;
  const int64_t* name_offsets;
};

// DiveEventFinder::Carry as plain numbers (open_step -1: none).
struct ReportCarry {
  double deepest;
  int32_t reaches_back;
  int32_t surfaced;
  int64_t open_step;
  double open_deepest;
};

struct ReportEvents {
  std::vector<DiveEvent> events;  // the open surfacing among them, at its place
  int64_t open_index = -1;
  int64_t hard_contacts = 0;
  ReportCarry carry{};
};

}  // extern "C"

namespace {

// A 16-bit field as the state holds it; anything that is not a whole
// number in its range (a trace made by hand) becomes -1, which no rule
// takes for "on".
int16_t whole16(double value) {
  if (!(value == std::trunc(value)) || value < -32768.0 || value > 32767.0) return -1;
  return static_cast<int16_t>(value);
}

// A float field; beyond the float range it is the infinity of its sign.
float single(double value) {
  if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max()) {
    return std::copysign(std::numeric_limits<float>::infinity(),
                         static_cast<float>(value > 0 ? 1 : -1));
  }
  return static_cast<float>(value);
}

// The state record of row `row`, in the fields the finder reads.
void fillRow(SimState& s, const ReportColumns& c, int64_t row, int64_t& next_keyed) {
  s.fast_run = whole16(c.fast_run[row]);
  s.depth = single(c.depth[row]);
  s.on_bottom = single(c.on_bottom[row]);
  s.north = single(c.north[row]);
  s.previous_north = single(c.previous_north[row]);
  s.east = single(c.east[row]);
  s.previous_east = single(c.previous_east[row]);
  s.vertical_speed = single(c.vertical_speed[row]);
  s.horizontal_speed = single(c.horizontal_speed[row]);
  for (int k = 0; k < bathysim::kLeakSlots; ++k)
    s.leak_rate[k] = single(c.leak_rate[row * bathysim::kLeakSlots + k]);
  for (int i = bathysim::kFirstContact; i <= bathysim::kLastContact; ++i) {
    s.contact_detected[i] = whole16(c.contact_detected[row * 15 + (i - bathysim::kFirstContact)]);
  }
  if (next_keyed < c.keyed && c.keyed_row[next_keyed] == row) {
    const int64_t k = next_keyed++;
    s.key.assign(c.key_text + c.key_offsets[k],
                 static_cast<size_t>(c.key_offsets[k + 1] - c.key_offsets[k]));
    s.save_name.assign(c.name_text + c.name_offsets[k],
                       static_cast<size_t>(c.name_offsets[k + 1] - c.name_offsets[k]));
  } else {
    s.key.clear();
    s.save_name.clear();
  }
}

int64_t stepOf(const ReportColumns& c, int64_t row) { return bathysim::truncatedInt64(c.step[row]); }

ReportCarry plain(const DiveEventFinder::Carry& carry) {
  return ReportCarry{carry.deepest, carry.reaches_back, carry.surfaced,
                     carry.open_step.value_or(-1), carry.open_deepest};
}

DiveEventFinder::Carry unplain(const ReportCarry& carry) {
  DiveEventFinder::Carry c;
  c.deepest = carry.deepest;
  c.reaches_back = carry.reaches_back != 0;
  c.surfaced = carry.surfaced != 0;
  if (carry.open_step >= 0) c.open_step = carry.open_step;
  c.open_deepest = carry.open_deepest;
  return c;
}

}  // namespace

extern "C" {

// The events of a piece (`before`: its row before, or null at the dive's
// start), each kind that repeats thinned to its first in every
// `thin_steps` steps; null when out of memory. Freed with
// bathysim_report_free_events.
ReportEvents* bathysim_report_find_events(const ReportColumns* piece, const ReportColumns* before,
                                          int64_t thin_steps) {
  try {
    auto found = std::make_unique<ReportEvents>();
    auto state = std::make_unique<SimState>();
    DiveEventFinder finder(thin_steps);
    if (before != nullptr && before->rows > 0) {
      int64_t keyed = 0;
      fillRow(*state, *before, 0, keyed);
      finder.resumeAfter(*state, stepOf(*before, 0));
    }
    int64_t keyed = 0;
    for (int64_t row = 0; row < piece->rows; ++row) {
      fillRow(*state, *piece, row, keyed);
      finder.feed(*state, stepOf(*piece, row));
    }
    found->carry = plain(finder.carry());
    found->hard_contacts = finder.hardContacts();
    if (finder.carry().open_step) {
      // Listed at its place, for the report to drop if it does not count.
      const int64_t open = *finder.carry().open_step;
      finder.settleOpenSurfacing(true);
      for (size_t i = 0; i < finder.events().size(); ++i) {
        const DiveEvent& e = finder.events()[i];
        if (e.step == open && e.kind == bathysim::DiveEventKind::kSurface)
          found->open_index = static_cast<int64_t>(i);
      }
    }
    found->events = finder.events();
    return found.release();
  } catch (...) {
    return nullptr;
  }
}

int64_t bathysim_report_event_count(const ReportEvents* found) {
  return static_cast<int64_t>(found->events.size());
}

// The events' kinds (DiveEventKind's numbers), steps and details, into
// arrays of bathysim_report_event_count entries.
void bathysim_report_events_into(const ReportEvents* found, int32_t* kinds, int64_t* steps,
                                 int32_t* details) {
  for (size_t i = 0; i < found->events.size(); ++i) {
    kinds[i] = static_cast<int32_t>(found->events[i].kind);
    steps[i] = found->events[i].step;
    details[i] = found->events[i].detail;
  }
}

// Event `i`'s name (a save's), its bytes through `bytes`.
const char* bathysim_report_event_name(const ReportEvents* found, int64_t i, int64_t* bytes) {
  const std::string& name = found->events[static_cast<size_t>(i)].name;
  *bytes = static_cast<int64_t>(name.size());
  return name.data();
}

int64_t bathysim_report_hard_contacts(const ReportEvents* found) { return found->hard_contacts; }

// The piece's carry, and the place of its open surfacing among its events
// (-1: none).
int64_t bathysim_report_carry(const ReportEvents* found, ReportCarry* carry) {
  *carry = found->carry;
  return found->open_index;
}

void bathysim_report_free_events(ReportEvents* found) { delete found; }

// DiveEventFinder::joinCarry: 1 when the next piece's open surfacing
// counts, 0 when it does not, -1 when it has none or it stays open (`into`
// then holds it).
int32_t bathysim_report_join_carry(ReportCarry* into, const ReportCarry* next) {
  DiveEventFinder::Carry joined = unplain(*into);
  const std::optional<bool> decided = DiveEventFinder::joinCarry(joined, unplain(*next));
  *into = plain(joined);
  return decided ? (*decided ? 1 : 0) : -1;
}

// Whether a surfacing still open at the end counts.
int32_t bathysim_report_open_counts(const ReportCarry* carry) {
  return DiveEventFinder::settleOpen(unplain(*carry)) ? 1 : 0;
}

// The name of kind `kind`.
const char* bathysim_report_kind_name(int32_t kind) {
  if (kind < 0 || kind >= bathysim::kDiveEventKinds) return "";
  return bathysim::diveEventKindName(static_cast<bathysim::DiveEventKind>(kind));
}

}  // extern "C"
