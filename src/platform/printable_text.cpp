// Escaping the control characters of a text before it is printed.
#include "platform/printable_text.h"

#include <cstdio>

namespace bathysim {

namespace {

// The bytes of the control character at `at`, or 0 when there is none.
size_t controlAt(std::string_view text, size_t at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char c = byte(at);
  if ((c < 0x20 && c != '\n') || c == 0x7f) return 1;
  if (c == 0xc2 && at + 1 < text.size() && byte(at + 1) >= 0x80 && byte(at + 1) <= 0x9f) return 2;
  return 0;
}

}  // namespace

std::string printableText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const size_t control = controlAt(text, i);
    if (control == 0) {
      out.push_back(text[i++]);
      continue;
    }
    const unsigned code = control == 1 ? static_cast<unsigned char>(text[i])
                                       : static_cast<unsigned char>(text[i + 1]);
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\x%02X", code);
    out += escape;
    i += control;
  }
  return out;
}

bool holdsControlCharacter(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (controlAt(text, i) != 0 || text[i] == '\n') return true;
  }
  return false;
}

}  // namespace bathysim
