// Writing a seafloor file: the layout a reader expects and every value back
// as written, the 16-bit extremes and land included.
#include <gtest/gtest.h>

#include <string>

#include "scenario/scenario_files.h"

namespace bathysim {
namespace {

TEST(SeafloorWriter, WritesTheScaleThenOnePairPerNodeInStorageOrder) {
  SimState s;
  s.grid_scale = 123.4568f;
  for (int i = 0; i < kGridNodes; ++i) {
    s.depth_grid[i] = static_cast<int16_t>(i * 7 - 32768);
    s.region_grid[i] = static_cast<int16_t>(i % 32768);
  }
  s.depth_grid[gridIndex(1, 0)] = -5;  // land
  s.depth_grid[gridIndex(2, 0)] = 32767;
  s.region_grid[gridIndex(2, 0)] = 3;
  const std::string text = formatSeafloor(s);
  const std::string first_lines = " 123.4568 \r\n-32768 , 0 \r\n-5 , 1 \r\n 32767 , 3 \r\n";
  EXPECT_EQ(text.substr(0, first_lines.size()), first_lines);

  SimState back;
  parseSeafloor(text, "written.sub", back);
  EXPECT_EQ(back.grid_scale, s.grid_scale);
  EXPECT_EQ(back.depth_grid, s.depth_grid);
  EXPECT_EQ(back.region_grid, s.region_grid);
}

}  // namespace
}  // namespace bathysim
