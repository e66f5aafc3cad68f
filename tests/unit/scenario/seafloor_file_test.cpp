// Reading seafloor files: the grid scale, the 101 x 101 pairs in storage
// order, and the values that make a seafloor file unreadable.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "scenario/scenario_files.h"
#include "state/program_end.h"
#include "support/test_support.h"

namespace bathysim {
namespace {

// Depth 100 n + e and region mask e + n at node (e, n), one pair per line.
std::string seafloorText(const std::string& grid_scale = " 25 ") {
  std::string text = grid_scale + "\r\n";
  for (int n = 0; n < kGridSize; ++n) {
    for (int e = 0; e < kGridSize; ++e) {
      text += std::to_string(100 * n + e) + "," + std::to_string(e + n) + "\r\n";
    }
  }
  return text;
}

// The text with the pair of node (e, n) replaced.
std::string withPair(int e, int n, const std::string& pair) {
  std::string text = seafloorText();
  const std::string old = "\r\n" + std::to_string(100 * n + e) + "," + std::to_string(e + n) + "\r\n";
  const size_t at = text.find(old);
  return text.replace(at, old.size(), "\r\n" + pair + "\r\n");
}

std::string failureOf(const std::string& text) {
  SimState s;
  try {
    parseSeafloor(text, "flat.sub", s);
  } catch (const RunFailure& failure) {
    return failure.what();
  }
  return "(read without complaint)";
}

TEST(SeafloorFile, FillsBothGridsNorthOuterEastInner) {
  SimState s;
  parseSeafloor(seafloorText(), "flat.sub", s);
  EXPECT_EQ(s.grid_scale, 25.0f);
  for (const auto& [e, n] : {std::pair{0, 0}, {100, 0}, {0, 100}, {37, 64}, {100, 100}}) {
    SCOPED_TRACE(::testing::Message() << "east " << e << ", north " << n);
    EXPECT_EQ(s.depth_grid[gridIndex(e, n)], 100 * n + e);
    EXPECT_EQ(s.region_grid[gridIndex(e, n)], e + n);
  }
  // Pairs spread over lines any way, and the 16-bit extremes, read as well.
  std::string text = withPair(5, 7, "-32768\r\n 32767");
  parseSeafloor(text, "flat.sub", s);
  EXPECT_EQ(s.depth_grid[gridIndex(5, 7)], -32768);
  EXPECT_EQ(s.region_grid[gridIndex(5, 7)], 32767);
  EXPECT_EQ(s.depth_grid[gridIndex(6, 7)], 706);
}

TEST(SeafloorFile, BadValuesNameTheNode) {
  // Node (e, n) is on line 2 + 101 n + e; depth is item 1, the mask item 2.
  struct Case {
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {withPair(3, 0, "40000,3"),
       "flat.sub line 5, item 1: expected a whole number from -32768 to 32767 (depth at east 3, north 0), "
       "found \"40000\""},
      {withPair(0, 1, "100,-32769"),
       "flat.sub line 103, item 2: expected a whole number from -32768 to 32767 (region mask at east 0, north 1), "
       "found \"-32769\""},
      {withPair(2, 2, "1.5,4"),
       "flat.sub line 206, item 1: expected a whole number from -32768 to 32767 (depth at east 2, north 2), "
       "found \"1.5\""},
      {withPair(2, 2, "deep,4"),
       "flat.sub line 206, item 1: expected a whole number from -32768 to 32767 (depth at east 2, north 2), "
       "found \"deep\""},
      {seafloorText(" 0 "), "flat.sub line 1, item 1: expected a positive number (grid_scale), found \"0\""},
      {seafloorText("-1"), "flat.sub line 1, item 1: expected a positive number (grid_scale), found \"-1\""},
      {seafloorText("nan"), "flat.sub line 1, item 1: expected a positive number (grid_scale), found \"nan\""},
      {seafloorText("1E-60"), "flat.sub line 1, item 1: expected a positive number (grid_scale), found \"1E-60\""},
      {seafloorText("1E39"),
       "flat.sub line 1, item 1: expected a number within the range of a 32-bit float (grid_scale), found \"1E39\""},
      {seafloorText().substr(0, seafloorText().size() - 7),  // the last pair cut to its depth
       "flat.sub line 10202, item 2: expected a whole number from -32768 to 32767 (region mask at east 100, "
       "north 100), found the end of the file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(failureOf(c.text), c.message);
  }
  // A whole number written with a point or an exponent is still whole.
  EXPECT_EQ(failureOf(withPair(2, 2, "202.0,4E0")), "(read without complaint)");
}

TEST(SeafloorFile, ReadsTheFullSeafloorNameThroughTheFileStore) {
  const std::string dir = testing::makeTempDir();
  testing::Rig rig(testing::storeIn(dir));
  {
    std::ofstream(dir + "/a long seafloor name.sub", std::ios::binary) << seafloorText();
  }
  rig.s().seafloor_name = "a long seafloor name";
  readSeafloor(rig.sim);
  EXPECT_EQ(rig.s().grid_scale, 25.0f);
  EXPECT_EQ(rig.s().depth_grid[gridIndex(100, 100)], 10100);
  rig.s().seafloor_name = "a long seafloor";
  EXPECT_THROW(readSeafloor(rig.sim), RunFailure);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace bathysim
