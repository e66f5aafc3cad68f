// The debrief's marks from the dive's events.
#include "session/debrief_marks.h"

namespace bathysim {

void DebriefMarks::afterStep(const Simulator& sim) {
  // Fed from the dive's start, the finder only ever adds events after
  // those it has.
  finder_.feed(sim);
  const std::vector<DiveEvent>& events = finder_.events();
  for (size_t i = marks_.size(); i < events.size(); ++i) {
    const DiveEvent& event = events[i];
    std::string detail = event.name;
    if (event.kind == DiveEventKind::kLeak) detail = "leak " + std::to_string(event.detail);
    if (event.kind == DiveEventKind::kDetect) detail = "contact " + std::to_string(event.detail);
    marks_.push_back({event.kindName(), event.step, detail});
  }
}

}  // namespace bathysim
