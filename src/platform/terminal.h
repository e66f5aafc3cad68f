// Terminal: the one device through which the simulator draws, prints, reads
// the clock and draws random numbers (keys come through the session).
//
// Drawing works directly on the FrameBuffer; the clock comes from a
// TerminalBackend (window or headless). Real coordinates are rounded half to
// even; anything off the screen is clipped; a colour outside 0..15 or a NaN
// argument draws nothing.
//
// The platform layer (src/platform) is the device and the services that know
// nothing of the simulator; it uses nothing else of the program, and no SDL,
// emscripten or GDAL header.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/frame_buffer.h"
#include "platform/image/font.h"
#include "platform/math/portable_math.h"

namespace bathysim {

// Pixels copied by saveBlock, written back by restoreBlock.
struct PixelBlock {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // row by row; -1 never stored (off-screen reads as 0)
};

// Everything the terminal holds that later output depends on: the frame
// and its text grid, the colour, the cursor, the random generator and what
// the text cells show. A copy of it, put back, makes the terminal draw from
// then on exactly as it drew after the copy was taken.
struct TerminalContents {
  FrameBuffer frame_;
  int colour_ = 7;
  int row_ = 1;
  int column_ = 1;
  uint32_t random_state_ = 327680;
  // Text cells whose pixels show exactly their character in cell_colour_,
  // untouched by graphics since: reprinting the same there changes nothing
  // and is skipped (the readouts are reprinted after every step).
  std::array<std::array<bool, kTextColumns>, kTextRows> cell_fresh_{};
  std::array<std::array<uint8_t, kTextColumns>, kTextRows> cell_colour_{};
  // The length of the last printUsing print that began at each cell (0:
  // none since the screen was cleared); a shorter print there blanks the
  // rest of it.
  std::array<std::array<uint8_t, kTextColumns>, kTextRows> formatted_length_{};
};

class Terminal : private TerminalContents {
 public:
  Terminal(TerminalBackend& backend, const Font& font);

  // --- screen and text ---
  void clearScreen();
  void setColor(double colour);
  int color() const { return colour_; }
  void locate(double row, double column) {
    // Whole numbers in range, the usual case, go straight in.
    if (row >= 1 && row <= kTextRows && column >= 1 && column <= kTextColumns) {
      const int r = nearestWhole(row);
      const int c = nearestWhole(column);
      if (r == row && c == column) {
        row_ = r;
        column_ = c;
        return;
      }
    }
    locateRounded(row, column);
  }
  int cursorRow() const { return row_; }
  int cursorColumn() const { return column_; }
  // (The text goes on as its address and length: a string_view argument of a
  // function not inlined is passed through memory under WebAssembly.)
  void printText(std::string_view text) { printChars(text.data(), text.size()); }
  void printUsing(std::string_view picture, double value) {
    printUsingChars(picture.data(), picture.size(), value);
  }

  // --- graphics (colour 0..15) ---
  void drawLine(double x1, double y1, double x2, double y2, double colour);
  void drawBox(double x1, double y1, double x2, double y2, double colour);
  void fillBox(double x1, double y1, double x2, double y2, double colour);
  void setPixel(double x, double y, double colour) {
    // Whole coordinates on the screen and a whole colour, the usual case,
    // go straight in (each is its own nearest whole number).
    if (x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight && colour >= 0 && colour <= 15) {
      const int px = nearestWhole(x);
      const int py = nearestWhole(y);
      const int c = nearestWhole(colour);
      if (px == x && py == y && c == colour) {
        plot(px, py, static_cast<uint8_t>(c));
        frame_.dirty = true;
        return;
      }
    }
    setPixelRounded(x, y, colour);
  }
  void setPixel(double x, double y);  // in the current colour
  // A pixel at whole coordinates (nothing off the screen), colour 0..15.
  void setPixelAt(int x, int y, uint8_t colour) {
    plot(x, y, colour);
    frame_.dirty = true;
  }
  int getPixel(double x, double y) const;  // 0 off the screen
  void drawCircle(double cx, double cy, double radius, double colour);
  void floodFill(double x, double y, double fill, double border);
  void saveBlock(double x1, double y1, double x2, double y2, PixelBlock& block) const;
  void restoreBlock(double x, double y, const PixelBlock& block);
  // The pixels of the rectangle x1,y1 - x2,y2 copied with their top left
  // corner to (to_x, to_y), exactly as saveBlock of the rectangle followed
  // by restoreBlock there would leave the screen (the rectangles may overlap).
  void copyBlock(double x1, double y1, double x2, double y2, double to_x, double to_y);

