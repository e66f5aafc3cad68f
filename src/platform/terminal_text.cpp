// Terminal device, text: the text grid and the characters drawn into the
// framebuffer, PRINT USING with its cache of formatted readouts, the cursor
// and the colour.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "platform/number_format.h"
#include "platform/terminal.h"
#include "platform/terminal_codes.h"

namespace bathysim {

using terminal_codes::kBlank;
using terminal_codes::toColour;

Terminal::Terminal(TerminalBackend& backend, const Font& font) : backend_(backend), font_(font) {
  fill_mark_.assign(static_cast<size_t>(kScreenWidth) * kScreenHeight, 0);
  fill_stack_.reserve(static_cast<size_t>(kScreenWidth) * kScreenHeight);
  formatted_.resize(static_cast<size_t>(kTextRows) * kTextColumns);
  backend_.attach(frame_);
}

// --- screen and text ---


void Terminal::clearScreen() {
  frame_.clear();
  for (auto& row : cell_fresh_) row.fill(false);
  for (auto& row : formatted_length_) row.fill(0);
  row_ = 1;
  column_ = 1;
}

void Terminal::setColor(double colour) {
  uint8_t c;
  if (toColour(colour, c)) colour_ = c;
}

void Terminal::locateRounded(double row, double column) {
  if (!(row == row) || !(column == column)) return;
  const double r = roundHalfEven(row);
  const double c = roundHalfEven(column);
  if (r < 1 || r > kTextRows || c < 1 || c > kTextColumns) return;
  row_ = static_cast<int>(r);
  column_ = static_cast<int>(c);
}

void Terminal::printChars(const char* text, size_t length) {
  // Past the last column the characters are dropped: no wrap. A cell that
  // still shows the same character in the same colour is passed over here,
  // without a call (the readouts reprint mostly the same text).
  const size_t room = column_ <= kTextColumns ? static_cast<size_t>(kTextColumns - column_ + 1) : 0;
  const size_t shown = std::min(length, room);
  const int r = row_ - 1;
  for (size_t k = 0; k < shown; ++k) {
    const int c = column_ - 1;
    const auto code = static_cast<uint8_t>(text[k]);
    if (!cell_fresh_[r][c] || frame_.text[r][c] != code || cell_colour_[r][c] != colour_) {
      drawCharacter(row_, column_, code);
    }
    ++column_;
  }
}

namespace {

// The same bytes, compared in the code itself: the templates are a few
// characters long, and under WebAssembly memcmp is a call into the C
// library's loop of single bytes.
bool sameText(const char* a, const char* b, size_t length) {
  for (size_t k = 0; k < length; ++k) {
    if (a[k] != b[k]) return false;
  }
  return true;
}

}  // namespace

void Terminal::printUsingChars(const char* picture, size_t picture_length, double value) {
  if (column_ > kTextColumns) return;  // past the last column nothing shows
  const int row = row_;
  const int column = column_;
  // The readouts print the same value through the same template at the same
  // place step after step: each text is made once.
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const char* text;
  size_t length;
  if (picture_length <= kMostRememberedPicture) {
    FormattedNumber& last = formatted_[static_cast<size_t>(row - 1) * kTextColumns + (column - 1)];
    if (!last.used || last.value_bits != bits || last.picture_length != picture_length ||
        !sameText(last.picture.data(), picture, picture_length)) {
      last.used = true;
      last.value_bits = bits;
      last.picture_length = static_cast<uint8_t>(picture_length);
      for (size_t k = 0; k < picture_length; ++k) last.picture[k] = picture[k];
      last.text_length = static_cast<uint8_t>(formatPictureInto(picture, picture_length, value, last.text.data()));
    }
    text = last.text.data();
    length = last.text_length;
  } else {
    long_print_.resize(picture_length + kFormattedRoomBeyondPicture);
    length = formatPictureInto(picture, picture_length, value, long_print_.data());
    text = long_print_.data();
  }
  printChars(text, length);
  // A print narrower than the last one here (an overflow before) blanks the
  // cells the earlier one covered beyond it.
  uint8_t& last_length = formatted_length_[row - 1][column - 1];
  if (length < last_length) {
    static constexpr auto kBlanks = [] {
      std::array<char, 255> blanks{};
      blanks.fill(static_cast<char>(kBlank));
      return blanks;
    }();
    printChars(kBlanks.data(), last_length - length);
  }
  last_length = static_cast<uint8_t>(std::min<size_t>(length, 255));
}

namespace {

// Each glyph row byte spread to eight pixel bytes (0xFF where the bit is set,
// the most significant bit leftmost), so a row is drawn with one 8-byte write.
constexpr std::array<uint64_t, 256> makeRowMasks() {
  std::array<uint64_t, 256> masks{};
  for (int bits = 0; bits < 256; ++bits) {
    uint64_t mask = 0;
    for (int x = 0; x < 8; ++x) {
      if (bits & (0x80 >> x)) mask |= uint64_t{0xFF} << (8 * x);
    }
    masks[bits] = mask;
  }
  return masks;
}
constexpr std::array<uint64_t, 256> kRowMasks = makeRowMasks();

}  // namespace

void Terminal::eraseBeforeCursor() {
  if (column_ <= 1) return;
  --column_;
  drawCharacter(row_, column_, kBlank);
}

void Terminal::drawCharacter(int row, int column, uint8_t code) {
  if (row < 1 || row > kTextRows || column < 1 || column > kTextColumns) return;
  bool& fresh = cell_fresh_[row - 1][column - 1];
  uint8_t& cell_colour = cell_colour_[row - 1][column - 1];
  if (fresh && frame_.text[row - 1][column - 1] == code && cell_colour == colour_) return;
  fresh = true;
  cell_colour = static_cast<uint8_t>(colour_);
  frame_.text[row - 1][column - 1] = code;
  const Font::Glyph& glyph = font_.glyph(code);
  const int x0 = (column - 1) * 8;
  const int y0 = (row - 1) * 16;
  const uint64_t ink = uint64_t{0x0101010101010101} * static_cast<uint8_t>(colour_);
  for (int gy = 0; gy < 16; ++gy) {
    uint8_t* line = &frame_.pixels[static_cast<size_t>(y0 + gy) * kScreenWidth + x0];
    const uint64_t pixels = kRowMasks[glyph[gy]] & ink;
    std::memcpy(line, &pixels, sizeof pixels);
  }
  frame_.dirty = true;
}

// --- graphics ---

}  // namespace bathysim
