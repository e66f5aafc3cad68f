// The user's own folder for the window's files (--user-folder, the menu
// entry): $XDG_DATA_HOME/bathysim, or ~/.local/share/bathysim when that is
// unset or not an absolute path, as the XDG base directories say.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace bathysim {

// The folder, or "" when neither XDG_DATA_HOME nor HOME names one.
inline std::filesystem::path userDataFolder() {
  namespace fs = std::filesystem;
  const char* data_home = std::getenv("XDG_DATA_HOME");
  if (data_home != nullptr && fs::path(data_home).is_absolute()) return fs::path(data_home) / "bathysim";
  const char* home = std::getenv("HOME");
  if (home != nullptr && fs::path(home).is_absolute()) return fs::path(home) / ".local" / "share" / "bathysim";
  return {};
}

// Makes the folder when missing and makes it the working folder; "" or
// what went wrong.
inline std::string enterUserFolder() {
  const std::filesystem::path folder = userDataFolder();
  if (folder.empty()) return "no user folder: neither XDG_DATA_HOME nor HOME is set";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (!ec) std::filesystem::current_path(folder, ec);
  if (ec) return "cannot use " + folder.string() + ": " + ec.message();
  return "";
}

}  // namespace bathysim
