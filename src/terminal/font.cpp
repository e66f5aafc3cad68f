// Font loading (placeholder until the loader is built).
#include "terminal/font.h"

namespace bathysim {

Font Font::loadSystemFont() { return Font{}; }
Font Font::loadFile(const std::string&) { return Font{}; }
std::vector<std::string> Font::systemFontPaths() { return {}; }

}  // namespace bathysim
