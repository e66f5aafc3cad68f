// The text grid written as UTF-8 lines.
#include "platform/image/text_grid.h"

#include "platform/keys/cp437.h"

namespace bathysim {

std::string textGridUtf8(const FrameBuffer& frame) {
  std::string out;
  out.reserve(kTextRows * (kTextColumns * 3 + 1));
  for (const auto& row : frame.text) {
    for (const uint8_t code : row) {
      // Character 0 is never printed; show it as the blank it stands for.
      if (code == 0) {
        out += ' ';
      } else {
        out += cp437ToUtf8(code);
      }
    }
    out += '\n';
  }
  return out;
}

}  // namespace bathysim
