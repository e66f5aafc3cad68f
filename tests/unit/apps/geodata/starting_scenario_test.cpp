// A new scenario written for a seafloor reads back as a start at rest on the
// surface with its contacts, the unused contacts out of everyone's way.
#include <gtest/gtest.h>

#include "geodata/starting_scenario.h"
#include "scenario/scenario_files.h"

namespace bathysim {
namespace {

TEST(StartingScenario, ReadsBackAsWritten) {
  const StartingContact vent{*contactSignature("vent"), 48.6f, 46.9f, 0, 2103, 0};
  const StartingContact cruiser{*contactSignature("cruiser"), 58, 28, 9, 60, 2.094395f};
  const SimState s = startingScenario("mariana", 50, 50, StartingSea{3, 90, 450}, {vent, cruiser});
  const std::string text = formatScenario(s);
  EXPECT_EQ(text.substr(0, text.find('\n') + 1), " 1957 ,mariana, 50 , 50 , 0 , 0 , 0 \r\n");

  SimState back;
  parseScenario(text, "start.sub", back);
  EXPECT_EQ(back.seafloor_name, "mariana");
  EXPECT_EQ(back.sea_state, 3);
  EXPECT_EQ(back.layer2_depth, 450);
  EXPECT_EQ(back.fore_trim, 26000);
  EXPECT_EQ(back.contact_signature[1], 7e-05f);
  EXPECT_EQ(back.contact_north[1], 48.6f);
  EXPECT_EQ(back.contact_signature[2], 8.7e-05f);
  EXPECT_EQ(back.contact_heading[2], 2.094395f);
  EXPECT_EQ(back.contact_base_speed[2], 9);
  for (int i = 3; i <= kLastContact; ++i) {
    EXPECT_LT(back.contact_signature[i], 0) << i;
    EXPECT_EQ(back.contact_north[i], kUnusedContactPosition) << i;
  }
  EXPECT_FALSE(contactSignature("submarine"));
  EXPECT_THROW(startingScenario("x", 50, 50, {}, std::vector<StartingContact>(16)), std::invalid_argument);
}

}  // namespace
}  // namespace bathysim
