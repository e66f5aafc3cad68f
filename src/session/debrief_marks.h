// DebriefMarks: the marks a debrief draws on the dive's depth profile, fed
// after every step of the dive in order: the dive's events as the report
// finds them (state/dive_events.h), those that repeat kept to their first
// in each stretch of the profile's width.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "state/dive_events.h"
#include "state/simulator.h"

namespace bathysim {

struct DebriefMark {
  std::string kind;    // "hard_contact", "leak", "detect", "save", "pause", ...
  int64_t step = 0;    // the step whose state first shows it
  std::string detail;  // the leak, the contact or the save's name ("" when nothing more)
};

class DebriefMarks {
 public:
  // `thin_steps`: the steps one mark of a repeating kind stands for.
  explicit DebriefMarks(int64_t thin_steps) : finder_(thin_steps) {}
  // The simulator right after a step.
  void afterStep(const Simulator& sim);
  const std::vector<DebriefMark>& marks() const { return marks_; }

 private:
  DiveEventFinder finder_;
  std::vector<DebriefMark> marks_;
};

}  // namespace bathysim
