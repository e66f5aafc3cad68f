// Font: the 8 x 16 bitmap glyphs of the 256 code page 437 characters, loaded
// at run time from a console font that the system packages (PSF1 or PSF2,
// optionally gzip-compressed) or from GNU Unifont's .hex file.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace bathysim {

class Font {
 public:
  // Each glyph is 16 rows of 8 pixels, the most significant bit leftmost.
  using Glyph = std::array<uint8_t, 16>;

  const Glyph& glyph(uint8_t code) const { return glyphs_[code]; }

  // Loads the first font found among the usual system places; throws
  // RunFailure naming the Debian package to install when none is found.
  static Font loadSystemFont();
  // Loads one font file; throws RunFailure when it cannot be read.
  static Font loadFile(const std::string& path);
  // The places loadSystemFont tries, in order.
  static std::vector<std::string> systemFontPaths();

  std::array<Glyph, 256> glyphs_{};
};

}  // namespace bathysim