  // The line editor's Backspace: the cursor one column back (not past the
  // first) and a blank drawn there.
  void eraseBeforeCursor();

  // --- clock and random numbers ---
  // The backend's time of day in hundredths of a second.
  float clockSeconds() { return clockReading(backend_.clockSeconds()); }
  // A clock in seconds as the program reads it: in hundredths of a second.
  static float clockReading(double seconds);
  // The 24-bit generator: x -> (x * kRandomMultiplier + kRandomIncrement) mod 2^24.
  static constexpr uint64_t kRandomMultiplier = 16598013u;
  static constexpr uint64_t kRandomIncrement = 12820163u;
  float random01() {
    // In 32 bits: the low 24 bits of the product and sum are the same.
    random_state_ = (random_state_ * static_cast<uint32_t>(kRandomMultiplier) +
                     static_cast<uint32_t>(kRandomIncrement)) & ((1u << 24) - 1);
    return static_cast<float>(static_cast<double>(static_cast<int32_t>(random_state_)) / 16777216.0);
  }
  // Fills `out` with exactly the numbers that as many calls of random01()
  // would return, in order, and leaves the generator where they would. The
  // draws are computed from the state at the start of each group by jumping
  // ahead, so they do not wait on one another.
  void random01(std::span<float> out) { random01(out.data(), out.size()); }
  void seedRandom(double seed);
  uint32_t randomState() const { return random_state_; }

  // The program's state and passing confirmations, shown outside the panel.
  void setStatus(std::string_view text) { backend_.setStatus(text); }
  void notify(std::string_view text) { backend_.notify(text); }

  const FrameBuffer& frame() const { return frame_; }

  // The contents as they are, and contents put back (the frame stays where
  // the backend was given it, and is marked changed).
  const TerminalContents& contents() const { return *this; }
  void restoreContents(const TerminalContents& saved) {
    static_cast<TerminalContents&>(*this) = saved;
    frame_.dirty = true;
  }

 private:
  void plot(int x, int y, uint8_t colour) {
    if (x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight) {
      frame_.pixels[y * kScreenWidth + x] = colour;
      cell_fresh_[y >> 4][x >> 3] = false;
    }
  }
  // Graphics drew somewhere in the rectangle (inclusive, clipped here): the
  // text cells under it no longer show just their character.
  void touch(int x1, int y1, int x2, int y2);
  void setPixelRounded(double x, double y, double colour);
  void locateRounded(double row, double column);
  void drawCharacter(int row, int column, uint8_t code);
  void printChars(const char* text, size_t length);
  void printUsingChars(const char* picture, size_t picture_length, double value);
  void random01(float* out, size_t count);

  TerminalBackend& backend_;
  const Font& font_;
  // Scratch space of the flood fill, allocated once (nothing in it lasts
  // from one fill to the next that the fill's output depends on).
  std::vector<uint32_t> fill_mark_;
  uint32_t fill_generation_ = 0;
  std::vector<int32_t> fill_stack_;
  // The last number formatted by printUsing at each cell, row by row: the
  // readouts print the same value with the same template at the same place
  // step after step, and each is formatted once. The text is the number's
  // under its template whenever it was formatted, so the cache is not part
  // of the contents.
  // Templates up to kMostRememberedPicture characters long are remembered
  // (the readouts' are up to 8); a longer one is formatted at every print.
  static constexpr size_t kMostRememberedPicture = 16;
  struct FormattedNumber {
    bool used = false;
    uint8_t picture_length = 0;
    uint8_t text_length = 0;
    uint64_t value_bits = 0;
    std::array<char, kMostRememberedPicture> picture{};
    std::array<char, kMostRememberedPicture + 16> text{};
  };
  std::vector<FormattedNumber> formatted_;
  std::vector<char> long_print_;  // the text of a print through a longer template
};

}  // namespace bathysim
