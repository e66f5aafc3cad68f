// Picture templates of formatted numbers.
//
// A template is literal text around one number field. The field is a run of
// '#' digit positions with at most one '.', those before the point for the
// integer part (the minus sign takes one of them), those after it for the
// decimals. The number is rounded to the field's decimals, ties away from
// zero, on its exact binary value, and right-aligned in the field. A number
// up to four positions too wide prints as '%' and the number in full; a wider
// one as '%' and its exponent form. '_' prints the next template character
// as it stands. A template without '#' is plain text.
#include "platform/number_format.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>

#include "platform/math/portable_math.h"

namespace bathysim {
namespace {

// The most fraction digits the exact decimal expansion of a double can have
// (the smallest subnormal is 2^-1074).
constexpr int kMostExactFractionDigits = 1074;

struct Field {
  size_t begin = 0;       // first template character of the field
  size_t end = 0;         // one past its last
  int integer_places = 0;
  int decimals = 0;
  bool has_point = false;
};

// Finds the first number field at or after `from`, skipping '_' escapes.
// Returns false when the template holds none.
bool findField(std::string_view picture, size_t from, Field& field) {
  size_t i = from;
  while (i < picture.size()) {
    const char c = picture[i];
    if (c == '_') {
      i += 2;
      continue;
    }
    const bool starts_with_point = c == '.' && i + 1 < picture.size() && picture[i + 1] == '#';
    if (c == '#' || starts_with_point) break;
    ++i;
  }
  if (i >= picture.size()) return false;
  field = Field{};
  field.begin = i;
  for (; i < picture.size(); ++i) {
    const char c = picture[i];
    if (c == '#') {
      if (field.has_point) {
        ++field.decimals;
      } else {
        ++field.integer_places;
      }
    } else if (c == '.' && !field.has_point) {
      field.has_point = true;
    } else {
      break;
    }
  }
  field.end = i;
  return true;
}

// Appends the literal text picture[from, to), taking each '_' escape's next
// character as it stands.
void appendLiteral(std::string& out, std::string_view picture, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i) {
    if (picture[i] == '_') {
      if (i + 1 < to) out.push_back(picture[i + 1]);
      ++i;
    } else {
      out.push_back(picture[i]);
    }
  }
}

// The magnitude of `value` rounded to `decimals` places, ties away from zero:
// the integer digits (no leading zeros; empty when the integer part is 0) and
// exactly `decimals` fraction digits.
void roundMagnitude(double magnitude, int decimals, std::string& integer_digits,
                    std::string& fraction_digits) {
  integer_digits.clear();
  fraction_digits.assign(static_cast<size_t>(decimals), '0');
  // Far below half a unit of the last place the result is 0 whatever the
  // digits; this also spares printing the long expansions of tiny numbers.
  // 10^-decimals from the same pow as always, worked out once per field width
  // (every readout asks for one of a few).
  static const std::array<double, 16> kLastPlaces = [] {
    std::array<double, 16> places{};
    for (size_t d = 0; d < places.size(); ++d) places[d] = bathysim_libm_pow(10.0, -static_cast<double>(d));
    return places;
  }();
  const double last_place = static_cast<size_t>(decimals) < kLastPlaces.size()
                                ? kLastPlaces[static_cast<size_t>(decimals)]
                                : bathysim_libm_pow(10.0, -static_cast<double>(decimals));
  if (magnitude < 0.4 * last_place) return;

  // Fast path for readout-sized numbers: scaled by 10^decimals the value is
  // off by far less than 2^-12 of a unit, so unless it lies that close to a
  // tie the nearest whole number is the exactly rounded result.
  static constexpr double kPowersOfTen[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
  const double scaled = decimals <= 9 ? magnitude * kPowersOfTen[decimals] : 0x1p40;
  if (scaled < 0x1p40) {
    const double fraction = scaled - std::floor(scaled);
    if (std::fabs(fraction - 0.5) > 0x1p-12) {
      const auto units = static_cast<uint64_t>(std::nearbyint(scaled));
      const auto unit_count = static_cast<uint64_t>(kPowersOfTen[decimals]);
      const uint64_t whole_part = units / unit_count;
      uint64_t fraction_part = units % unit_count;
      if (whole_part > 0) integer_digits = std::to_string(whole_part);
      for (int k = decimals - 1; k >= 0; --k) {
        fraction_digits[static_cast<size_t>(k)] = static_cast<char>('0' + fraction_part % 10);
        fraction_part /= 10;
      }
      return;
    }
  }

  // Enough fraction digits for the expansion to be exact (so printing does
  // no rounding of its own) and at least one beyond the kept decimals.
  int exact_digits = 0;
  if (magnitude != std::floor(magnitude)) exact_digits = 52 - std::ilogb(magnitude);
  if (exact_digits > kMostExactFractionDigits) exact_digits = kMostExactFractionDigits;
  int precision = decimals + 1 > exact_digits ? decimals + 1 : exact_digits;
  if (precision > kMostExactFractionDigits) precision = kMostExactFractionDigits;

  // Up to 309 integer digits, the point, the fraction and the terminator.
  char buffer[320 + kMostExactFractionDigits + 8];
  const int length = std::snprintf(buffer, sizeof buffer, "%.*f", precision, magnitude);
  if (length <= 0 || static_cast<size_t>(length) >= sizeof buffer) return;
  const char* point = std::strchr(buffer, '.');
  const size_t integer_length = point ? static_cast<size_t>(point - buffer) : static_cast<size_t>(length);
  const char* fraction = point ? point + 1 : buffer + length;
  const int fraction_length = static_cast<int>(std::strlen(fraction));

  std::string digits(buffer, integer_length);
  for (int k = 0; k < decimals; ++k) {
    // Digits past the printed ones are zeros: the printed expansion is exact.
    digits.push_back(k < fraction_length ? fraction[k] : '0');
  }
  const bool round_up = decimals < fraction_length && fraction[decimals] >= '5';
  if (round_up) {
    size_t k = digits.size();
    while (k > 0) {
      --k;
      if (digits[k] == '9') {
        digits[k] = '0';
      } else {
        ++digits[k];
        break;
      }
      if (k == 0) digits.insert(digits.begin(), '1');
    }
  }
  const size_t whole = digits.size() - static_cast<size_t>(decimals);
  size_t first = 0;
  while (first < whole && digits[first] == '0') ++first;
  integer_digits.assign(digits, first, whole - first);
  fraction_digits.assign(digits, whole, std::string::npos);
}

// '%' and the number in exponent form: seven significant digits with the
// trailing zeros dropped, the letter E, the exponent's sign and two digits.
void appendExponentForm(std::string& out, double value) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%.6E", value);
  std::string text(buffer);
  const size_t e = text.find('E');
  std::string mantissa = text.substr(0, e);
  const std::string exponent = text.substr(e);
  if (mantissa.find('.') != std::string::npos) {
    while (!mantissa.empty() && mantissa.back() == '0') mantissa.pop_back();
    if (!mantissa.empty() && mantissa.back() == '.') mantissa.pop_back();
  }
  out.push_back('%');
  out += mantissa;
  out += exponent;
}

void appendNumber(std::string& out, const Field& field, double value) {
  if (std::isnan(value)) {
    out += "%NAN";
    return;
  }
  if (std::isinf(value)) {
    out += value < 0 ? "%-INF" : "%INF";
    return;
  }
  const bool negative = value < 0;
  std::string integer_digits;
  std::string fraction_digits;
  roundMagnitude(std::fabs(value), field.decimals, integer_digits, fraction_digits);

  // A number below 1 in magnitude gets a 0 before the point if a place is free.
  const int needed = static_cast<int>(integer_digits.size()) + (negative ? 1 : 0);
  const int extra = needed - field.integer_places;
  if (extra > 4) {
    appendExponentForm(out, value);
    return;
  }
  const bool leading_zero = integer_digits.empty() && needed < field.integer_places;
  if (extra > 0) {
    out.push_back('%');
  } else {
    const int blanks = field.integer_places - needed - (leading_zero ? 1 : 0);
    out.append(static_cast<size_t>(blanks), ' ');
  }
  if (negative) out.push_back('-');
  if (leading_zero) out.push_back('0');
  out += integer_digits;
  if (field.has_point) out.push_back('.');
  out += fraction_digits;
}

}  // namespace

std::string formatPicture(std::string_view picture, double value) {
  std::string out;
  Field field;
  if (!findField(picture, 0, field)) {
    out.assign(picture);
    return out;
  }
  appendLiteral(out, picture, 0, field.begin);
  appendNumber(out, field, value);
  // The literal text after the field, up to a second field: there is only
  // one number to fill it.
  Field next;
  const size_t stop = findField(picture, field.end, next) ? next.begin : picture.size();
  appendLiteral(out, picture, field.end, stop);
  return out;
}

}  // namespace bathysim
