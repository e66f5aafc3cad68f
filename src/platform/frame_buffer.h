// FrameBuffer: the 640 x 480 screen of 16 palette colours, and the text grid
// of 30 rows by 80 columns that records the last character printed per cell.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace bathysim {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
constexpr int kTextRows = 30;
constexpr int kTextColumns = 80;

// The standard VGA palette, as 0xRRGGBB.
constexpr std::array<uint32_t, 16> kVgaPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// The colour index of every pixel of the screen, row by row. Its 300 KB are
// held on the heap: a screen kept in a local (a session's Terminal, a
// backend's last frame shown) must not fill a thread's stack, which is 64 KB
// under newer emscriptens.
using ScreenPixels = std::vector<uint8_t>;

class FrameBuffer {
 public:
  FrameBuffer() { clear(); }

  void clear() {
    std::fill(pixels.begin(), pixels.end(), uint8_t{0});
    for (auto& row : text) row.fill(' ');
    dirty = true;
  }

  uint8_t at(int x, int y) const { return pixels[y * kScreenWidth + x]; }

  // Colour index of every pixel, row by row.
  ScreenPixels pixels = ScreenPixels(kScreenWidth * kScreenHeight);
  // Code page 437 character last printed in each cell (blank where none).
  std::array<std::array<uint8_t, kTextColumns>, kTextRows> text;
  // Set by every change; a backend clears it when it has shown the frame.
  mutable bool dirty = true;
};

}  // namespace bathysim
