// PNG screenshots (placeholder until the writer is built).
#include "terminal/png_writer.h"

namespace bathysim {

std::string writePng(const FrameBuffer&, const std::string&) { return "not built yet"; }

}  // namespace bathysim
