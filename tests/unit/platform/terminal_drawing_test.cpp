// Drawing on the framebuffer: lines, boxes, pixels, circles, flood fill and
// saved and copied blocks, with rounding and clipping of the coordinates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <set>
#include <utility>

#include "support/test_support.h"

namespace bathysim {
namespace {

using Pixels = std::set<std::pair<int, int>>;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Every pixel of colour `c` on the screen.
Pixels pixelsOf(const testing::Rig& rig, int c) {
  Pixels out;
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x)
      if (rig.pixel(x, y) == c) out.insert({x, y});
  return out;
}

TEST(TerminalDrawing, LineIncludesBothEnds) {
  struct Case {
    double x1, y1, x2, y2;
    Pixels expected;
  };
  const Case cases[] = {
      {10, 10, 14, 10, {{10, 10}, {11, 10}, {12, 10}, {13, 10}, {14, 10}}},
      {5, 7, 5, 4, {{5, 4}, {5, 5}, {5, 6}, {5, 7}}},
      {3, 3, 6, 0, {{3, 3}, {4, 2}, {5, 1}, {6, 0}}},
      {0, 0, 4, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
      {9, 9, 9, 9, {{9, 9}}},
      // Coordinates round half to even: 2.5 -> 2, 3.5 -> 4.
      {2.5, 3.5, 4.4, 3.6, {{2, 4}, {3, 4}, {4, 4}}},
  };
  for (const Case& c : cases) {
    testing::Rig rig;
    rig.term.drawLine(c.x1, c.y1, c.x2, c.y2, 12);
    EXPECT_EQ(pixelsOf(rig, 12), c.expected) << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
  }
}

TEST(TerminalDrawing, SlopedLinesLightOnePixelPerStepNearestTheTrueLine) {
  struct Case {
    int x1, y1, x2, y2;
  };
  // Every octant from the middle of the screen, and lines from edge to edge.
  const Case cases[] = {{320, 240, 330, 243}, {320, 240, 323, 250}, {320, 240, 317, 250},
                        {320, 240, 310, 243}, {320, 240, 310, 237}, {320, 240, 317, 230},
                        {320, 240, 323, 230}, {320, 240, 330, 237}, {0, 0, 639, 479},
                        {639, 0, 0, 479},     {0, 479, 639, 478},   {639, 1, 638, 479}};
  for (const Case& c : cases) {
    testing::Rig rig;
    rig.term.drawLine(c.x1, c.y1, c.x2, c.y2, 12);
    const Pixels lit = pixelsOf(rig, 12);
    const int dx = c.x2 - c.x1;
    const int dy = c.y2 - c.y1;
    const bool x_major = std::abs(dx) >= std::abs(dy);
    const int major = std::max(std::abs(dx), std::abs(dy));
    EXPECT_EQ(lit.size(), static_cast<size_t>(major + 1))
        << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
    // The k-th pixel along the major axis is within half a pixel of the line.
    for (int k = 0; k <= major; ++k) {
      const double t = static_cast<double>(k) / major;
      const double ideal_x = c.x1 + t * dx;
      const double ideal_y = c.y1 + t * dy;
      bool found = false;
      for (const auto& [x, y] : lit) {
        if (x_major ? x == std::lround(ideal_x) : y == std::lround(ideal_y)) {
          found = true;
          EXPECT_LE(std::abs(x_major ? y - ideal_y : x - ideal_x), 0.5) << k;
        }
      }
      EXPECT_TRUE(found) << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2 << " step " << k;
    }
    EXPECT_EQ(lit.count({c.x1, c.y1}) + lit.count({c.x2, c.y2}), 2u);
  }
}

TEST(TerminalDrawing, LinesOffTheScreenAreClipped) {
  testing::Rig rig;
  // Ends within the exact range keep their Bresenham pixels on the screen.
  rig.term.drawLine(-30000, 100, 30000, 100, 5);
  // Huge ends are cut back first and still cover the visible part.
  rig.term.drawLine(320, -1e12, 320, 1e12, 6);
  rig.term.drawLine(10, 10, 1e6 + 10, 1e6 + 10, 9);
  // The column crosses the row at x 320, the diagonal crosses the row at
  // x 100 and the column at y 320.
  for (int x = 0; x < kScreenWidth; ++x) {
    if (x != 320 && x != 100) {
      EXPECT_EQ(rig.pixel(x, 100), 5) << x;
    }
    if (x >= 10 && x < kScreenHeight) {
      EXPECT_EQ(rig.pixel(x, x), 9) << x;
    }
  }
  for (int y = 0; y < kScreenHeight; ++y) {
    if (y != 320) {
      EXPECT_EQ(rig.pixel(320, y), 6) << y;
    }
  }
  EXPECT_EQ(rig.pixel(9, 9), 0);
  EXPECT_EQ(pixelsOf(rig, 5).size(), static_cast<size_t>(kScreenWidth - 2));
  EXPECT_EQ(pixelsOf(rig, 6).size(), static_cast<size_t>(kScreenHeight - 1));

  // Lines that never reach the screen, or with ends that are not numbers,
  // draw nothing and neither hang nor fail.
  testing::Rig blank;
  const double inf = std::numeric_limits<double>::infinity();
  blank.term.drawLine(-1e300, -5, 1e300, -5, 14);
  blank.term.drawLine(-1.7e308, 1.7e308, 1.7e308, -1.7e308, 14);
  blank.term.drawLine(700, 0, 900, 479, 14);
  blank.term.drawLine(kNaN, 0, 10, 10, 14);
  blank.term.drawLine(0, 0, inf, 10, 14);
  blank.term.drawLine(0, 0, 10, 10, kNaN);
  blank.term.drawLine(0, 0, 10, 10, 16);
  blank.term.drawLine(0, 0, 10, 10, -1);
  EXPECT_TRUE(pixelsOf(blank, 14).empty());
  EXPECT_EQ(pixelsOf(blank, 0).size(), static_cast<size_t>(kScreenWidth * kScreenHeight));
}

TEST(TerminalDrawing, BoxesTakeCornersInAnyOrder) {
  testing::Rig rig;
  rig.term.drawBox(14, 12, 10, 10, 3);  // outline x 10..14, y 10..12
  rig.term.fillBox(636, 478, 700, 400, 4);  // clipped to x 636..639, y 400..478
  Pixels outline;
  for (int x = 10; x <= 14; ++x) outline.insert({x, 10}), outline.insert({x, 12});
  outline.insert({10, 11});
  outline.insert({14, 11});
  EXPECT_EQ(pixelsOf(rig, 3), outline);
  EXPECT_EQ(pixelsOf(rig, 4).size(), 4u * 79u);
  EXPECT_EQ(rig.pixel(639, 400), 4);
  EXPECT_EQ(rig.pixel(636, 478), 4);
  EXPECT_EQ(rig.pixel(639, 479), 0);
  // A box around the whole screen leaves the inside alone.
  rig.term.drawBox(-5, -5, 1e9, 1e9, 8);
  EXPECT_TRUE(pixelsOf(rig, 8).empty());
}

TEST(TerminalDrawing, PixelsRoundAndOffScreenReadsAsZero) {
  testing::Rig rig;
  rig.term.setPixel(2.5, 3.5, 11);  // lands on (2, 4)
  rig.term.setColor(13);
  rig.term.setPixel(639, 479);
  rig.term.setPixel(640, 0, 11);
  rig.term.setPixel(1e300, kNaN, 11);
  rig.term.setPixel(1, 1, 15.6);  // rounds to 16: no such colour
  EXPECT_EQ(rig.term.getPixel(2, 4), 11);
  EXPECT_EQ(rig.term.getPixel(2.4, 3.6), 11);
  EXPECT_EQ(rig.term.getPixel(639, 479), 13);
  EXPECT_EQ(rig.term.getPixel(1, 1), 0);
  EXPECT_EQ(rig.term.getPixel(-1, 0), 0);
  EXPECT_EQ(rig.term.getPixel(0, 480), 0);
  EXPECT_EQ(rig.term.getPixel(kNaN, 0), 0);
  EXPECT_EQ(pixelsOf(rig, 11).size(), 1u);
}

TEST(TerminalDrawing, CircleIsSymmetricAndRoundsItsRadius) {
  testing::Rig rig;
  rig.term.drawCircle(320, 240, 50, 10);
  const Pixels circle = pixelsOf(rig, 10);
  ASSERT_FALSE(circle.empty());
  for (const auto& [x, y] : circle) {
    const int dx = x - 320;
    const int dy = y - 240;
    for (const auto& [mx, my] : {std::pair{-dx, dy}, {dx, -dy}, {dy, dx}})
      EXPECT_TRUE(circle.count({320 + mx, 240 + my})) << dx << "," << dy;
    EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 50.0, 0.75);
  }
  for (const auto& [x, y] : {std::pair{370, 240}, {270, 240}, {320, 190}, {320, 290}})
    EXPECT_TRUE(circle.count({x, y}));

  struct Case {
    double radius;
    size_t pixels;
  };
  // Radius 0 is the centre; 2.5 rounds to 2 (12 pixels); negative or NaN
  // draws nothing.
  const Case cases[] = {{0, 1}, {2.5, 12}, {2, 12}, {-1, 0}, {kNaN, 0}};
  for (const Case& c : cases) {
    testing::Rig small;
    small.term.drawCircle(5, 5, c.radius, 9);
    EXPECT_EQ(pixelsOf(small, 9).size(), c.pixels) << c.radius;
  }
  // Partly off the screen: the visible arc only.
  testing::Rig edge;
  edge.term.drawCircle(0, 0, 10, 9);
  EXPECT_EQ(edge.pixel(10, 0), 9);
  EXPECT_EQ(edge.pixel(0, 10), 9);
}

TEST(TerminalDrawing, FloodFillCoversTheRegionUpToTheBorder) {
  testing::Rig rig;
  rig.term.drawBox(100, 100, 200, 150, 4);
  // Pixels of the fill colour inside do not stop the region; another colour
  // is filled over; a diagonal gap in a wall does not let the fill through
  // (the region is 4-connected).
  rig.term.drawLine(101, 125, 199, 125, 2);
  rig.term.setPixel(150, 110, 7);
  rig.term.drawLine(300, 100, 300, 150, 4);
  rig.term.floodFill(120, 140, 2, 4);
  for (int y = 101; y <= 149; ++y)
    for (int x = 101; x <= 199; ++x) ASSERT_EQ(rig.pixel(x, y), 2) << x << "," << y;
  EXPECT_EQ(rig.pixel(100, 120), 4);
  EXPECT_EQ(rig.pixel(99, 120), 0);
  EXPECT_EQ(rig.pixel(150, 99), 0);

  // A fill marks what it visited: filling again with the same colour from
  // another start still covers the region (and nothing outside).
  rig.term.setPixel(110, 110, 5);
  rig.term.floodFill(190, 105, 2, 4);
  EXPECT_EQ(rig.pixel(110, 110), 2);

  // Starting on the border colour does nothing.
  rig.term.floodFill(100, 100, 9, 4);
  EXPECT_EQ(rig.pixel(100, 100), 4);
  EXPECT_TRUE(pixelsOf(rig, 9).empty());

  // A diagonal wall: the 4-connected fill stays on its side.
  testing::Rig diagonal;
  diagonal.term.drawLine(0, 20, 20, 0, 4);
  diagonal.term.floodFill(0, 0, 6, 4);
  EXPECT_EQ(diagonal.pixel(9, 9), 6);
  EXPECT_EQ(diagonal.pixel(11, 11), 0);
  EXPECT_EQ(diagonal.pixel(639, 479), 0);
}

TEST(TerminalDrawing, FloodFillOfTheWholeScreenAndRepeatedFills) {
  testing::Rig rig;
  // A maze of vertical walls with alternating gaps gives long thin runs.
  for (int x = 4; x < kScreenWidth; x += 4)
    rig.term.drawLine(x, (x / 4) % 2 ? 1 : 0, x, (x / 4) % 2 ? 479 : 478, 4);
  for (int k = 0; k < 50; ++k) rig.term.floodFill(1, 1, 1 + k % 2, 4);
  const size_t wall = pixelsOf(rig, 4).size();
  EXPECT_EQ(pixelsOf(rig, 2).size() + wall, static_cast<size_t>(kScreenWidth * kScreenHeight));

  testing::Rig open;
  open.term.floodFill(320, 240, 3, 15);
  EXPECT_EQ(pixelsOf(open, 3).size(), static_cast<size_t>(kScreenWidth * kScreenHeight));
  // Invalid colours or positions fill nothing.
  open.term.floodFill(320, 240, 16, 15);
  open.term.floodFill(kNaN, 240, 5, 15);
  open.term.floodFill(-1, 240, 5, 15);
  open.term.floodFill(320, 240, 5, kNaN);
  EXPECT_TRUE(pixelsOf(open, 5).empty());
}

TEST(TerminalDrawing, SavedBlockGoesBackWhereItIsRestored) {
  testing::Rig rig;
  rig.term.setPixel(10, 20, 1);
  rig.term.setPixel(12, 21, 2);
  PixelBlock block;
  rig.term.saveBlock(12, 21, 10, 20, block);  // x 10..12, y 20..21
  ASSERT_EQ(block.width, 3);
  ASSERT_EQ(block.height, 2);
  rig.term.fillBox(0, 0, 50, 50, 7);
  rig.term.restoreBlock(30, 40, block);
  EXPECT_EQ(rig.pixel(30, 40), 1);
  EXPECT_EQ(rig.pixel(31, 40), 0);
  EXPECT_EQ(rig.pixel(32, 41), 2);
  EXPECT_EQ(rig.pixel(33, 41), 7);
  EXPECT_EQ(rig.pixel(30, 42), 7);

  // Off-screen parts read as 0; a block restored over the edge is clipped.
  rig.term.fillBox(0, 0, 639, 479, 6);
  PixelBlock corner;
  rig.term.saveBlock(-1, -1, 0, 0, corner);
  EXPECT_EQ(corner.pixels[0], 0);
  EXPECT_EQ(corner.pixels[3], 6);
  rig.term.restoreBlock(638, 478, block);
  EXPECT_EQ(rig.pixel(638, 478), 1);
  EXPECT_EQ(rig.pixel(639, 479), 0);
  // A smaller block reuses the buffer; a NaN corner leaves an empty block.
  rig.term.saveBlock(0, 0, 0, 0, block);
  EXPECT_EQ(block.width * block.height, 1);
  rig.term.saveBlock(kNaN, 0, 0, 0, block);
  EXPECT_EQ(block.width, 0);
  rig.term.restoreBlock(5, 5, block);
  EXPECT_EQ(rig.pixel(5, 5), 6);
}

// A screen where every pixel differs from its neighbours in both
// directions, so a block put one pixel off shows.
void paintPattern(testing::Rig& rig) {
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) rig.term.setPixel(x, y, (x + 5 * y + (x / 16) * 3) % 16);
}

