// FrameBuffer: the 640 x 480 screen of 16 palette colours, and the text grid
// of 30 rows by 80 columns that records the last character printed per cell.
#pragma once

#include <array>
#include <cstdint>

namespace bathysim {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
constexpr int kTextRows = 30;
constexpr int kTextColumns = 80;

// The standard VGA palette, as 0xRRGGBB.
constexpr std::array<uint32_t, 16> kVgaPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

class FrameBuffer {
 public:
  FrameBuffer() { clear(); }

  void clear() {
    pixels.fill(0);
    for (auto& row : text) row.fill(' ');
    dirty = true;
  }

  uint8_t at(int x, int y) const { return pixels[y * kScreenWidth + x]; }

  // Colour index of every pixel, row by row.
  std::array<uint8_t, kScreenWidth * kScreenHeight> pixels;
  // Code page 437 character last printed in each cell (blank where none).
  std::array<std::array<uint8_t, kTextColumns>, kTextRows> text;
  // Set by every change; a backend clears it when it has shown the frame.
  mutable bool dirty = true;
};

}  // namespace bathysim
