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

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>

#include "platform/fill_bytes.h"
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

// The text being made, written straight into the caller's room. The runs
// are a few characters long: they are stored by the code itself, since
// under WebAssembly memcpy and memset are calls out of the module.
struct TextOut {
  char* at;
  void put(char c) { *at++ = c; }
  void put(const char* text, size_t length) {
    if (length >= 4 && length <= 8) {
      // Two words of four, the second ending at the run's end.
      uint32_t first;
      uint32_t last;
      std::memcpy(&first, text, 4);
      std::memcpy(&last, text + length - 4, 4);
      std::memcpy(at, &first, 4);
      std::memcpy(at + length - 4, &last, 4);
    } else if (length < 4) {
      if (length >= 1) at[0] = text[0];
      if (length >= 2) at[1] = text[1];
      if (length >= 3) at[2] = text[2];
    } else {
      std::memcpy(at, text, length);
    }
    at += length;
  }
  void repeat(size_t count, char c) {
    fillBytes(reinterpret_cast<uint8_t*>(at), count, static_cast<uint8_t>(c));
    at += count;
  }
};

// Appends the literal text picture[from, to), taking each '_' escape's next
// character as it stands.
void appendLiteral(TextOut& out, std::string_view picture, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i) {
    if (picture[i] == '_') {
      if (i + 1 < to) out.put(picture[i + 1]);
      ++i;
    } else {
      out.put(picture[i]);
    }
  }
}

// A magnitude rounded to a field's decimals: the integer digits (no leading
// zeros; none when the integer part is 0), the first fraction digits, and as
// many zeros after them as make up the decimals. The digits lie in `room`.
struct RoundedDigits {
  // Up to 309 integer digits, the point, the fraction and the terminator.
  char room[320 + kMostExactFractionDigits + 8];
  const char* integer = room;
  size_t integer_length = 0;
  const char* fraction = room;
  size_t fraction_length = 0;
};

// x / 10 for any 32-bit x, as a multiplication: WebAssembly has no
// multiply-high, so its compiler leaves a division by ten a division.
uint32_t tenthOf(uint32_t x) { return static_cast<uint32_t>((uint64_t{x} * 0xCCCCCCCDu) >> 35); }

// Writes the digits of `count` into `to` (at least 20 characters), none for
// 0, and returns how many; in 32 bits once the number fits.
size_t writeWholeNumber(uint64_t count, char* to) {
  char backwards[20];
  size_t length = 0;
  while (count > UINT32_MAX) {
    backwards[length++] = static_cast<char>('0' + count % 10);
    count /= 10;
  }
  uint32_t rest = static_cast<uint32_t>(count);
  while (rest > 0) {
    const uint32_t tenth = tenthOf(rest);
    backwards[length++] = static_cast<char>('0' + (rest - 10 * tenth));
    rest = tenth;
  }
  for (size_t k = 0; k < length; ++k) to[k] = backwards[length - 1 - k];
  return length;
}

// The magnitude of `value` rounded to `decimals` places, ties away from zero.
void roundMagnitude(double magnitude, int decimals, RoundedDigits& rounded) {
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
      // Below 10^9: the fraction's digits in 32 bits.
      auto fraction_part = static_cast<uint32_t>(units % unit_count);
      char* digits = rounded.room;
      rounded.integer = digits;
      rounded.integer_length = writeWholeNumber(whole_part, digits);
      char* fraction_digits = digits + rounded.integer_length;
      for (int k = decimals - 1; k >= 0; --k) {
        const uint32_t tenth = tenthOf(fraction_part);
        fraction_digits[k] = static_cast<char>('0' + (fraction_part - 10 * tenth));
        fraction_part = tenth;
      }
      rounded.fraction = fraction_digits;
      rounded.fraction_length = static_cast<size_t>(decimals);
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

  // Printed one place in, so that the integer digits can move over the point
  // and run on into the fraction's, with a place before them for a carry.
  char* printed = rounded.room + 1;
  const size_t room = sizeof rounded.room - 1;
  const int length = std::snprintf(printed, room, "%.*f", precision, magnitude);
  if (length <= 0 || static_cast<size_t>(length) >= room) return;
  const char* point = std::strchr(printed, '.');
  const size_t integer_length = point ? static_cast<size_t>(point - printed) : static_cast<size_t>(length);
  const size_t fraction_length = point ? static_cast<size_t>(length) - integer_length - 1 : 0;
  // The kept fraction digits; past the printed ones they are zeros (the
  // printed expansion is exact).
  const size_t kept = std::min(static_cast<size_t>(decimals), fraction_length);
  char* digits = printed;
  if (point) {
    digits = printed + 1;
    for (size_t k = integer_length; k > 0; --k) digits[k - 1] = printed[k - 1];
  }
  size_t count = integer_length + kept;
  const bool round_up = static_cast<size_t>(decimals) < fraction_length && digits[count] >= '5';
  if (round_up) {
    size_t k = count;
    while (k > 0) {
      --k;
      if (digits[k] == '9') {
        digits[k] = '0';
      } else {
        ++digits[k];
        break;
      }
      if (k == 0) {
        *--digits = '1';
        ++count;
      }
    }
  }
  const size_t whole = count - kept;
  size_t first = 0;
  while (first < whole && digits[first] == '0') ++first;
  rounded.integer = digits + first;
  rounded.integer_length = whole - first;
  rounded.fraction = digits + whole;
  rounded.fraction_length = kept;
}

