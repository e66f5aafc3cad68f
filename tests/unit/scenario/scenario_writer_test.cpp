// Writing scenarios: the seven-digit number form, the 19 lines, and a
// written scenario read back.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <string>
#include <type_traits>
#include <vector>

#include "scenario/scenario_files.h"
#include "scenario/scenario_layout.h"

namespace bathysim {
namespace {

TEST(ScenarioWriter, NumberForm) {
  struct Case {
    float value;
    const char* text;
  };
  const Case cases[] = {
      {-0.5f, "-.5 "},
      {0.0f, " 0 "},
      {-0.0f, " 0 "},
      {1e7f, " 1E+07 "},
      {12345678.0f, " 1.234568E+07 "},
      {0.00000012f, " 1.2E-07 "},
      {549000.0f, " 549000 "},
      {5366000.0f, " 5366000 "},
      {9999999.0f, " 9999999 "},
      {1234567.0f, " 1234567 "},
      {12345670.0f, " 1.234567E+07 "},
      {1.5f, " 1.5 "},
      {-123.25f, "-123.25 "},
      {0.25f, " .25 "},
      {0.000087f, " .000087 "},
      {0.0000001f, " .0000001 "},  // a single digit seven places after the point
      {0.00000015f, " 1.5E-07 "},
      {1e-8f, " 1E-08 "},
      {0.1f, " .1 "},
      {3.141593f, " 3.141593 "},
      {1234566.5f, " 1234567 "},       // halves round up, not to even
      {9999999.5f, " 1E+07 "},         // rounding up carries into a new digit
      {0x1.000008p+0f, " 1 "},         // 1.00000047...: its exact value rounds down
      {3.4028235e38f, " 3.402823E+38 "},
      {1e-45f, " 1.401298E-45 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(formatScenarioNumber(c.value), c.text);
  }
}

TEST(ScenarioWriter, NineteenLinesEndingInCrLf) {
  SimState s;
  s.seafloor_name = "flat";
  s.random_seed = 12345;
  s.left_pod_power = 549000;
  s.right_pod_power = 549000;
  s.contact_signature[15] = 8.7e-05f;
  s.met_seconds = 3.25f;
  const std::string text = formatScenario(s);
  const std::string zeros6 = " 0 , 0 , 0 , 0 , 0 , 0 \r\n";
  std::string expected = " 12345 ,flat, 0 , 0 , 0 , 0 , 0 \r\n" + std::string(" 0 , 0 , 0 , 0 , 0 , 0 , 0 \r\n") +
                         " 549000 , 0 , 549000 , 0 , 0 \r\n";
  for (int i = 1; i < 15; ++i) expected += zeros6;
  expected += " .000087 , 0 , 0 , 0 , 0 , 0 \r\n";
  expected += " 0 , 0 , 3.25 \r\n";
  EXPECT_EQ(text, expected);
}

// A name read between quotes, holding a comma or leading blanks, is
// written between quotes again.
TEST(ScenarioWriter, NamesComeBackAsHeld) {
  for (const char* name : {"flat", "deep sea  ", "a,b", " lead", "x\"y"}) {
    SCOPED_TRACE(name);
    SimState s;
    s.seafloor_name = name;
    SimState back;
    parseScenario(formatScenario(s), "x.sub", back);
    EXPECT_EQ(back.seafloor_name, name);
  }
}

// What a written value reads back as: the value to 7 significant digits.
float toSevenDigits(float v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.6e", static_cast<double>(v));
  return static_cast<float>(std::strtod(text, nullptr));
}

// The items of a scenario in file order, each with the place it came from.
struct Item {
  std::string label;
  float number = 0;
  std::string name;
};

std::vector<Item> itemsOf(const SimState& s) {
  std::vector<Item> items;
  visitScenarioItems(
      s,
      [&](int line, std::string_view field, int contact, const auto& value) {
        Item item;
        item.label = "line " + std::to_string(line) + " " + std::string(field) + " " + std::to_string(contact);
        if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::string>) {
          item.name = value;
        } else {
          item.number = value;
        }
        items.push_back(item);
      },
      [](int) {});
  return items;
}

TEST(ScenarioWriter, WrittenScenarioReadsBackToSevenDigits) {
  SimState s;
  // Every item gets a different awkward value: many digits, both signs,
  // tiny and large magnitudes.
  uint32_t seed = 12345;
  int item = 0;
  visitScenarioItems(
      s,
      [&](int, std::string_view, int, auto& value) {
        if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::string>) {
          value = "ridge";
        } else {
          seed = seed * 1103515245u + 12345u;
          const double mantissa = 1.0 + (seed >> 8) / 16777216.0;
          const int power = (item * 7) % 31 - 15;
          value = static_cast<float>((item % 3 == 0 ? -1 : 1) * mantissa * std::pow(10.0, power));
        }
        ++item;
      },
      [](int) {});
  s.contact_base_speed.fill(-1);
  s.contact_speed_factor.fill(-1);

  SimState back;
  parseScenario(formatScenario(s), "x.sub", back);
  const std::vector<Item> written = itemsOf(s);
  const std::vector<Item> read = itemsOf(back);
  ASSERT_EQ(read.size(), written.size());
  for (size_t i = 0; i < written.size(); ++i) {
    SCOPED_TRACE(written[i].label);
    EXPECT_EQ(read[i].name, written[i].name);
    EXPECT_EQ(read[i].number, toSevenDigits(written[i].number)) << written[i].number;
  }
  for (int i = kFirstContact; i <= kLastContact; ++i) {
    EXPECT_EQ(back.contact_base_speed[i], back.contact_speed[i]);
    EXPECT_EQ(back.contact_speed_factor[i], 1.0f);
  }
}

}  // namespace
}  // namespace bathysim
