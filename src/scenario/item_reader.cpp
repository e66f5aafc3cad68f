// The item reader of scenario and seafloor files: blanks before an item are
// skipped; a number ends at a blank, a comma or a line end; after an item
// blanks are skipped and one comma or one line end (CR LF, CR or LF) is
// consumed. Anything that is not a valid item makes the file unreadable.
#include "scenario/item_reader.h"

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "scenario/short_decimal.h"
#include "state/program_end.h"

namespace bathysim {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Optional sign, digits with an optional point (".25" and "5." allowed),
// optional exponent: E or e, optional sign, digits.
bool isDecimalNumber(std::string_view t) {
  size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  size_t digits = 0;
  while (i < t.size() && isDigit(t[i])) ++i, ++digits;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && isDigit(t[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < t.size() && (t[i] == 'E' || t[i] == 'e')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    size_t power_digits = 0;
    while (i < t.size() && isDigit(t[i])) ++i, ++power_digits;
    if (power_digits == 0) return false;
  }
  return i == t.size();
}

// For a number too large or too small for a double: true when its
// magnitude is above 1 (so it overflows rather than underflows).
bool isHugeMagnitude(std::string_view t) {
  size_t i = (t[0] == '+' || t[0] == '-') ? 1 : 0;
  long long point_shift = 0;  // power of ten of the first significant digit
  bool seen_point = false;
  bool seen_significant = false;
  long long integer_digits = 0;
  long long leading_fraction_zeros = 0;
  for (; i < t.size() && t[i] != 'E' && t[i] != 'e'; ++i) {
    if (t[i] == '.') {
      seen_point = true;
    } else if (!seen_significant && t[i] == '0') {
      if (seen_point) ++leading_fraction_zeros;
    } else {
      if (!seen_significant && seen_point) point_shift = -(leading_fraction_zeros + 1);
      seen_significant = true;
      if (!seen_point) ++integer_digits;
    }
  }
  if (integer_digits > 0) point_shift = integer_digits - 1;
  long long power = 0;
  if (i < t.size()) {
    ++i;
    bool negative = false;
    if (t[i] == '+' || t[i] == '-') negative = t[i++] == '-';
    for (; i < t.size(); ++i) {
      if (power < 1000000000LL) power = power * 10 + (t[i] - '0');
    }
    if (negative) power = -power;
  }
  return point_shift + power > 0;
}

std::string quoted(std::string_view t) {
  constexpr size_t kShown = 24;
  std::string out = "\"";
  for (size_t i = 0; i < t.size() && i < kShown; ++i) {
    const unsigned char c = static_cast<unsigned char>(t[i]);
    if (c >= 0x20 && c < 0x7f) {
      out.push_back(static_cast<char>(c));
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  if (t.size() > kShown) out += "...";
  out += "\"";
  return out;
}

}  // namespace

bool ItemReader::atLineEnd() const {
  return pos_ < text_.size() && (text_[pos_] == '\r' || text_[pos_] == '\n');
}

void ItemReader::lineDone() {
  if (layout_ == nullptr || odd_line_ != 0 || item_on_line_ == 0) return;
  if (item_on_line_ != layout_(line_)) {
    odd_line_ = line_;
    odd_line_items_ = item_on_line_;
  }
}

void ItemReader::consumeLineEnd() {
  lineDone();
  if (text_[pos_] == '\r') {
    ++pos_;
    if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
  } else {
    ++pos_;
  }
  ++line_;
  item_on_line_ = 0;
}

void ItemReader::beginItem() {
  while (pos_ < text_.size() && isBlank(text_[pos_])) ++pos_;
  item_line_ = line_;
  item_number_ = ++item_on_line_;
}

void ItemReader::endItem() {
  while (pos_ < text_.size() && isBlank(text_[pos_])) ++pos_;
  if (pos_ < text_.size() && text_[pos_] == ',') {
    ++pos_;
  } else if (atLineEnd()) {
    consumeLineEnd();
  }
}

std::string ItemReader::describeHere() const {
  if (pos_ >= text_.size()) return "the end of the file";
  if (atLineEnd()) return "the end of the line";
  if (text_[pos_] == ',') return "a comma";
  return quoted(text_.substr(pos_, 1));
}

void ItemReader::fail(std::string_view what, std::string_view found) const {
  throw RunFailure(file_name_ + " line " + std::to_string(item_line_) + ", item " +
                   std::to_string(item_number_) + ": expected " + std::string(what) + ", found " +
                   std::string(found));
}

std::string ItemReader::Expected::words() const {
  std::string text = std::string(kind) + " (" + std::string(what);
  if (east >= 0) text += " at east " + std::to_string(east) + ", north " + std::to_string(north);
  return text + ")";
}

ItemReader::NumberItem ItemReader::readNumber(const Expected& expected) {
  beginItem();
  const size_t start = pos_;
  while (pos_ < text_.size() && !isBlank(text_[pos_]) && text_[pos_] != ',' && !atLineEnd()) ++pos_;
  NumberItem item;
  item.text = text_.substr(start, pos_ - start);
  if (item.text.empty()) fail(expected.words(), describeHere());
  if (!isDecimalNumber(item.text)) fail(expected.words(), quoted(item.text));
  if (!readShortDecimal(item.text, item.value)) {
    // The C library's conversion is correctly rounded; the text has been
    // checked to be a plain decimal number already.
    char short_copy[64];
    std::string long_copy;
    const char* digits = short_copy;
    if (item.text.size() < sizeof short_copy) {
      std::memcpy(short_copy, item.text.data(), item.text.size());
      short_copy[item.text.size()] = '\0';
    } else {
      long_copy.assign(item.text);
      digits = long_copy.c_str();
    }
    errno = 0;
    char* end = nullptr;
    item.value = std::strtod(digits, &end);
    const bool out_of_range =
        errno == ERANGE && (std::isinf(item.value) || item.value == 0.0);  // not for subnormals
    if (out_of_range) {
      // Beyond the range of a double: infinity or zero, for the caller to judge.
      const double magnitude = isHugeMagnitude(item.text) ? std::numeric_limits<double>::infinity() : 0.0;
      item.value = digits[0] == '-' ? -magnitude : magnitude;
    } else if (end != digits + item.text.size()) {
      fail(expected.words(), quoted(item.text));
    }
  }
  endItem();
  return item;
}

float ItemReader::floatOf(const NumberItem& item, const Expected& expected) const {
  // From here on the nearest float is infinity.
  constexpr double kFloatLimit = 3.4028235677973366e38;  // largest float + half its last place
  if (std::fabs(item.value) >= kFloatLimit) {
    fail("a number within the range of a 32-bit float (" + std::string(expected.what) + ")", quoted(item.text));
  }
  constexpr double kFloatMax = std::numeric_limits<float>::max();
  if (item.value > kFloatMax) return std::numeric_limits<float>::max();
  if (item.value < -kFloatMax) return -std::numeric_limits<float>::max();
  return static_cast<float>(item.value);
}

float ItemReader::readFloat(std::string_view what) {
  const Expected expected{"a number", what};
  return floatOf(readNumber(expected), expected);
}

int16_t ItemReader::readGridValue(std::string_view field, int east, int north) {
  const Expected expected{"a whole number from -32768 to 32767", field, east, north};
  const NumberItem item = readNumber(expected);
  if (!(item.value >= -32768.0 && item.value <= 32767.0) || item.value != std::floor(item.value)) {
    fail(expected.words(), quoted(item.text));
  }
  return static_cast<int16_t>(item.value);
}

float ItemReader::readPositiveFloat(std::string_view what) {
  const Expected expected{"a positive number", what};
  const NumberItem item = readNumber(expected);
  const float v = floatOf(item, expected);
  if (!(v > 0.0f)) fail(expected.words(), quoted(item.text));
  return v;
}

std::string ItemReader::readName(std::string_view what) {
  beginItem();
  const std::string expected = "a name (" + std::string(what) + ")";
  if (pos_ >= text_.size()) fail(expected, describeHere());
  std::string name;
  if (text_[pos_] == '"') {
    const size_t start = ++pos_;
    while (pos_ < text_.size() && text_[pos_] != '"' && !atLineEnd()) ++pos_;
    if (pos_ >= text_.size() || text_[pos_] != '"') {
      fail("a closing double quote after the name", describeHere());
    }
    name = std::string(text_.substr(start, pos_ - start));
    ++pos_;
  } else {
    const size_t start = pos_;
    while (pos_ < text_.size() && text_[pos_] != ',' && !atLineEnd()) ++pos_;
    name = std::string(text_.substr(start, pos_ - start));
  }
  if (name.empty()) fail(expected, "an empty item");
  endItem();
  return name;
}

std::string ItemReader::layoutWarning(std::string_view what_file_is) {
  // The rest is counted as the reader would go on: an item is a run of
  // anything but blanks, commas and line ends. A rest of blanks alone (even
  // megabytes of them) is passed over in one quick scan.
  static const auto kSeparators = [] {
    std::array<bool, 256> table{};
    for (const unsigned char c : {' ', '\t', ',', '\r', '\n'}) table[c] = true;
    return table;
  }();
  const auto separator = [](char c) { return kSeparators[static_cast<unsigned char>(c)]; };
  int64_t left_over = 0;
  int first_left_over_line = 0;
  while (pos_ < text_.size()) {
    const char c = text_[pos_];
    if (c == '\r' || c == '\n') {
      consumeLineEnd();
    } else if (separator(c)) {
      ++pos_;
    } else {
      if (left_over++ == 0) first_left_over_line = line_;
      ++item_on_line_;
      while (pos_ < text_.size() && !separator(text_[pos_])) ++pos_;
    }
  }
  lineDone();
  if (left_over == 0 && odd_line_ == 0) return "";
  const std::string odd = "line " + std::to_string(odd_line_) + " holds " + std::to_string(odd_line_items_);
  if (left_over > 0) {
    const std::string where = odd_line_ != 0 ? odd : "from line " + std::to_string(first_left_over_line);
    const std::string head = file_name_ + ": " + std::to_string(left_over) + (left_over == 1 ? " item" : " items") +
                             " more than " + std::string(what_file_is) + " holds (" + where + "); ";
    // Past the layout's last line nothing moves; before it every later item
    // is read in the place of another.
    if (odd_line_ == 0 || layout_(odd_line_ + 1) == 0) return head + "the rest is ignored";
    const std::string from = "from line " + std::to_string(odd_line_) + " on ";
    if (left_over == 1) {
      return head + "the items are read in order all the same, so " + from +
             "each is read one place later than its line puts it, and the last is ignored";
    }
    return head + "the items are read in order all the same, so " + from +
           "they are read out of their places, and the last " + std::to_string(left_over) + " are ignored";
  }
  return file_name_ + ": " + odd + (odd_line_items_ == 1 ? " item" : " items") + ", not the " +
         std::to_string(layout_(odd_line_)) + " of " + std::string(what_file_is) + "'s line " +
         std::to_string(odd_line_) + "; the items are read in order all the same";
}

}  // namespace bathysim
