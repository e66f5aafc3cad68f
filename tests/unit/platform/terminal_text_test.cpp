// Text on the screen: the text grid, opaque glyph cells, the cursor, the
// colour, formatted numbers, line input and the clock.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/device_failure.h"
#include "platform/keys/pc_keys.h"
#include "platform/line_editor.h"
#include "platform/number_format.h"
#include "support/test_support.h"

namespace bathysim {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr uint8_t kFullBlock = 219;

TEST(TerminalText, PrintRecordsCodesAndDrawsOpaqueCells) {
  testing::Rig rig;
  rig.term.fillBox(0, 0, 639, 479, 4);
  rig.term.locate(2, 3);
  rig.term.setColor(14);
  rig.term.printText(std::string{"A "} + static_cast<char>(kFullBlock) + static_cast<char>(248));
  EXPECT_EQ(rig.text(2, 3, 4),
            std::string("A ") + static_cast<char>(kFullBlock) + static_cast<char>(248));
  EXPECT_EQ(rig.term.cursorRow(), 2);
  EXPECT_EQ(rig.term.cursorColumn(), 7);
  // The blank cell (row 2, column 4: x 24..31, y 16..31) is all background,
  // the full block all foreground, and the cells around keep their colour.
  for (int y = 16; y < 32; ++y) {
    for (int x = 24; x < 32; ++x) ASSERT_EQ(rig.pixel(x, y), 0) << x << "," << y;
    for (int x = 32; x < 40; ++x) ASSERT_EQ(rig.pixel(x, y), 14) << x << "," << y;
  }
  EXPECT_EQ(rig.pixel(15, 16), 4);
  EXPECT_EQ(rig.pixel(24, 15), 4);
  EXPECT_EQ(rig.pixel(24, 32), 4);

  rig.term.clearScreen();
  EXPECT_EQ(rig.text(2, 3, 4), "    ");
  EXPECT_EQ(rig.pixel(32, 16), 0);
  EXPECT_EQ(rig.term.cursorRow(), 1);
  EXPECT_EQ(rig.term.cursorColumn(), 1);
}

TEST(TerminalText, ReprintedCellsShowTheirNewCharacterAndColour) {
  struct Case {
    const char* again;
    int colour;
  };
  // "AB" in colour 14, then the case's text in its colour over it: the
  // cells must look exactly as if only the second print had been made.
  const Case cases[] = {{"AB", 14}, {"AB", 10}, {"AC", 14}, {"BA", 3}, {"  ", 14}};
  for (const Case& c : cases) {
    testing::Rig over;
    over.term.locate(7, 20);
    over.term.setColor(14);
    over.term.printText("AB");
    over.term.locate(7, 20);
    over.term.setColor(c.colour);
    over.term.printText(c.again);
    testing::Rig once;
    once.term.locate(7, 20);
    once.term.setColor(c.colour);
    once.term.printText(c.again);
    EXPECT_TRUE(over.term.frame().pixels == once.term.frame().pixels) << c.again << " " << c.colour;
    EXPECT_EQ(over.text(7, 20, 2), c.again);
  }
}

TEST(TerminalText, CharactersPastColumn80AreDropped) {
  testing::Rig rig;
  rig.term.locate(5, 78);
  rig.term.printText("abcdef");
  EXPECT_EQ(rig.text(5, 78, 3), "abc");
  EXPECT_EQ(rig.text(6, 1, 3), "   ");
  rig.term.printText("more");
  EXPECT_EQ(rig.text(5, 78, 3), "abc");
  EXPECT_EQ(rig.text(6, 1, 4), "    ");
}

TEST(TerminalText, OutOfRangeCursorAndColourAreIgnored) {
  testing::Rig rig;
  rig.term.locate(4, 10);
  rig.term.setColor(12);
  for (const auto& [row, column] : std::vector<std::pair<double, double>>{
           {0, 10}, {31, 10}, {4, 0}, {4, 81}, {kNaN, 5}, {5, kNaN}, {1e300, 1}}) {
    rig.term.locate(row, column);
  }
  for (const double colour : {-1.0, 16.0, 15.5, kNaN, 1e300}) rig.term.setColor(colour);
  EXPECT_EQ(rig.term.cursorRow(), 4);
  EXPECT_EQ(rig.term.cursorColumn(), 10);
  EXPECT_EQ(rig.term.color(), 12);
  // Real rows, columns and colours round half to even.
  rig.term.locate(29.5, 2.5);
  rig.term.setColor(14.5);
  EXPECT_EQ(rig.term.cursorRow(), 30);
  EXPECT_EQ(rig.term.cursorColumn(), 2);
  EXPECT_EQ(rig.term.color(), 14);
}

TEST(TerminalText, PrintUsingPrintsAtTheCursor) {
  testing::Rig rig;
  // Elapsed time 1 h 5 min 30.75 s, printed as hours, minutes, seconds.
  rig.term.locate(13, 66);
  rig.term.printUsing("##_:", 1);
  rig.term.printUsing("##_:", 5);
  rig.term.printUsing("##", std::floor(30.75));
  EXPECT_EQ(rig.text(13, 66, 8), " 1: 5:30");
  // A negative speed in its seven places.
  rig.term.locate(1, 67);
  rig.term.printUsing("####.##", -2.5);
  EXPECT_EQ(rig.text(1, 67, 7), "  -2.50");
  // Too wide: the percent sign and the whole number run on, cut at the edge.
  rig.term.locate(10, 76);
  rig.term.printUsing("###.###", -123.456);
  EXPECT_EQ(rig.text(10, 76, 5), "%-123");
}

TEST(TerminalText, NarrowerPrintUsingBlanksWhatAnOverflowLeft) {
  testing::Rig rig;
  rig.term.fillBox(0, 0, 639, 479, 4);
  rig.term.locate(14, 66);
  rig.term.printUsing("##.#", 1234.56);
  EXPECT_EQ(rig.text(14, 66, 8), "%1234.6 ");
  rig.term.setColor(10);
  rig.term.locate(14, 66);
  rig.term.printUsing("##.#", 21.6);
  EXPECT_EQ(rig.text(14, 66, 8), "21.6    ");
  EXPECT_EQ(rig.term.cursorColumn(), 73);
  // The blanks are opaque cells; the cell after the old print keeps its fill.
  // (columns 70..72 are x 552..575 on row 14, y 208..223).
  for (int x = 552; x < 576; ++x) ASSERT_EQ(rig.pixel(x, 215), 0) << x;
  EXPECT_EQ(rig.pixel(576, 215), 4);
  // Only the next print at that place blanks: once it was narrow, a
  // narrow print there adds nothing, and a cleared screen forgets.
  rig.term.locate(14, 66);
  rig.term.printText("abcdefg");
  rig.term.locate(14, 66);
  rig.term.printUsing("##.#", 9.5);
  EXPECT_EQ(rig.text(14, 66, 7), " 9.5efg");
  rig.term.locate(15, 1);
  rig.term.printUsing("#", 12345);
  rig.term.clearScreen();
  rig.term.locate(15, 1);
  rig.term.printText("abcdefg");
  rig.term.locate(15, 1);
  rig.term.printUsing("#", 7);
  EXPECT_EQ(rig.text(15, 1, 7), "7bcdefg");
}

TEST(TerminalText, ReprintsAtOneCellFollowTheValueAndTheTemplate) {
  testing::Rig rig;
  struct Print {
    const char* picture;
    double value;
  };
  // Each one at row 3, column 10, over the one before: the same print again,
  // a new value, a new template for the same value, the two zeros.
  const Print prints[] = {{"####", 12},  {"####", 12},   {"####", 13},  {"##.#", 13},
                          {"####", 0.0}, {"####", -0.0}, {"####", 0.0}, {"#.##", kNaN},
                          {"#.##", kNaN}, {"#.##", 0.25}};
  for (const Print& p : prints) {
    rig.term.locate(3, 10);
    rig.term.printUsing(p.picture, p.value);
    const std::string expected = formatPicture(p.picture, p.value);
    const int width = static_cast<int>(expected.size());
    EXPECT_EQ(rig.text(3, 10, width), expected) << p.picture << " " << p.value;
  }
  // A template too long to be remembered is formatted at every print, and
  // a narrower print after it still blanks what it covered.
  const char* kLong = "depth ########.### m";
  for (const double v : {12.5, 7.25, 7.25}) {
    rig.term.locate(5, 10);
    rig.term.printUsing(kLong, v);
    EXPECT_EQ(rig.text(5, 10, 20), formatPicture(kLong, v)) << v;
  }
  rig.term.locate(5, 10);
  rig.term.printUsing("##", 3);
  EXPECT_EQ(rig.text(5, 10, 20), " 3                  ");
  // Past the last column nothing is printed and the cursor stays.
  rig.term.locate(3, 78);
  rig.term.printText("abc");
  rig.term.printUsing("####", 7);
  EXPECT_EQ(rig.text(3, 78, 3), "abc");
  EXPECT_EQ(rig.term.cursorColumn(), 81);
}

// Feeds `typed` to a line editor begun with `prompt` at the cursor; the
// answer once a key ended the line (nothing for Esc or no end at all).
std::optional<std::string> typeLine(Terminal& term, std::string_view prompt, const std::vector<std::string>& typed,
                                    bool* ended = nullptr) {
  LineEditor editor;
  editor.begin(term, prompt);
  if (ended != nullptr) *ended = false;
  for (const std::string& key : typed) {
    const LineEditor::Result result = editor.feed(term, key);
    if (result == LineEditor::Result::kEditing) continue;
    if (ended != nullptr) *ended = true;
    if (result == LineEditor::Result::kEscaped) return std::nullopt;
    return editor.answer();
  }
  return std::nullopt;
}

TEST(TerminalLineInput, TrimsBlanksAndEndsAtAComma) {
  const std::string enter(1, '\r');
  const std::string esc(1, '\x1b');
  struct Case {
    std::vector<std::string> typed;
    std::optional<std::string> line;
  };
  const Case cases[] = {
      {{" ", "a", "b", " ", enter}, "ab"},
      {{"x", " ", ",", "y", enter}, "x"},
      {{",", "z", enter}, ""},
      {{enter}, ""},
      {{" ", " ", enter}, ""},
      // Backspace removes the last character; on an empty line it does nothing.
      {{"\b", "a", "b", "\b", "c", enter}, "ac"},
      // Special keys and other control characters are ignored.
      {{"q", extendedKey(72), std::string(1, '\t'), "r", enter}, "qr"},
      // Esc gives up the line, whatever was typed.
      {{"a", esc, "b", enter}, std::nullopt},
      {{esc}, std::nullopt},
  };
  for (const Case& c : cases) {
    testing::Rig rig;
    bool ended = false;
    EXPECT_EQ(typeLine(rig.term, "name:", c.typed, &ended), c.line);
    EXPECT_TRUE(ended);
  }
}

TEST(TerminalLineInput, EchoesAfterThePromptAndBlanksOnBackspace) {
  testing::Rig rig;
  rig.term.locate(3, 10);
  EXPECT_EQ(typeLine(rig.term, "input file:", {"a", "b", "c", "\b", "\r"}), "ab");
  EXPECT_EQ(rig.text(3, 10, 15), "input file:ab  ");
  EXPECT_EQ(rig.term.cursorColumn(), 23);

  // Typed past the edge: kept in the line, not on the screen; Backspace
  // takes the hidden ones first.
  testing::Rig edge;
  edge.term.locate(1, 79);
  EXPECT_EQ(typeLine(edge.term, "", {"1", "2", "3", "4", "\b", "\b", "\b", "5", "\r"}), "15");
  EXPECT_EQ(edge.text(1, 79, 2), "15");
}

// A backend whose clock reads a fixed time.
class FixedClock : public TerminalBackend {
 public:
  explicit FixedClock(double seconds) : seconds_(seconds) {}
  double clockSeconds() override { return seconds_; }

 private:
  double seconds_;
};

TEST(TerminalClock, ReadsDownToHundredths) {
  for (const auto& [seconds, expected] : std::vector<std::pair<double, double>>{
           {45296.789, 45296.78}, {0.999, 0.99}, {86399.999, 86399.99}, {12.0, 12.0}}) {
    FixedClock clock(seconds);
    Terminal term(clock, testing::testFont());
    EXPECT_EQ(term.clockSeconds(), static_cast<float>(expected)) << seconds;
  }
}

}  // namespace
}  // namespace bathysim
