// PNG screenshots read back with libpng.
#include "terminal/png_writer.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "support/test_support.h"

namespace bathysim {
namespace {

// The image as 8-bit palette indices and RGB palette; empty when unreadable.
struct ReadBack {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> indices;
  std::vector<uint32_t> palette;
};

// Uses libpng's simplified reading: the first call reads the header, the format chosen after it
// sets the conversion, and the second call fills the indices and colour map.
ReadBack readPng(const std::string& path) {
  ReadBack out;
  png_image image{};
  // libpng refuses the image structure unless the version is set before the first call.
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return out;
  // Must come before the two size macros below, which work from the chosen format.
  image.format = PNG_FORMAT_RGB_COLORMAP;
  std::vector<png_byte> colormap(PNG_IMAGE_COLORMAP_SIZE(image));
  out.indices.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.indices.data(), 0, colormap.data())) return {};
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  // Three bytes make one entry, so k = 3 is entry 1, and bytes AA, 00, 55 become 0xAA0055. The
  // second condition stops at the entries in use.
  for (size_t k = 0; k + 2 < colormap.size() && k / 3 < image.colormap_entries; k += 3)
    out.palette.push_back(uint32_t{colormap[k]} << 16 | uint32_t{colormap[k + 1]} << 8 | colormap[k + 2]);
  return out;
}

TEST(PngWriter, RoundTripKeepsEveryPixelColour) {
  testing::Rig rig;
  // Sixteen bars, each 40 pixels wide, fill the 640 columns; colour 15 covers 600 to 639.
  for (int c = 0; c < 16; ++c) rig.term.fillBox(c * 40, 0, c * 40 + 39, 479, c);
  // A lone pixel near each of two opposite corners, in a colour foreign to its bar, would show a
  // flipped or shifted image.
  rig.term.setPixel(1, 1, 15);
  rig.term.setPixel(638, 478, 0);
  const std::string dir = testing::makeTempDir();
  const std::string path = dir + "/screen.png";
  ASSERT_EQ(writePng(rig.term.frame(), path), "");
  EXPECT_FALSE(std::filesystem::exists(path + ".part"));

  const ReadBack image = readPng(path);
  ASSERT_EQ(image.width, kScreenWidth);
  ASSERT_EQ(image.height, kScreenHeight);
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      const uint8_t index = image.indices[static_cast<size_t>(y) * kScreenWidth + x];
      ASSERT_LT(index, image.palette.size());
      // Colours are compared rather than indices, since the colour map read back may be numbered
      // differently from the screen's palette.
      ASSERT_EQ(image.palette[index], kVgaPalette[rig.pixel(x, y)]) << x << "," << y;
    }
  }
  std::filesystem::remove_all(dir);
}

// An empty string means success, so a failed write has to return some text.
TEST(PngWriter, UnwritablePlaceGivesAReason) {
  testing::Rig rig;
  const std::string reason = writePng(rig.term.frame(), "/nonexistent-folder/screen.png");
  EXPECT_NE(reason, "");
}

}  // namespace
}  // namespace bathysim
