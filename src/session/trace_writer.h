// The state trace of the headless runner: one JSON object per step holding
// "step" and then every field of the state record under its own name
// (the two grids and the glyph tables left out).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "state/sim_state.h"

namespace bathysim {

// Writes trace lines one step after another. Most fields keep their value
// from one step to the next, so the text of each number is kept with its
// bits and written again as it stands while they stay the same.
class TraceLineWriter {
 public:
  // Appends the JSON line for the state after `step` completed steps,
  // including its closing line feed.
  void append(std::string& out, const SimState& s, int64_t step);

  // One number's last bits and text.
  struct Cached {
    uint64_t bits = 0;
    uint8_t size = 0;  // 0: nothing kept yet
    char text[31];
  };

 private:
  std::vector<Cached> cache_;
  std::vector<char> line_;
};

// The same line written on its own (nothing kept between calls).
void appendTraceLine(std::string& out, const SimState& s, int64_t step);

// True when a traced field holds an infinity or a NaN: a plain scan of the
// record's numbers that names nothing, allocates nothing and cannot throw.
bool hasNonFiniteField(const SimState& s) noexcept;

// The traced fields of `s` that hold an infinity or a NaN: how many, and the
// first in trace order as the trace names it ("north", "contact_north[3]",
// "contact_view[2][1]") with its value as the trace writes it ("inf").
// Looks through the names only once the quick scan above found one.
struct NonFiniteFields {
  int count = 0;
  std::string first;
  std::string first_value;
};
NonFiniteFields nonFiniteFields(const SimState& s);

}  // namespace bathysim
