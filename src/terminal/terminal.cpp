// Terminal device (placeholder bodies until the device is built).
#include "terminal/terminal.h"

namespace bathysim {

// Holds the cursor position and colour for the screen and passes key and clock requests straight
// to the backend, which is given the frame once, in the constructor, before any request can reach
// it.
Terminal::Terminal(TerminalBackend& backend, const Font& font) : backend_(backend), font_(font) {
  backend_.attach(frame_);
}
// Rows and columns count from 1, so the top left is (1, 1). The current colour is kept.
void Terminal::clearScreen() { frame_.clear(); row_ = 1; column_ = 1; }
void Terminal::setColor(double colour) { colour_ = static_cast<int>(colour); }
// The casts drop the fraction, so row 7.9 becomes 7. No range is checked here, and a value beyond
// int would be undefined.
void Terminal::locate(double row, double column) { row_ = static_cast<int>(row); column_ = static_cast<int>(column); }
void Terminal::printText(std::string_view text) { (void)text; }
void Terminal::printUsing(std::string_view picture, double value) { (void)picture; (void)value; }
void Terminal::drawLine(double, double, double, double, double) {}
void Terminal::drawBox(double, double, double, double, double) {}
void Terminal::fillBox(double, double, double, double, double) {}
void Terminal::setPixel(double, double, double) {}
void Terminal::setPixel(double, double) {}
int Terminal::getPixel(double, double) const { return 0; }
void Terminal::drawCircle(double, double, double, double) {}
void Terminal::floodFill(double, double, double, double) {}
void Terminal::saveBlock(double, double, double, double, PixelBlock&) const {}
void Terminal::restoreBlock(double, double, const PixelBlock&) {}
std::string Terminal::pollKey() { return backend_.pollKey(); }
std::string Terminal::waitKey() { return backend_.waitKey(); }
std::string Terminal::readLine(std::string_view prompt) { (void)prompt; return {}; }
// Float keeps about seven digits: near 70000 neighbouring values are 1/128 apart.
float Terminal::clockSeconds() { return static_cast<float>(backend_.clockSeconds()); }
float Terminal::random01() { return 0; }
void Terminal::seedRandom(double seed) { (void)seed; }
void Terminal::drawCharacter(int, int, uint8_t) {}

}  // namespace bathysim
