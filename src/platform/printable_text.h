// Text read from a file or a command line made safe to print on a
// terminal: a control character (codes 0 to 31 but the line feed, 127, and
// the UTF-8 forms of 128 to 159) is shown as its escape, "\x1B", never sent.
#pragma once

#include <string>
#include <string_view>

namespace bathysim {

std::string printableText(std::string_view text);

// Whether `text` holds a control character other than the line feed.
bool holdsControlCharacter(std::string_view text);

}  // namespace bathysim
