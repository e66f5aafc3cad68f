// ItemReader: takes the items of a scenario or seafloor file one after
// another, whatever lines they are spread over, and reports bad input with
// the file name, the line and the item's place on that line. Once the last
// item is read it says what does not fit the file's layout: items left over
// after it, or a line holding another number of items than the layout puts
// there (the items are read as they stand all the same).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace bathysim {

class ItemReader {
 public:
  // How many items the file's layout puts on `line` (1, 2, ...; 0 past its
  // last line).
  using Layout = int (*)(int line);

  ItemReader(std::string_view text, std::string file_name, Layout layout = nullptr)
      : text_(text), file_name_(std::move(file_name)), layout_(layout) {}

  // A number item, converted to the nearest double and then to the nearest
  // 32-bit float. `what` names the value in a failure message.
  float readFloat(std::string_view what);
  // A number item that must be a whole number within the 16-bit range: the
  // value `field` of the seafloor node (east, north).
  int16_t readGridValue(std::string_view field, int east, int north);
  // A number item that must be positive and finite.
  float readPositiveFloat(std::string_view what);
  // The name item: up to the first comma or line end, blanks inside and
  // after it included, or the text between two double quotes.
  std::string readName(std::string_view what);

  // After the last item: "" when the rest of the text holds blanks and line
  // ends alone and every line held the items of the layout; otherwise the
  // warning, naming the file, what it is ("a seafloor") and the first line
  // out of shape: "ocean.sub: 2 items more than a seafloor holds (line
  // 10203 holds 2); the rest is ignored", and when the extra items stand
  // before the layout's last line, that the later items are read one place
  // on (their values stay as read).
  std::string layoutWarning(std::string_view what_file_is);

 private:
  struct NumberItem {
    std::string_view text;
    double value = 0;
  };
  // What a number item must be, put into words only for a failure message:
  // "<kind> (<what>)", "<what>" followed by " at east E, north N" for a node.
  struct Expected {
    const char* kind;
    std::string_view what;
    int east = -1;
    int north = -1;
    std::string words() const;
  };
  NumberItem readNumber(const Expected& expected);
  float floatOf(const NumberItem& item, const Expected& expected) const;
  // Skips blanks and notes where the next item begins.
  void beginItem();
  // After an item: blanks, then one comma or one line end.
  void endItem();
  bool atLineEnd() const;
  void consumeLineEnd();
  // The current line has ended: checks its count of items against the layout.
  void lineDone();
  [[noreturn]] void fail(std::string_view what, std::string_view found) const;
  std::string describeHere() const;

  std::string_view text_;
  std::string file_name_;
  size_t pos_ = 0;
  int line_ = 1;
  int item_on_line_ = 0;   // items begun on the current line
  int item_line_ = 1;      // where the item being read began
  int item_number_ = 1;
  Layout layout_;
  int odd_line_ = 0;        // the first line out of shape (0: none yet)
  int odd_line_items_ = 0;  // and the items it holds
};

}  // namespace bathysim
