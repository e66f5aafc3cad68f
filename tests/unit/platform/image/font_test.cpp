// Console fonts and the code page 437 table.
#include "platform/image/font.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/device_failure.h"
#include "platform/files/file_store.h"
#include "platform/keys/cp437.h"
#include "support/test_support.h"

namespace bathysim {
namespace {

TEST(Cp437, MapsCodesToTheirCharacters) {
  struct Case {
    uint8_t code;
    char32_t unicode;
    const char* utf8;
  };
  const Case cases[] = {
      {0, U' ', " "},          {1, U'\u263A', "\xE2\x98\xBA"}, {24, U'\u2191', "\xE2\x86\x91"},
      {65, U'A', "A"},         {127, U'\u2302', "\xE2\x8C\x82"}, {128, U'\u00C7', "\xC3\x87"},
      {176, U'\u2591', "\xE2\x96\x91"}, {219, U'\u2588', "\xE2\x96\x88"}, {248, U'\u00B0', "\xC2\xB0"},
      {253, U'\u00B2', "\xC2\xB2"}, {255, U'\u00A0', "\xC2\xA0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cp437ToUnicode(c.code), c.unicode) << int{c.code};
    EXPECT_EQ(cp437ToUtf8(c.code), c.utf8) << int{c.code};
  }
  EXPECT_EQ(cp437TextToUtf8("saved \x80\xB0.sub"), "saved \xC3\x87\xE2\x96\x91.sub");
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string le32(uint32_t v) {
  return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
}

// A PSF2 font of three glyphs whose table gives glyph 1 to 'A' and to the
// degree sign, glyph 2 to 'B' only inside a sequence.
std::string smallPsf2() {
  std::string b = le32(0x864AB572u) + le32(0) + le32(32) + le32(1) + le32(3) + le32(16) + le32(16) + le32(8);
  for (int g = 0; g < 3; ++g) b += std::string(16, static_cast<char>(0x11 * (g + 1)));
  b += "\xFF";                   // glyph 0: no characters
  b += "A\xC2\xB0\xFF";          // glyph 1: 'A' and U+00B0
  b += "\xFE" "B\xCC\x81\xFF";  // glyph 2: only the sequence B + combining acute
  return b;
}

TEST(ConsoleFont, UnicodeTableChoosesTheGlyphOfEachCode) {
  const std::string dir = testing::makeTempDir();
  const std::string path = dir + "/small.psf";
  writeFile(path, smallPsf2());
  const Font font = Font::loadFile(path);
  EXPECT_EQ(font.glyph('A')[0], 0x22);
  EXPECT_EQ(font.glyph(248)[5], 0x22);
  // Codes not in the table keep the glyph at their own position.
  EXPECT_EQ(font.glyph(0)[0], 0x11);
  EXPECT_EQ(font.glyph(2)[0], 0x33);
  EXPECT_EQ(font.glyph('B')[0], 0x00);

  // The same font compressed by gzip (with its file name in the header)
  // reads the same; a damaged or cut copy is refused.
  ASSERT_EQ(std::system(("gzip -k -9 " + path).c_str()), 0);
  const std::string packed = path + ".gz";
  EXPECT_EQ(Font::loadFile(packed).glyphs_, font.glyphs_);
  const std::string gz = readFileContent(packed).value();
  std::string flipped = gz;
  flipped[gz.size() - 12] = static_cast<char>(flipped[gz.size() - 12] ^ 0x10);
  writeFile(dir + "/flipped.psf.gz", flipped);
  EXPECT_THROW(Font::loadFile(dir + "/flipped.psf.gz"), RunFailure);
  writeFile(dir + "/cut.psf.gz", gz.substr(0, gz.size() / 2));
  EXPECT_THROW(Font::loadFile(dir + "/cut.psf.gz"), RunFailure);
  std::filesystem::remove_all(dir);
}

TEST(ConsoleFont, UnifontHexGivesNarrowAndSqueezedWideGlyphs) {
  const std::string dir = testing::makeTempDir();
  const std::string path = dir + "/tiny.hex";
  // 'A' as an 8 x 16 glyph; the smiley as a 16 x 16 glyph whose rows hold
  // pixel pairs 0xC000 (squeezed to 0x80) and 0x0003 (to 0x01).
  std::string smiley;
  for (int row = 0; row < 16; ++row) smiley += row % 2 ? "0003" : "C000";
  writeFile(path, "0041:00000000183C6666667E666666660000\n263A:" + smiley + "\nZZZZ:bad\n");
  const Font font = Font::loadFile(path);
  EXPECT_EQ(font.glyph('A')[4], 0x18);
  EXPECT_EQ(font.glyph(1)[0], 0x80);
  EXPECT_EQ(font.glyph(1)[1], 0x01);
  EXPECT_EQ(font.glyph('B')[4], 0x00);
  std::filesystem::remove_all(dir);
}

TEST(ConsoleFont, UnreadableFilesAreRunFailures) {
  const std::string dir = testing::makeTempDir();
  writeFile(dir + "/junk.psf", "not a font at all, just some words");
  EXPECT_THROW(Font::loadFile(dir + "/junk.psf"), RunFailure);
  EXPECT_THROW(Font::loadFile(dir + "/missing.psf.gz"), RunFailure);
  // A PSF1 header promising more glyphs than the file holds.
  writeFile(dir + "/short.psf", std::string("\x36\x04\x00\x10", 4) + std::string(100, '\0'));
  EXPECT_THROW(Font::loadFile(dir + "/short.psf"), RunFailure);
  std::filesystem::remove_all(dir);
}

TEST(ConsoleFont, GzipCompressedSystemFontReadsAsItsPlainCopy) {
  const std::string system_font = "/usr/share/consolefonts/default8x16.psf.gz";
  if (!std::filesystem::exists(system_font)) GTEST_SKIP() << "no " << system_font;
  const std::string dir = testing::makeTempDir();
  ASSERT_EQ(std::system(("gzip -dc " + system_font + " > " + dir + "/plain.psf").c_str()), 0);
  EXPECT_EQ(Font::loadFile(system_font).glyphs_, Font::loadFile(dir + "/plain.psf").glyphs_);
  std::filesystem::remove_all(dir);
}

TEST(ConsoleFont, SystemFontHasTheBlockAndTheBlank) {
  const Font& font = testing::testFont();
  for (int row = 0; row < 16; ++row) {
    EXPECT_EQ(font.glyph(219)[row], 0xFF);
    EXPECT_EQ(font.glyph(' ')[row], 0x00);
  }
  int ink = 0;
  for (const uint8_t bits : font.glyph('A')) ink += bits != 0;
  EXPECT_GT(ink, 4);
}

}  // namespace
}  // namespace bathysim
