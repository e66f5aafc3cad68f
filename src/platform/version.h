// The version of bathysim, one for every program, the recordings' header
// and the page: the CMake project's version (src/CMakeLists.txt hands it in
// as BATHYSIM_VERSION).
#pragma once

#include <string>
#include <string_view>

namespace bathysim {

inline constexpr std::string_view kVersion = BATHYSIM_VERSION;

// What `PROGRAM --version` prints: "bathysim-run (bathysim) 0.1" and a newline.
inline std::string versionText(std::string_view program) {
  std::string text(program);
  if (program != "bathysim") text += " (bathysim)";
  return text + " " + std::string(kVersion) + "\n";
}

}  // namespace bathysim
