// Typed file names: the plain-name check and the mapping between the code
// page 437 characters typed at a prompt and the UTF-8 names on disk.
#include "platform/files/file_names.h"

#include <cstdint>

#include "platform/keys/cp437.h"

namespace bathysim {

std::string fileNameProblem(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return "not a plain file name";
  // The character at fault is named: a "/" reads as a folder to the
  // operator who typed it.
  for (const char ch : name) {
    const auto code = static_cast<uint8_t>(ch);
    if (ch == '/') return "no \"/\" in a file name";
    if (code < 32 || code == 127) return "no control characters";
  }
  return "";
}

std::string diskFileName(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (const char ch : name) {
    const auto code = static_cast<uint8_t>(ch);
    if (code < 128) {
      out.push_back(ch);
    } else {
      out += cp437ToUtf8(code);
    }
  }
  return out;
}

std::optional<std::string> typedFileName(std::string_view disk_name) {
  return utf8ToCp437(disk_name, 0);
}

}  // namespace bathysim
