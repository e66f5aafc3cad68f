// Font loading: the 8 x 16 glyphs of the 256 code page 437 characters from a
// console font of the system (PSF1 or PSF2, plain or gzip-compressed) or from
// GNU Unifont's .hex file.
//
// A console font with a Unicode table gives each code the glyph of its
// Unicode character; codes the table does not name keep the glyph at their
// own position, as console fonts are laid out in code page 437 order.
#include "platform/image/font.h"

#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "platform/device_failure.h"
#include "platform/files/file_store.h"
#include "platform/image/deflate.h"
#include "platform/keys/cp437.h"

namespace bathysim {
namespace {

constexpr int kGlyphHeight = 16;

// The whole file, inflated if it is gzip. False when it cannot be read or
// its compressed stream is damaged.
bool readMaybeCompressed(const std::string& path, std::string& bytes) {
  std::optional<std::string> content = readFileContent(path);
  if (!content) return false;
  std::optional<std::string> inflated = gunzipIfCompressed(std::move(*content));
  if (!inflated) return false;
  bytes = std::move(*inflated);
  return true;
}

uint32_t readLe32(const std::string& b, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}

// Glyph bitmaps of a console font and the glyph of each Unicode character
// its table names.
struct ConsoleFont {
  std::vector<Font::Glyph> glyphs;
  std::map<char32_t, size_t> glyph_of_character;
};

// Decodes one UTF-8 character of a PSF2 table; false on a malformed byte.
bool decodeUtf8(const std::string& b, size_t& at, size_t end, char32_t& out) {
  const auto lead = static_cast<uint8_t>(b[at]);
  int more = 0;
  if (lead < 0x80) {
    out = lead;
  } else if ((lead & 0xE0) == 0xC0) {
    out = lead & 0x1F;
    more = 1;
  } else if ((lead & 0xF0) == 0xE0) {
    out = lead & 0x0F;
    more = 2;
  } else if ((lead & 0xF8) == 0xF0) {
    out = lead & 0x07;
    more = 3;
  } else {
    return false;
  }
  ++at;
  for (int k = 0; k < more; ++k, ++at) {
    if (at >= end) return false;
    out = (out << 6) | (static_cast<uint8_t>(b[at]) & 0x3F);
  }
  return true;
}

// Reads a PSF1 or PSF2 font of 8 x 16 glyphs; an empty result when the bytes
// are not such a font.
ConsoleFont parsePsf(const std::string& b) {
  ConsoleFont font;
  size_t count = 0;
  size_t glyph_bytes = 0;
  size_t offset = 0;
  bool psf2 = false;
  bool has_table = false;
  if (b.size() >= 4 && static_cast<uint8_t>(b[0]) == 0x36 && static_cast<uint8_t>(b[1]) == 0x04) {
    const auto mode = static_cast<uint8_t>(b[2]);
    glyph_bytes = static_cast<uint8_t>(b[3]);
    count = (mode & 0x01) ? 512 : 256;
    has_table = (mode & 0x06) != 0;
    offset = 4;
    if (glyph_bytes != kGlyphHeight) return {};
  } else if (b.size() >= 32 && readLe32(b, 0) == 0x864AB572u) {
    psf2 = true;
    offset = readLe32(b, 8);
    has_table = (readLe32(b, 12) & 0x01) != 0;
    count = readLe32(b, 16);
    glyph_bytes = readLe32(b, 20);
    const uint32_t height = readLe32(b, 24);
    const uint32_t width = readLe32(b, 28);
    if (height != kGlyphHeight || width != 8 || glyph_bytes != kGlyphHeight || count > 65536) return {};
  } else {
    return {};
  }
  if (offset + count * glyph_bytes > b.size()) return {};
  font.glyphs.resize(count);
  for (size_t g = 0; g < count; ++g) {
    for (int row = 0; row < kGlyphHeight; ++row) {
      font.glyphs[g][row] = static_cast<uint8_t>(b[offset + g * glyph_bytes + row]);
    }
  }
  if (!has_table) return font;

  // The table: per glyph its characters, then (after a sequence mark) the
  // sequences that also show it, ended by a terminator. Only the single
  // characters are of use here.
  size_t at = offset + count * glyph_bytes;
  for (size_t g = 0; g < count && at < b.size(); ++g) {
    bool in_sequences = false;
    if (!psf2) {
      while (at + 1 < b.size()) {
        const char32_t u = static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8;
        at += 2;
        if (u == 0xFFFF) break;
        if (u == 0xFFFE) in_sequences = true;
        else if (!in_sequences) font.glyph_of_character.emplace(u, g);
      }
    } else {
      while (at < b.size()) {
        const auto byte = static_cast<uint8_t>(b[at]);
        if (byte == 0xFF) {
          ++at;
          break;
        }
        if (byte == 0xFE) {
          in_sequences = true;
          ++at;
          continue;
        }
        char32_t u = 0;
        if (!decodeUtf8(b, at, b.size(), u)) return font;
        if (!in_sequences) font.glyph_of_character.emplace(u, g);
      }
    }
  }
  return font;
}

bool loadConsoleFont(const std::string& bytes, Font& out) {
  const ConsoleFont font = parsePsf(bytes);
  if (font.glyphs.empty()) return false;
  for (int code = 0; code < 256; ++code) {
    const auto found = font.glyph_of_character.find(cp437ToUnicode(static_cast<uint8_t>(code)));
    if (found != font.glyph_of_character.end()) {
      out.glyphs_[code] = font.glyphs[found->second];
    } else if (static_cast<size_t>(code) < font.glyphs.size()) {
      out.glyphs_[code] = font.glyphs[code];
    }
  }
  return true;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Unifont's "XXXX:bitmap" lines: 32 hex digits for an 8 x 16 glyph, 64 for
// a 16 x 16 one, which is squeezed to 8 columns (a pixel where either of two
// neighbours is set). Codes whose character is missing stay blank.
bool loadUnifontHex(const std::string& text, Font& out) {
  std::map<char32_t, int> code_of_character;
  for (int code = 0; code < 256; ++code) code_of_character.emplace(cp437ToUnicode(static_cast<uint8_t>(code)), code);
  int found = 0;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos || colon == 0 || colon > 6) continue;
    char32_t u = 0;
    bool valid = true;
    for (size_t k = 0; k < colon; ++k) {
      const int v = hexValue(line[k]);
      if (v < 0) valid = false;
      u = (u << 4) | static_cast<char32_t>(v < 0 ? 0 : v);
    }
    if (!valid || !code_of_character.count(u)) continue;
    std::string bitmap = line.substr(colon + 1);
    while (!bitmap.empty() && (bitmap.back() == '\r' || bitmap.back() == ' ')) bitmap.pop_back();
    const size_t digits_per_row = bitmap.size() / kGlyphHeight;
    if ((digits_per_row != 2 && digits_per_row != 4) || bitmap.size() % kGlyphHeight != 0) continue;
    Font::Glyph glyph{};
    for (int row = 0; row < kGlyphHeight && valid; ++row) {
      uint32_t bits = 0;
      for (size_t k = 0; k < digits_per_row; ++k) {
        const int v = hexValue(bitmap[row * digits_per_row + k]);
        if (v < 0) valid = false;
        bits = (bits << 4) | static_cast<uint32_t>(v < 0 ? 0 : v);
      }
      if (digits_per_row == 4) {
        uint32_t squeezed = 0;
        for (int col = 0; col < 8; ++col) {
          if (bits & (0xC000u >> (2 * col))) squeezed |= 0x80u >> col;
        }
        bits = squeezed;
      }
      glyph[row] = static_cast<uint8_t>(bits);
    }
    if (!valid) continue;
    // Several codes can share one character (code 0 and the blank).
    for (int code = 0; code < 256; ++code) {
      if (cp437ToUnicode(static_cast<uint8_t>(code)) == u) {
        out.glyphs_[code] = glyph;
        ++found;
      }
    }
  }
  return found > 0;
}

bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

Font Font::loadFile(const std::string& path) {
  std::string bytes;
  if (!readMaybeCompressed(path, bytes)) throw RunFailure("cannot read the font file " + path);
  Font font;
  const bool loaded = endsWith(path, ".hex") ? loadUnifontHex(bytes, font) : loadConsoleFont(bytes, font);
  if (!loaded) throw RunFailure("the font file " + path + " holds no 8 x 16 glyphs this program can read");
  return font;
}

std::vector<std::string> Font::systemFontPaths() {
  return {
      "/usr/share/consolefonts/default8x16.psf.gz",
      "/usr/share/consolefonts/default8x16.psfu.gz",
      "/usr/share/kbd/consolefonts/default8x16.psfu.gz",
      "/usr/share/kbd/consolefonts/default8x16.psf.gz",
      "/usr/share/unifont/unifont.hex",
  };
}

Font Font::loadSystemFont() {
  for (const std::string& path : systemFontPaths()) {
    if (!std::ifstream(path).good()) continue;
    try {
      return loadFile(path);
    } catch (const RunFailure&) {
      // An unreadable candidate: try the next place.
    }
  }
  throw RunFailure(
      "no console font found: install the package \"console-data\" (for "
      "/usr/share/consolefonts/default8x16.psf.gz) or \"unifont\" (for /usr/share/unifont/unifont.hex)");
}

}  // namespace bathysim
