// The debrief's marks from the dive's events.
#include "session/debrief_marks.h"

namespace bathysim {

void DebriefMarks::afterStep(const SimState& state, int64_t step, std::string_view key) {
  (void)state;
  (void)step;
  (void)key;
}

}  // namespace bathysim