TEST(TerminalDrawing, CopiedBlockMatchesASaveAndRestore) {
  struct Case {
    double x1, y1, x2, y2, to_x, to_y;
  };
  const Case cases[] = {
      {1, 151, 366, 208, 1, 152},        // overlapping, one row down
      {10, 100, 200, 180, 10, 95},       // overlapping, up
      {100, 50, 300, 60, 104, 50},       // overlapping, right
      {100, 50, 300, 60, 97, 50},        // overlapping, left
      {50, 50, 150, 150, 53, 47},        // overlapping, up and right
      {-20, -10, 30, 20, 100, 100},      // source partly off the screen
      {600, 460, 700, 500, 590, 455},    // the same, overlapping
      {10, 10, 60, 60, -25, 450},        // target partly off the screen
      {10, 10, 60, 60, 620, -30},        // the same, other corner
      {-100, -100, -50, -50, 10, 10},    // source wholly off: zeros
      {10, 10, 20, 20, 700, 10},         // target wholly off: nothing
      {60.5, 20.5, 10, 10, 30.5, 41.5},  // corners in either order, rounded
      {-1e9, -1e9, 1e9, 1e9, 5, 5},      // huge corners
      {kNaN, 0, 10, 10, 0, 0},           // NaN: nothing
      {0, 0, 10, 10, 20, kNaN},
  };
  for (const Case& c : cases) {
    testing::Rig copied;
    testing::Rig saved;
    paintPattern(copied);
    paintPattern(saved);
    copied.term.copyBlock(c.x1, c.y1, c.x2, c.y2, c.to_x, c.to_y);
    PixelBlock block;
    saved.term.saveBlock(c.x1, c.y1, c.x2, c.y2, block);
    saved.term.restoreBlock(c.to_x, c.to_y, block);
    EXPECT_TRUE(copied.term.frame().pixels == saved.term.frame().pixels)
        << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2 << " at " << c.to_x << ","
        << c.to_y;
  }
}

TEST(TerminalDrawing, CopiedBlockOverATextCellLetsTheSameTextRedraw) {
  testing::Rig rig;
  rig.term.locate(1, 2);
  rig.term.printText("A");  // x 8..15, y 0..15
  const auto printed = rig.term.frame().pixels;
  rig.term.copyBlock(100, 100, 103, 103, 10, 4);  // blank pixels over the glyph
  EXPECT_FALSE(rig.term.frame().pixels == printed);
  rig.term.locate(1, 2);
  rig.term.printText("A");
  EXPECT_TRUE(rig.term.frame().pixels == printed);
}

}  // namespace
}  // namespace bathysim
