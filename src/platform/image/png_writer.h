// PNG screenshots of the framebuffer in the standard VGA palette.
#pragma once

#include <string>

#include "platform/frame_buffer.h"

namespace bathysim {

// Writes the 640 x 480 frame as an indexed PNG; returns "" or a reason.
std::string writePng(const FrameBuffer& frame, const std::string& path);

}  // namespace bathysim
