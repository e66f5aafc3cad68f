// The ranges a scenario's items keep to in any dive, and the items of a
// scenario that lie far outside them.
#include "scenario/scenario_extremes.h"

#include <cmath>
#include <cstdio>
#include <string_view>
#include <type_traits>

#include "scenario/scenario_layout.h"

namespace bathysim {

namespace {

struct ItemRange {
  std::string_view field;
  double low;
  double high;
  const char* where;  // what the range is, in words ("" for "LOW to HIGH")
  const char* unit;
};

// The seed, the spare value and the ballast mass (which the first step
// replaces) keep to no range.
constexpr ItemRange kRanges[] = {
    {"north", 0, kGridSize - 1, "the seafloor", "grid units"},
    {"east", 0, kGridSize - 1, "the seafloor", "grid units"},
    {"contact_north", 0, kGridSize - 1, "the seafloor", "grid units"},
    {"contact_east", 0, kGridSize - 1, "the seafloor", "grid units"},
    {"depth", 0, 32767, "", "m"},
    {"contact_depth", 0, 32767, "", "m"},
    {"layer1_depth", 0, 32767, "", "m"},
    {"layer2_depth", 0, 32767, "", "m"},
    {"speed", -100, 100, "", "m/s"},
    {"horizontal_speed", -100, 100, "", "m/s"},
    {"vertical_speed", -100, 100, "", "m/s"},
    {"contact_speed", -100, 100, "", "m/s"},
    {"heading", -10000, 10000, "", "radians"},
    {"contact_heading", -10000, 10000, "", "radians"},
    {"fore_trim", 0, 1e7, "", "g"},
    {"aft_trim", 0, 1e7, "", "g"},
    {"sea_state", 0, 12, "", ""},
    {"left_pod_power", 0, 549000, "", ""},
    {"centre_pod_power", 0, 275000, "", ""},
    {"right_pod_power", 0, 549000, "", ""},
    {"contact_signature", 0, 1e12, "", "W"},
    {"met_hours", 0, 1e6, "", "hours"},
    {"met_minutes", 0, 60, "", "minutes"},
    {"met_seconds", 0, 60, "", "seconds"},
};

// `digits` significant digits, the exponent without its plus sign or
// leading zeros: 3.4e38, 1e-20, 500.
std::string shortNumber(double v, int digits = 2) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*g", digits, v);
  std::string out = text;
  const size_t e = out.find('e');
  if (e == std::string::npos) return out;
  std::string power = out.substr(e + 1);
  const bool negative = power[0] == '-';
  power.erase(0, power.find_first_not_of("+-0"));
  return out.substr(0, e + 1) + (negative ? "-" : "") + (power.empty() ? "0" : power);
}

}  // namespace

std::string farFetchedScenarioValues(const SimState& s) {
  std::string found;
  visitScenarioItems(
      s,
      [&](int, std::string_view field, int contact, const auto& value) {
        if constexpr (std::is_same_v<std::decay_t<decltype(value)>, float>) {
          for (const ItemRange& range : kRanges) {
            if (range.field != field) continue;
            const double v = value;
            const double off = v < range.low ? range.low - v : v - range.high;
            if (!(off > range.high - range.low)) break;
            std::string item = std::string(field) + " " + shortNumber(v);
            if (contact > 0) item += " of contact " + std::to_string(contact);
            const std::string where = *range.where != '\0'
                                          ? std::string(range.where)
                                          : shortNumber(range.low, 6) + " to " + shortNumber(range.high, 6);
            item += " lies outside " + where + " by 10^" +
                    std::to_string(static_cast<int>(std::floor(std::log10(off))));
            if (*range.unit != '\0') item += std::string(" ") + range.unit;
            found += (found.empty() ? "" : "; ") + item;
            break;
          }
        }
      },
      [](int) {});
  return found;
}

}  // namespace bathysim