// '%' and the number in exponent form: seven significant digits with the
// trailing zeros dropped, the letter E, the exponent's sign and two digits.
void appendExponentForm(TextOut& out, double value) {
  char buffer[48];
  const int length = std::snprintf(buffer, sizeof buffer, "%.6E", value);
  const size_t text_length = length > 0 ? static_cast<size_t>(length) : 0;
  const char* e = static_cast<const char*>(std::memchr(buffer, 'E', text_length));
  const size_t mantissa_end = e ? static_cast<size_t>(e - buffer) : text_length;
  size_t mantissa_length = mantissa_end;
  if (std::memchr(buffer, '.', mantissa_end) != nullptr) {
    while (mantissa_length > 0 && buffer[mantissa_length - 1] == '0') --mantissa_length;
    if (mantissa_length > 0 && buffer[mantissa_length - 1] == '.') --mantissa_length;
  }
  out.put('%');
  out.put(buffer, mantissa_length);
  out.put(buffer + mantissa_end, text_length - mantissa_end);
}

void appendNumber(TextOut& out, const Field& field, double value) {
  if (std::isnan(value)) {
    out.put("%NAN", 4);
    return;
  }
  if (std::isinf(value)) {
    if (value < 0) {
      out.put("%-INF", 5);
    } else {
      out.put("%INF", 4);
    }
    return;
  }
  const bool negative = value < 0;
  RoundedDigits rounded;
  roundMagnitude(std::fabs(value), field.decimals, rounded);

  // A number below 1 in magnitude gets a 0 before the point if a place is free.
  const int needed = static_cast<int>(rounded.integer_length) + (negative ? 1 : 0);
  const int extra = needed - field.integer_places;
  if (extra > 4) {
    appendExponentForm(out, value);
    return;
  }
  const bool leading_zero = rounded.integer_length == 0 && needed < field.integer_places;
  if (extra > 0) {
    out.put('%');
  } else {
    const int blanks = field.integer_places - needed - (leading_zero ? 1 : 0);
    out.repeat(static_cast<size_t>(blanks), ' ');
  }
  if (negative) out.put('-');
  if (leading_zero) out.put('0');
  out.put(rounded.integer, rounded.integer_length);
  if (field.has_point) out.put('.');
  out.put(rounded.fraction, rounded.fraction_length);
  out.repeat(static_cast<size_t>(field.decimals) - rounded.fraction_length, '0');
}

}  // namespace

size_t formatPictureInto(const char* picture_text, size_t picture_length, double value, char* out) {
  const std::string_view picture(picture_text, picture_length);
  TextOut text{out};
  Field field;
  if (!findField(picture, 0, field)) {
    text.put(picture.data(), picture.size());
    return picture.size();
  }
  appendLiteral(text, picture, 0, field.begin);
  appendNumber(text, field, value);
  // The literal text after the field, up to a second field: there is only
  // one number to fill it.
  Field next;
  const size_t stop = findField(picture, field.end, next) ? next.begin : picture.size();
  appendLiteral(text, picture, field.end, stop);
  return static_cast<size_t>(text.at - out);
}

std::string formatPicture(std::string_view picture, double value) {
  std::string out(formattedRoom(picture), ' ');
  out.resize(formatPictureInto(picture.data(), picture.size(), value, out.data()));
  return out;
}

}  // namespace bathysim
