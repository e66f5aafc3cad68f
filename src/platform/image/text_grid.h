// The text grid as text: 30 lines of 80 characters, code page 437 mapped to
// Unicode and written as UTF-8.
#pragma once

#include <string>

#include "platform/frame_buffer.h"

namespace bathysim {

std::string textGridUtf8(const FrameBuffer& frame);

}  // namespace bathysim
