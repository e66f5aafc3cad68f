// DebriefMarks: the marks a debrief draws on the dive's depth profile, fed
// after every step of the dive in order: the events the dive's digest finds.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "state/sim_state.h"

namespace bathysim {

struct DebriefMark {
  std::string kind;    // "hard_contact", "leak", "detect", "save", "pause", ...
  int64_t step = 0;    // the step after which it was found
  std::string detail;  // what or whom it is about, in words ("" when nothing more)
};

class DebriefMarks {
 public:
  // The state after step `step`, whose key (if any) was `key`.
  void afterStep(const SimState& state, int64_t step, std::string_view key);
  const std::vector<DebriefMark>& marks() const { return marks_; }

 private:
  std::vector<DebriefMark> marks_;
};

}  // namespace bathysim
