// ItemReader: takes the items of a scenario or seafloor file one after
// another, whatever lines they are spread over, and reports bad input with
// the file name, the line and the item's place on that line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace bathysim {

class ItemReader {
 public:
  ItemReader(std::string_view text, std::string file_name)
      : text_(text), file_name_(std::move(file_name)) {}

  // A number item, converted to the nearest double and then to the nearest
  // 32-bit float. `what` names the value in a failure message.
  float readFloat(std::string_view what);
  // A number item that must be a whole number within the 16-bit range.
  int16_t readGridValue(std::string_view what);
  // A number item that must be positive and finite.
  float readPositiveFloat(std::string_view what);
  // The name item: up to the first comma or line end, blanks inside and
  // after it included, or the text between two double quotes.
  std::string readName(std::string_view what);

 private:
  struct NumberItem {
    std::string_view text;
    double value = 0;
  };
  NumberItem readNumber(std::string_view what);
  float floatOf(const NumberItem& item, std::string_view what) const;
  // Skips blanks and notes where the next item begins.
  void beginItem();
  // After an item: blanks, then one comma or one line end.
  void endItem();
  bool atLineEnd() const;
  void consumeLineEnd();
  [[noreturn]] void fail(std::string_view what, std::string_view found) const;
  std::string describeHere() const;

  std::string_view text_;
  std::string file_name_;
  size_t pos_ = 0;
  int line_ = 1;
  int item_on_line_ = 0;   // items begun on the current line
  int item_line_ = 1;      // where the item being read began
  int item_number_ = 1;
};

}  // namespace bathysim
