// The number form of a saved scenario: a sign character (blank or minus),
// the value rounded to 7 significant digits, halves up, in fixed notation
// when it fits in 7 digit places (5366000, 1.5, .25, .000087) and in
// exponent notation otherwise (1.234568E+07, 1E-08), then one blank.
#include <cmath>
#include <cstdio>
#include <string>

#include "scenario/scenario_files.h"

namespace bathysim {

namespace {

// The exact decimal value of a float, as "d.ddd...e+XX"; 120 places are more
// than any float needs, so nothing is rounded (the C library's printf gives
// every digit exactly).
struct ExactDecimal {
  std::string digits;  // all significant digits, first one non-zero
  int power = 0;       // power of ten of the first digit
};

ExactDecimal exactDecimal(float magnitude) {
  char buffer[200];
  const int length = std::snprintf(buffer, sizeof buffer, "%.120e", static_cast<double>(magnitude));
  const std::string text(buffer, static_cast<size_t>(length));
  const size_t e_pos = text.find('e');
  ExactDecimal d;
  for (size_t i = 0; i < e_pos; ++i) {
    if (text[i] != '.') d.digits.push_back(text[i]);
  }
  d.power = std::stoi(text.substr(e_pos + 1));
  return d;
}

}  // namespace

std::string formatScenarioNumber(float v) {
  std::string out(1, v < 0 ? '-' : ' ');
  if (std::isnan(v)) return out + "NAN ";
  if (std::isinf(v)) return out + "INF ";
  const float magnitude = std::fabs(v);
  std::string digits = "0";  // D: 1 to 7 significant digits
  int e = 0;                 // power of ten of the last digit of D
  if (magnitude != 0.0f) {
    const ExactDecimal exact = exactDecimal(magnitude);
    long long seven = std::stoll(exact.digits.substr(0, 7));
    int first_power = exact.power;
    if (exact.digits[7] >= '5') ++seven;  // halves round up
    if (seven == 10000000) {
      seven = 1000000;
      ++first_power;
    }
    digits = std::to_string(seven);
    e = first_power - 6;
    while (digits.size() > 1 && digits.back() == '0') {
      digits.pop_back();
      ++e;
    }
  }
  const int count = static_cast<int>(digits.size());
  if (std::abs(e) <= 7 && count + e <= 7) {
    if (e >= 0) {
      out += digits + std::string(static_cast<size_t>(e), '0');
    } else if (count + e > 0) {
      out += digits.substr(0, static_cast<size_t>(count + e)) + "." +
             digits.substr(static_cast<size_t>(count + e));
    } else {
      out += "." + std::string(static_cast<size_t>(-(count + e)), '0') + digits;
    }
  } else {
    const int power = e + count - 1;
    out += digits.substr(0, 1);
    if (count > 1) out += "." + digits.substr(1);
    out += power < 0 ? "E-" : "E+";
    const std::string power_digits = std::to_string(std::abs(power));
    out += (power_digits.size() < 2 ? "0" : "") + power_digits;
  }
  return out + " ";
}

}  // namespace bathysim
