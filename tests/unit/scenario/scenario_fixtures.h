// Shared helpers of the scenario file tests: the fixture folder, a fixture's
// text, and a line-by-line edit of a scenario text.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace bathysim::testing {

inline std::string scenarioFixtureDir() { return std::string(BATHYSIM_TEST_FIXTURE_DIR) + "/scenario"; }

inline std::string fixtureText(const std::string& name) {
  std::ifstream in(scenarioFixtureDir() + "/" + name, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The lines of a CR LF text, without their line ends.
inline std::vector<std::string> crlfLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

inline std::string joinLines(const std::vector<std::string>& lines, const std::string& line_end = "\r\n") {
  std::string text;
  for (const std::string& line : lines) text += line + line_end;
  return text;
}

}  // namespace bathysim::testing
