// PNG screenshots: 4-bit palette images, read back with stb_image.
#include "platform/image/png_writer.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files/file_store.h"
#include "support/test_support.h"

namespace bathysim {
namespace {

// The image decoded by stb_image to RGB; empty when unreadable.
struct ReadBack {
  int width = 0;
  int height = 0;
  int bit_depth = 0;   // from the header
  int colour_type = 0;  // 3: palette
  std::vector<uint32_t> rgb;
};

// Bit depth and colour type are taken from the raw bytes because the decoder expands the palette
// to RGB and hides them. The 8-byte signature, the chunk's length and type, and the width and
// height fill bytes 0 to 23, so the two values stand at 24 and 25.
ReadBack readPng(const std::string& path) {
  const std::string bytes = readFileContent(path).value_or("");
  ReadBack out;
  if (bytes.size() < 26) return {};
  out.bit_depth = static_cast<uint8_t>(bytes[24]);
  out.colour_type = static_cast<uint8_t>(bytes[25]);
  int channels = 0;
  stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                          static_cast<int>(bytes.size()), &out.width, &out.height,
                                          &channels, 3);
  // A failed decode returns a fresh ReadBack, so width 0 stops the caller before it indexes rgb.
  if (pixels == nullptr) return {};
  for (size_t k = 0; k < static_cast<size_t>(out.width) * out.height; ++k) {
    // Packed as 0xRRGGBB, the form the test compares with kVgaPalette.
    out.rgb.push_back(uint32_t{pixels[3 * k]} << 16 | uint32_t{pixels[3 * k + 1]} << 8 |
                      pixels[3 * k + 2]);
  }
  stbi_image_free(pixels);
  return out;
}

TEST(PngWriter, RoundTripKeepsEveryPixelColour) {
  testing::Rig rig;
  // Sixteen bars of 40 pixels fill all 640 columns, one per colour; colour 15 covers x 600 to 639.
  for (int c = 0; c < 16; ++c) rig.term.fillBox(c * 40, 0, c * 40 + 39, 479, c);
  // Single pixels near opposite corners, one at an odd x and one at an even x. Two 4-bit pixels
  // share a byte, so swapped halves or a shifted row would show here.
  rig.term.setPixel(1, 1, 15);
  rig.term.setPixel(638, 478, 0);
  const std::string dir = testing::makeTempDir();
  const std::string path = dir + "/screen.png";
  ASSERT_EQ(writePng(rig.term.frame(), path), "");
  // Nothing but the image is left in the folder.
  EXPECT_EQ(testing::filesIn(dir), std::vector<std::string>{"screen.png"});

  const ReadBack image = readPng(path);
  // The size is asserted first because the loops below index rgb by the screen's dimensions.
  ASSERT_EQ(image.width, kScreenWidth);
  ASSERT_EQ(image.height, kScreenHeight);
  EXPECT_EQ(image.bit_depth, 4);
  EXPECT_EQ(image.colour_type, 3);
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      ASSERT_EQ(image.rgb[static_cast<size_t>(y) * kScreenWidth + x], kVgaPalette[rig.pixel(x, y)])
          << x << "," << y;
    }
  }
  std::filesystem::remove_all(dir);
}

TEST(PngWriter, UnwritablePlaceGivesAReason) {
  testing::Rig rig;
  const std::string reason = writePng(rig.term.frame(), "/nonexistent-folder/screen.png");
  EXPECT_NE(reason, "");
}

}  // namespace
}  // namespace bathysim
