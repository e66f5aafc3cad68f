// The backend of a run without a screen.
#include "backends/headless/headless_backend.h"

namespace bathysim {

HeadlessBackend::~HeadlessBackend() = default;

}  // namespace bathysim
