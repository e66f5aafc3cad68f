// Numbers as the seafloor programs take them from a command line or a
// contacts file: written in full, finite.
#pragma once

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

namespace bathysim::geodata {

// A number written in full ("12.5", "-3e2"), or false.
inline bool parseNumber(const std::string& text, double& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return end == text.c_str() + text.size() && std::isfinite(value);
}

// Two numbers "A,B" split at the first comma, or nothing.
inline std::optional<std::pair<double, double>> parseNumberPair(const std::string& text) {
  const size_t comma = text.find(',');
  std::pair<double, double> pair;
  if (comma == std::string::npos || !parseNumber(text.substr(0, comma), pair.first) ||
      !parseNumber(text.substr(comma + 1), pair.second)) {
    return std::nullopt;
  }
  return pair;
}

}  // namespace bathysim::geodata
