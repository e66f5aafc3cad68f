// Test rig helpers.
#include "support/test_support.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace bathysim::testing {

const Font& testFont() {
  static const Font font = Font::loadSystemFont();
  return font;
}

Rig::Rig(std::vector<ScriptedKey> keys, FileStore files)
    : backend(std::move(keys), &sim.steps_completed), term(backend, testFont()),
      sim(term, std::move(files)) {}

std::string Rig::text(int row, int column, int length) const {
  std::string out;
  for (int c = column; c < column + length && c <= kTextColumns; ++c) {
    out.push_back(static_cast<char>(term.frame().text[row - 1][c - 1]));
  }
  return out;
}

FileStore storeIn(const std::string& dir) { return FileStore(dir, {}); }

std::string makeTempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "bathysim-test-XXXXXX").string();
  char* made = mkdtemp(pattern.data());
  return made ? std::string(made) : std::string();
}

FileStore seaStore() { return FileStore(makeTempDir(), {BATHYSIM_TEST_DATA_DIR}); }

std::vector<std::string> filesIn(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace bathysim::testing
